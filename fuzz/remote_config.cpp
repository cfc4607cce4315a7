// remote_config.json as the local remote configuration fetches it on its
// worker thread: any file is a fetch that succeeds or fails with an error
// line, answered on the main thread, and only what succeeds becomes values.
#include <chrono>

#include "engine/core/World.h"
#include "engine/platform/LocalRemoteConfig.h"
#include "fuzz/Fuzzing.h"

namespace {

// Steps frames until the step's answer has come: the service runs its tasks
// at the start of a frame and the frame drains the main-thread queue.
void Await(const bool& done) {
    for (int frame = 0; frame < 600 && !done; ++frame) engine::World::Step(1.0f / 60.0f);
    FUZZ_CHECK(done);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const ScratchDir scratch;
    const std::filesystem::path file = scratch.path() / "remote_config.json";
    ScratchDir::Write(file, AsText(data, size));
    engine::LocalRemoteConfig config(file, scratch.path() / "no_bundled_default.json");

    bool fetched = false;
    config.FetchAsync(std::chrono::seconds(0), [&](engine::TaskResult) { fetched = true; });
    Await(fetched);
    const engine::LastFetchStatus status = config.Info().lastFetchStatus;
    FUZZ_CHECK(status != engine::LastFetchStatus::Pending);
    const bool failed = status == engine::LastFetchStatus::Failure;

    bool activated = false;
    config.ActivateAsync([&](engine::TaskResult) { activated = true; });
    Await(activated);
    if (failed) FUZZ_CHECK(!config.GetValue("Config_Time"));
    return 0;
}
