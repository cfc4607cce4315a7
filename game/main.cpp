// Idle Trainer: read the command line, check the content, open the save
// store, load the main scene, run the loop, close the store.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "content/scenes/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/Services.h"
#include "engine/platform/Window.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIDraw.h"
#include "game/core/CommandLine.h"
#include "game/core/GameFolders.h"
#include "game/presentation/Presentation.h"
#include "game/presentation/QualitySettings.h"
#include "game/sim/Simulation.h"
#include "game/training/ContentLoader.h"

namespace {

constexpr int kExitBadUsage = 2;
constexpr int kExitBadContent = 3;
constexpr int kExitNoDisplay = 4;
constexpr int kExitNotSaved = 5;

int ReportContentFaults(const ContentLoadResult& loaded) {
    for (const std::string& fault : loaded.faults) std::fprintf(stderr, "%s\n", fault.c_str());
    std::fprintf(stderr, "content check failed: %zu fault(s)\n", loaded.faults.size());
    return kExitBadContent;
}

}  // namespace

int main(int argc, char** argv) {
    const auto launched = std::chrono::steady_clock::now();
    // 1. Command line.
    const CommandLineResult cli = ParseCommandLine(argc, argv);
    if (cli.exitCode) {
        std::fprintf(*cli.exitCode == 0 ? stdout : stderr, "%s\n", cli.message.c_str());
        return *cli.exitCode;
    }
    const LaunchOptions& options = cli.options;
    engine::Log::SetEcho(options.log);
    const std::uint32_t seed =
        options.seed ? *options.seed
                     : static_cast<std::uint32_t>(
                           std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::InitState(seed);

    // 2. Content: the game indexes its tables without checks, so it never
    //    starts on content with faults.
    if (options.contentDir) GameFolders::SetContentDir(*options.contentDir);
    if (options.assetDir) GameFolders::SetAssetDir(*options.assetDir);
    const std::filesystem::path contentDir = GameFolders::ContentDir();
    // The models, sprites and sounds come from the build or the install; a
    // game without them would start as an empty screen.
    if (std::error_code ec; !std::filesystem::is_directory(GameFolders::AssetDir(), ec)) {
        std::fprintf(stderr, "no assets in %s (build the game, or pass --assets DIR)\n",
                     GameFolders::AssetDir().c_str());
        return kExitBadContent;
    }
    ContentLoadResult loaded = LoadAllContent(contentDir);
    if (!loaded.ok()) return ReportContentFaults(loaded);
    if (options.checkContentOnly) {
        std::printf("content ok: %s\n", contentDir.c_str());
        return 0;
    }

    // 3. Timed input.
    engine::AppRun run;
    run.headless = options.headless;
    run.seconds = options.seconds;
    if (options.script) {
        engine::InputScriptParse script = engine::LoadInputScript(*options.script, options.seconds);
        if (!script.ok()) {
            std::fprintf(stderr, "%s: %s\n", options.script->c_str(), script.error.c_str());
            return kExitBadUsage;
        }
        run.script = std::move(script.commands);
    }

    // Recording: every input the run applies, replayable with this seed.
    if (options.record &&
        !engine::InputRecorder::Start(*options.record, "recorded run: replay with --script " +
                                                           options.record->string() + " --seed " +
                                                           std::to_string(seed))) {
        std::fprintf(stderr, "--record: cannot write %s\n", options.record->c_str());
        return kExitBadUsage;
    }

    // A bot instead of a person or a script, on a new player's data folder
    // unless one is given.
    std::filesystem::path dataDir = options.dataDir;
    std::unique_ptr<Simulation> simulation;
    if (options.simulate) {
        Simulation::Prepared prepared = Simulation::Prepare(options, contentDir, seed);
        for (const std::string& fault : prepared.faults)
            std::fprintf(stderr, "%s\n", fault.c_str());
        if (!prepared.simulation) return prepared.exitCode;
        simulation = std::move(prepared.simulation);
        dataDir = simulation->dataDir();
        simulation->Configure(run);
    }
    // Nobody sees a headless run, a bot's or a plain one, unless it asks for
    // a picture.
    if (run.headless && !options.screenshot) Presentation::SetWatched(false);

    // 4. Save store: never play on without saving (an unwritable folder, or
    //    another game on the same folder).
    if (!engine::PlayerPrefs::Open(dataDir, simulation && simulation->scratchStore()))
        return kExitBadUsage;

    // 5. Window, sound and art. A headless run draws only for a screenshot,
    //    on an offscreen surface, and never makes a sound. The interface's
    //    images are decoded while the window opens; a run that never draws
    //    reads only their sizes.
    const bool draws = !options.headless || options.screenshot;
    if (draws) engine::Renderer::PrefetchFolder(GameFolders::AssetDir() / "sprites");
    if (options.windowSizeGiven)
        engine::Input::screenSize = glm::vec2(options.windowWidth, options.windowHeight);
    engine::Input::safeAreaInsets = glm::vec4(options.safeArea[0], options.safeArea[1],
                                              options.safeArea[2], options.safeArea[3]);
    if (!options.headless || options.screenshot) {
        engine::WindowOptions window;
        window.headless = options.headless;
        window.width = options.windowWidth;
        window.height = options.windowHeight;
        if (!engine::Window::Open(window) && !options.headless) {
            std::fprintf(stderr, "cannot open the game window\n");
            return kExitNoDisplay;
        }
    }
    // A headless run (a simulation's too) goes many times faster than its
    // sound could play, and nobody hears it: it plays without a mixer, as a
    // machine with no sound would, and never waits for a sound device.
    if (!run.headless) engine::Audio::InitInBackground(false);
    QualitySettings::Apply();
    engine::SpriteLibrary::LoadFolder(GameFolders::AssetDir() / "sprites",
                                      GameFolders::ContentDir() / "sprites", draws);
    engine::EventSystem::Install();
    engine::RenderPipeline::Install();
    engine::RenderPipeline::SetUISource(engine::BuildUIBatches);
    engine::RenderPipeline::SetDrawOnlyForScreenshots(options.headless);
    if (options.screenshot)
        engine::RenderPipeline::RequestScreenshot(*options.screenshot, options.screenshotAt);

    // 6. Ads, analytics, crash reports, push and remote config, kept in the
    //    data folder.
    engine::Services::Install(
        engine::LocalServices(dataDir, contentDir / "remote_config.json", seed));

    // 7. Scenes and loop.
    auto content = std::make_shared<const GameContent>(std::move(loaded.content));
    engine::SceneManager::SetBuildList(GameBuildList(content));
    engine::SceneManager::LoadScene(0);
#if !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
    // A designer's edits while the game runs (a browser or a phone has no
    // content folder to edit); a bot's run plays the content it started with.
    // A headless run goes thousands of times faster than a person edits, and
    // a look stats every file: it looks once a game minute (F5 still works).
    if (!simulation) BuildContentReload(contentDir, options.headless ? 60.0f : 1.0f);
#endif
    if (options.stats) engine::FrameRecord::Start(launched);
    int exitCode = engine::Application::Run(run);
    // Written before the window closes, while the renderer can still name
    // itself.
    if (options.stats && !engine::FrameRecord::Write(*options.stats) && exitCode == 0)
        exitCode = kExitBadUsage;
    if (!engine::InputRecorder::Stop()) {
        std::fprintf(stderr, "--record: %s is incomplete (a write failed)\n",
                     options.record->c_str());
        if (exitCode == 0) exitCode = kExitBadUsage;
    }

    engine::World::Reset();
    engine::Services::Uninstall();
    engine::Fonts::CloseAll();
    engine::Audio::Shutdown();
    engine::Window::Close();
    // Values kept in memory while the disk was full get their last chance
    // here; a run that loses some does not end as a success.
    const bool saved = engine::PlayerPrefs::Close();
    if (simulation && !simulation->Finish(content->dataGame) && exitCode == 0)
        exitCode = kExitBadUsage;
    return exitCode != 0 ? exitCode : saved ? 0 : kExitNotSaved;
}
