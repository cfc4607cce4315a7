#pragma once

#include <cstddef>
#include <new>

namespace engine {

// An allocator for objects made and dropped all the time (tweens, timers):
// a freed block goes onto a free list of its type and the next allocation
// of that type takes it back, so a steady game allocates nothing once the
// lists hold as many blocks as it ever uses at once. Use it with
// std::allocate_shared. The lists are per thread and never handed back.
template <class T>
struct RecyclingAllocator {
    using value_type = T;

    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) {}

    // std::allocate_shared allocates only its control block, which holds
    // the object; these hold for that type.
    T* allocate(std::size_t n) {
        static_assert(sizeof(T) >= sizeof(FreeBlock) && alignof(T) >= alignof(FreeBlock));
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (n == 1 && head) {
            FreeBlock* block = head;
            head = block->next;
            return reinterpret_cast<T*>(block);
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n == 1) {
            head = ::new (static_cast<void*>(p)) FreeBlock{head};
            return;
        }
        ::operator delete(p);
    }

    friend bool operator==(const RecyclingAllocator&, const RecyclingAllocator&) { return true; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static inline thread_local FreeBlock* head = nullptr;
};

}  // namespace engine
