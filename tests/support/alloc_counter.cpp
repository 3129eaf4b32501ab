/*
 * Replaces the global operator new and delete with malloc and free, and adds to a per-thread tally
 * while that thread is armed. AllocationCounter zeroes the tally and arms it when built, and its
 * destructor disarms it. Tally and flag are thread_local, so work on other threads does not show
 * in the count.
 */
#include "tests/support/alloc_counter.hpp"

#include <cstdlib>
#include <new>

// Every counted allocation passes here: `break brannoch_counted_allocation` in gdb shows who.
extern "C" __attribute__((noinline)) void brannoch_counted_allocation() { asm volatile(""); }

namespace {
thread_local bool armed = false;
thread_local std::size_t allocations = 0;

void count_one() {
    ++allocations;
    brannoch_counted_allocation();
}

void* counted(std::size_t size) {
    if (armed) count_one();
    // malloc(0) may return null, which would read here as out of memory, so a zero size asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (armed) count_one();
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace test_support {
AllocationCounter::AllocationCounter() {
    allocations = 0;
    armed = true;
}
AllocationCounter::~AllocationCounter() { armed = false; }
std::size_t AllocationCounter::count() const { return allocations; }
} // namespace test_support
