#pragma once
// Counts heap allocations made by this thread while a counter is armed. Link
// alloc_counter.cpp into the test program to replace the global operator new.

#include <cstddef>

namespace test_support {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    std::size_t count() const;
};

} // namespace test_support
