#pragma once

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Reachability.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameStateManager.h"

// Every test that builds objects starts from an empty world, with only the
// engine's own frame systems, and leaves one.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    static void Clear() {
        engine::World::Reset();
        engine::EventSystem::Uninstall();
        engine::RenderPipeline::Uninstall();
        engine::Input::Reset();
        GameStateManager::OnStateChanged.clear();
        engine::Log::ClearCapture();
        // The main scene's connectivity watch would stop game time on a
        // machine without a network: tests say when they are offline.
        engine::Reachability::Force(true);
    }

    // A main scene with nothing in it, active, so that objects made next
    // belong to it.
    static void LoadEmptyMainScene() {
        engine::SceneManager::SetBuildList({{"Main", {}}});
        engine::SceneManager::LoadScene(0);
    }

    static void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine::World::Step(dt);
    }

    // Frames until the scene of `buildIndex`, built a part a frame, is
    // whole and awake.
    static void FramesUntilLoaded(int buildIndex) {
        for (int i = 0; i < 100; ++i) {
            const engine::Scene* scene = engine::SceneManager::GetSceneByBuildIndex(buildIndex);
            if (scene && scene->isLoaded()) return;
            Frames(1);
        }
        FAIL() << "scene " << buildIndex << " never finished building";
    }
};
