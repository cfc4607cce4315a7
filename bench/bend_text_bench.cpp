#include <benchmark/benchmark.h>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/particles/TextMesh3D.h"
#include "engine/ui/UIDraw.h"
#include "game/presentation/BendText.h"

namespace {

// The arena's banner line, bent as the match shows it.
BendText* MakeBanner() {
    engine::World::Reset();
    engine::SceneManager::SetBuildList({{"Bench", {}}});
    engine::SceneManager::LoadScene(0);
    engine::GameObject* o = engine::GameObject::Create("BannerText");
    auto* text = o->AddComponent<engine::TextMesh3D>();
    text->text = "KEG TOSS CHAMPIONSHIP";
    text->fontSize = 0.45f;
    text->resolution = 128;
    text->outlineWidth = 0.036f;
    auto* bend = o->AddComponent<BendText>();
    bend->flip = true;
    bend->radius = 8.0f;
    bend->spread = 48.0f;
    bend->ReCalculate();
    return bend;
}

// What a banner costs on a frame where nothing changed: the check alone.
void BM_BendTextUnchangedFrame(benchmark::State& state) {
    BendText* bend = MakeBanner();
    for (auto _ : state) bend->ReCalculate();
    engine::World::Reset();
    engine::Fonts::CloseAll();
}
BENCHMARK(BM_BendTextUnchangedFrame);

// A bend from scratch (a setting changed): the flat layout again, then every
// character of the fill and the outline placed on the arc.
void BM_BendTextRebend(benchmark::State& state) {
    BendText* bend = MakeBanner();
    float radius = 8.0f;
    for (auto _ : state) {
        radius = radius == 8.0f ? 8.5f : 8.0f;
        bend->radius = radius;
        bend->ReCalculate();
    }
    engine::World::Reset();
    engine::Fonts::CloseAll();
}
BENCHMARK(BM_BendTextRebend);

}  // namespace
