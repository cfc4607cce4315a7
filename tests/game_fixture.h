#pragma once

#include <memory>

#include "content/scenes/Scenes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIDraw.h"
#include "game/core/GameFolders.h"
#include "game/training/ContentLoader.h"
#include "tests/prefs_test_dir.h"
#include "tests/world_fixture.h"

// The real game scenes on the small fixture tables, in a fresh save store,
// without a window.
class GameTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(engine::PlayerPrefs::Open(dir.path()));
        auto loaded =
            LoadContent(std::filesystem::path(IDLETRAINER_TEST_FIXTURES) / "content/valid");
        ASSERT_TRUE(loaded.ok());
        content = std::make_shared<const GameContent>(loaded.content);
        engine::SpriteLibrary::LoadFolder(GameFolders::ShippedAssetDir() / "sprites");
    }

    // A launch of the game up to the end of its first loading screen.
    void Launch() {
        engine::World::Reset();
        GameStateManager::OnStateChanged.clear();
        engine::Log::ClearCapture();
        engine::SceneManager::SetBuildList(GameBuildList(content));
        engine::EventSystem::Install();
        engine::SceneManager::LoadScene(0);
        FramesUntilLoaded(0);
        Frames(299);  // 5 s from the frame the main scene woke in
    }

    // Stops the trainee's exercise, so no income arrives during a test of
    // exact balances.
    static void StopIncome() {
        if (auto* animator = Find<engine::Animator>("Player")) animator->SetEnabled(false);
        Frames(150);  // coins already flying land
    }

    template <class T>
    static T* Find(const std::string& path) {
        const auto found = engine::World::FindByPath(path);
        return found.size() == 1 ? found[0]->GetComponent<T>() : nullptr;
    }

    PrefsTestDir dir;
    std::shared_ptr<const GameContent> content;
};
