#pragma once

// The whole game in a real window (under Xvfb, or SDL's offscreen driver
// without a display), or headless as --headless runs it, on the shipped
// content and a fresh store, run past its first loading screen to the idle
// screen.

#include <memory>

#include "content/scenes/Scenes.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIDraw.h"
#include "game/core/GameFolders.h"
#include "game/core/GameStateManager.h"
#include "game/presentation/Presentation.h"
#include "tests/prefs_test_dir.h"

struct IdleScreen {
    PrefsTestDir dir;
    bool ok = false;
    explicit IdleScreen(bool windowed = true) {
        engine::PlayerPrefs::Open(dir.path());
        engine::World::Reset();
        GameStateManager::OnStateChanged.clear();
        engine::WindowOptions window;
        window.vsync = false;  // measure the frame, not the display
        if (windowed && !engine::Window::Open(window)) return;
        engine::SpriteLibrary::LoadFolder(GameFolders::ShippedAssetDir() / "sprites");
        auto content = std::make_shared<const GameContent>(
            LoadContent(GameFolders::ShippedContentDir()).content);
        engine::SceneManager::SetBuildList(GameBuildList(content));
        engine::EventSystem::Install();
        engine::RenderPipeline::Install();
        engine::RenderPipeline::SetUISource(engine::BuildUIBatches);
        engine::RenderPipeline::SetDrawOnlyForScreenshots(!windowed);
        // Nobody watches a headless run without a screenshot.
        Presentation::SetWatched(windowed);
        engine::SceneManager::LoadScene(0);
        for (int i = 0; i < 300; ++i) engine::World::Step(1.0f / 60.0f);  // past the loading screen
        ok = true;
    }
    ~IdleScreen() {
        engine::World::Reset();
        engine::SpriteLibrary::Clear();
        engine::RenderPipeline::SetDrawOnlyForScreenshots(false);
        Presentation::SetWatched(true);
        engine::Window::Close();
    }
};
