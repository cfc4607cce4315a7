/*
 * Checks the queue that carries callbacks from other threads to the one that drains it. Callbacks
 * go in through Post and run inside Drain, which returns how many it ran; Clear drops those still
 * waiting. The queue is reached through static calls, so the tests share its state.
 */
#include "engine/platform/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

class MainThreadQueueTest : public testing::Test {
protected:
    // Clearing on both sides keeps a callback left by one test, with references to its dead
    // locals, from running in another.
    void SetUp() override { MainThreadQueue::Clear(); }
    void TearDown() override { MainThreadQueue::Clear(); }
};

TEST_F(MainThreadQueueTest, PostsFromManyThreadsRunOnceInPerThreadOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    // Written only by the callbacks, which all run here on the draining thread.
    std::vector<std::vector<int>> seen(kThreads);

    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([t, &seen] {
            for (int i = 0; i < kPerThread; ++i)
                MainThreadQueue::Post([t, i, &seen] { seen[t].push_back(i); });
        });
    }
    // Drain while the workers are still posting, as the game loop does.
    std::size_t ran = 0;
    // A lost post would keep this loop from ending, since it leaves only once 4 * 2000 = 8000
    // callbacks have run.
    while (ran < kThreads * kPerThread) {
        ran += MainThreadQueue::Drain();
        std::this_thread::yield();
    }
    for (std::thread& worker : workers) worker.join();

    EXPECT_EQ(ran, static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(MainThreadQueue::Drain(), 0u);
    std::vector<int> expected(kPerThread);
    for (int i = 0; i < kPerThread; ++i) expected[i] = i;
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], expected) << "thread " << t;
}

// A drain stops at what was queued when it began: the nested 3 lands behind 2 and waits for the
// second call.
TEST_F(MainThreadQueueTest, PostsDuringDrainWaitForNextDrain) {
    std::vector<int> order;
    MainThreadQueue::Post([&order] {
        order.push_back(1);
        MainThreadQueue::Post([&order] { order.push_back(3); });
    });
    MainThreadQueue::Post([&order] { order.push_back(2); });

    EXPECT_EQ(MainThreadQueue::Drain(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(MainThreadQueue::Drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(MainThreadQueueTest, ClearDropsPendingAndEmptyPostsAreIgnored) {
    bool ran = false;
    MainThreadQueue::Post([&ran] { ran = true; });
    MainThreadQueue::Clear();
    MainThreadQueue::Post(nullptr);
    EXPECT_EQ(MainThreadQueue::Drain(), 0u);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace engine
