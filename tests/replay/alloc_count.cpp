// The global operator new and delete, every form, over malloc and free, with
// a switchable count of allocations.  Deallocations are not counted: a frame
// loop that allocates and frees again has still allocated.
#include "alloc_count.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed ordering is enough because the flags and the count order no other data; they only gate
// and tally.
std::atomic<bool> counting{false};
std::atomic<bool> paused{false};
std::atomic<long> allocations{0};

// An allocation is counted only while counting is on and not paused.
void countOne() {
    if (counting.load(std::memory_order_relaxed) && !paused.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

void* allocate(std::size_t size) noexcept {
    countOne();
    // A zero-size request asks malloc for one byte. malloc(0) may return null, which orThrow would
    // turn into std::bad_alloc.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    countOne();
    // posix_memalign wants at least pointer alignment.
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* p = nullptr;
    // posix_memalign reports failure through its return value, so null is returned and the
    // throwing forms throw.
    if (posix_memalign(&p, align, size == 0 ? 1 : size) != 0) return nullptr;
    return p;
}

// Only the throwing forms of new use this; the nothrow forms hand null back to the caller.
void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace allocCount {
// The count is zeroed before counting is switched on, so it covers only allocations since this
// call.
void start() {
    allocations.store(0, std::memory_order_relaxed);
    counting.store(true, std::memory_order_relaxed);
}
void stop() { counting.store(false, std::memory_order_relaxed); }
void pause(bool on) { paused.store(on, std::memory_order_relaxed); }
long count() { return allocations.load(std::memory_order_relaxed); }
}  // namespace allocCount

void* operator new(std::size_t size) { return orThrow(allocate(size)); }
void* operator new[](std::size_t size) { return orThrow(allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) {
    return orThrow(allocateAligned(size, a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return orThrow(allocateAligned(size, a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(size, a);
}

// Every form frees with std::free, which also releases posix_memalign memory; the size and
// alignment arguments are ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
