/*
 * Drives SCR_Pool through reuse, timed release and scene unloading. The pool's entries are static
 * and outlive a test, so the fixture flushes them before and after each one. GetFreeObject hands
 * out an active instance; it becomes free again by being deactivated, either by the test or by its
 * OffPool component once timeOff has passed.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/core/SCR_Pool.h"
#include "tests/world_fixture.h"

namespace {

class PoolTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SCR_Pool::Flush();
        engine::SceneManager::SetBuildList({{"Main", {}}, {"Arena", {}}});
        engine::SceneManager::LoadScene(0);
    }
    void TearDown() override {
        SCR_Pool::Flush();
        WorldTest::TearDown();
    }
    static engine::TemplateRef Effect(const std::string& name, float timeOff) {
        // timeOff is captured by value because the builder runs later, when the pool creates an
        // instance.
        return std::make_shared<engine::ObjectTemplate>(
            engine::ObjectTemplate{name, [timeOff](engine::GameObject& root) {
                                       root.AddComponent<OffPool>()->timeOff = timeOff;
                                   }});
    }
};

TEST_F(PoolTest, ReusesTheFirstFreeInstanceAndGrowsOnlyWhenAllAreInUse) {
    const auto coin = Effect("Coin", 10.0f), burst = Effect("Burst", 10.0f);
    engine::GameObject* first = SCR_Pool::GetFreeObject(coin);
    engine::GameObject* second = SCR_Pool::GetFreeObject(coin);
    EXPECT_NE(first, second);
    EXPECT_NE(SCR_Pool::GetFreeObject(burst), first);  // templates never share
    first->SetActive(false);
    EXPECT_EQ(SCR_Pool::GetFreeObject(coin), first);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(SCR_Pool::Entries()[0].list.size(), 2u);

    SCR_Pool::Flush();  // a known template starts over, old instances untouched
    second->SetActive(false);
    EXPECT_NE(SCR_Pool::GetFreeObject(coin), second);
    EXPECT_FALSE(second->activeSelf());
}

TEST_F(PoolTest, OffPoolFreesItsInstanceTimeOffAfterEachActivation) {
    const auto coin = Effect("Coin", 1.0f);
    engine::GameObject* instance = SCR_Pool::GetFreeObject(coin);
    // 59 frames of 1/60 s stay just short of the 1 s timeOff; the 60th reaches it.
    Frames(59);
    EXPECT_TRUE(instance->activeSelf());
    Frames(1);
    EXPECT_FALSE(instance->activeSelf());
    EXPECT_EQ(SCR_Pool::GetFreeObject(coin), instance);
    Frames(60);
    EXPECT_FALSE(instance->activeSelf());
}

TEST_F(PoolTest, AnInstanceFreedEarlyAndReusedGetsItsFullTime) {
    const auto coin = Effect("Coin", 1.0f);
    engine::GameObject* instance = SCR_Pool::GetFreeObject(coin);
    Frames(30);
    instance->SetActive(false);  // its user is done with it early
    EXPECT_EQ(SCR_Pool::GetFreeObject(coin), instance);
    // That makes 75 frames since the first activation but 45 since the second, so a timer left
    // running would already have switched it off. 15 more complete the 60.
    Frames(45);  // past the first activation's second
    EXPECT_TRUE(instance->activeSelf());
    Frames(15);
    EXPECT_FALSE(instance->activeSelf());
}

TEST_F(PoolTest, InstancesDestroyedWithTheirSceneAreDroppedNotWalkedInto) {
    const auto coin = Effect("Coin", 10.0f);
    engine::SceneManager::LoadSceneAsync(1);
    Frames(1);
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByBuildIndex(1));
    // Freed but still listed when its scene goes, so the next request must drop the dead entry
    // before looking for a free one. The final count of 1 is the fresh instance.
    SCR_Pool::GetFreeObject(coin)->SetActive(false);
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByBuildIndex(0));
    engine::SceneManager::UnloadSceneAsync(1);
    Frames(1);
    engine::GameObject* fresh = SCR_Pool::GetFreeObject(coin);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->scene(), engine::SceneManager::GetSceneByBuildIndex(0));
    EXPECT_EQ(SCR_Pool::Entries()[0].list.size(), 1u);
}

}  // namespace
