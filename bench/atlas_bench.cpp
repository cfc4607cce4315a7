#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/render/ImageScale.h"
#include "engine/render/Renderer.h"
#include "game/core/GameFolders.h"

namespace {

// The shipped interface page shrunk to the canvas scale of a 540x960
// screen (0.5), a 720x1280 one (0.667) and a 1080x2400 one (1.0, a copy):
// start-up pays this once, before the first frame.
void BM_ShrinkShippedPage(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 1000.0f;
    std::vector<std::uint8_t> page;
    int width = 0, height = 0;
    engine::Renderer::ReadImage(GameFolders::ShippedAssetDir() / "sprites" / "atlas_0.png",
                                [&](int w, int h, const std::uint8_t* rgba) {
                                    width = w;
                                    height = h;
                                    page.assign(rgba, rgba + static_cast<std::size_t>(w) * h * 4);
                                });
    if (page.empty()) {
        state.SkipWithError("no shipped atlas page");
        return;
    }
    const int outWidth = static_cast<int>(width * scale + 0.5f);
    const int outHeight = static_cast<int>(height * scale + 0.5f);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outWidth) * outHeight * 4);
    for (auto _ : state) {
        engine::ShrinkImage(width, height, page.data(), outWidth, outHeight, out.data(),
                            static_cast<std::size_t>(outWidth) * 4);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ShrinkShippedPage)->Arg(500)->Arg(667)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
