// remote_config.json as the local remote configuration fetches it on its
// worker thread: any file is a fetch that succeeds or fails with an error
// line, answered on the main thread, and only what succeeds becomes values.
#include <chrono>
#include <thread>

#include "engine/platform/LocalRemoteConfig.h"
#include "engine/platform/MainThreadQueue.h"
#include "fuzz/Fuzzing.h"

namespace {

// Drains the main-thread queue until the step's answer has come.
void Await(const bool& done) {
    for (int i = 0; i < 20000 && !done; ++i) {
        engine::MainThreadQueue::Drain();
        if (!done) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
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
