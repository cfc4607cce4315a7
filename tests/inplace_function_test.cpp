#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/InplaceFunction.h"
#include "engine/core/RecyclingAllocator.h"

namespace {

// Counts the copies of a capture alive, so a test sees every copy, move and
// destruction the function makes.
struct Tracked {
    static inline int alive = 0;
    int value;
    explicit Tracked(int v) : value(v) { ++alive; }
    Tracked(const Tracked& o) : value(o.value) { ++alive; }
    ~Tracked() { --alive; }
};

TEST(InplaceFunctionTest, CopiesMovesAndResetsDestroyEachCaptureExactlyOnce) {
    Tracked::alive = 0;
    {
        engine::InplaceFunction<int(int)> f = [t = Tracked(40)](int x) { return t.value + x; };
        EXPECT_EQ(Tracked::alive, 1);
        engine::InplaceFunction<int(int)> copy = f;
        EXPECT_EQ(Tracked::alive, 2);
        engine::InplaceFunction<int(int)> moved = std::move(f);
        EXPECT_EQ(Tracked::alive, 2);
        EXPECT_FALSE(f);  // NOLINT: moved from, and empty
        EXPECT_EQ(moved(2), 42);
        EXPECT_EQ(copy(1), 41);
        copy = moved;  // the old capture goes, a copy comes
        EXPECT_EQ(Tracked::alive, 2);
        moved = std::move(copy);
        EXPECT_EQ(Tracked::alive, 1);
        EXPECT_EQ(moved(0), 40);
        moved = nullptr;
        EXPECT_EQ(Tracked::alive, 0);
        EXPECT_FALSE(moved);
        moved = [t = Tracked(1)](int x) { return t.value * x; };
        EXPECT_EQ(moved(3), 3);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(InplaceFunctionTest, AnEmptyStdFunctionStaysEmptyAndStateLivesAcrossCalls) {
    const engine::InplaceFunction<void()> empty = std::function<void()>();
    EXPECT_FALSE(empty);
    engine::InplaceFunction<int()> counter = [n = 0]() mutable { return ++n; };
    counter();
    EXPECT_EQ(counter(), 2);
}

TEST(RecyclingAllocatorTest, AFreedBlockStaysOffTheHeapAndIsTheNextOneHandedOut) {
    struct Block {
        double payload[5];
    };
    engine::RecyclingAllocator<Block> allocator;
    Block* first = allocator.allocate(1);
    const auto firstAddress = reinterpret_cast<std::uintptr_t>(first);
    allocator.deallocate(first, 1);
    // The heap would hand the block straight back had it been freed.
    void* fromHeap = ::operator new(sizeof(Block));
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(fromHeap), firstAddress);
    ::operator delete(fromHeap);
    Block* second = allocator.allocate(1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second), firstAddress);
    allocator.deallocate(second, 1);
    // As std::allocate_shared uses it: its control block comes back too.
    const void* shared = std::allocate_shared<Block>(allocator).get();
    EXPECT_EQ(std::allocate_shared<Block>(allocator).get(), shared);
}

}  // namespace
