#pragma once

#include "engine/platform/AppState.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Services.h"
#include "tests/game_fixture.h"

// The real game scenes on a local ad network the test installs: every test
// starts online with an empty main-thread queue and no app-state listeners,
// and leaves none of the network's notifications behind.
class AdNetworkTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::MainThreadQueue::Clear();
        engine::AppStateEvents::Reset();
        engine::Reachability::Force(true);
    }
    void TearDown() override {
        engine::World::Reset();
        engine::Services::Uninstall();
        engine::MainThreadQueue::Clear();
        engine::AppStateEvents::Reset();
        GameTest::TearDown();
    }

    // Short ads: a load takes 0.1 s, the close comes after 0.5 s and a
    // rewarded ad pays after 1 s of watching.
    static engine::LocalAdSettings Quick() {
        engine::LocalAdSettings s;
        s.latencySeconds = 0.1;
        s.closeAfterSeconds = 0.5;
        s.rewardAfterSeconds = 1.0;
        return s;
    }
};
