#pragma once
// Runs the routines of one world. Slots live in one flat array that the routine phase scans:
// checking a waiting routine costs a compare, waking one costs a resume, and neither allocates.

#include <cstdint>
#include <vector>

#include "engine/core/routine.hpp"

namespace engine {

class Component;
class Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait. The host must be enabled on an active object
    // (its on_created may start one before on_enabled has run).
    RoutineHandle start(Component& host, Routine routine);
    void stop(RoutineHandle handle);
    void stop_all(Component& host);
    bool is_running(RoutineHandle handle) const;

    // The routine phase of a frame: resumes every routine whose wait is over.
    void run_frame();

    std::size_t active_count() const noexcept { return active_; }
    void reserve(std::size_t slots);

    // Called by the awaitables.
    void wait_next_frame(std::uint32_t slot) noexcept;
    void wait_until_time(std::uint32_t slot, double seconds, bool real) noexcept;
    void wait_condition(std::uint32_t slot, bool (*test)(void*), void* context) noexcept;
    void set_resume_point(std::uint32_t slot, std::coroutine_handle<> h) noexcept;

private:
    enum class Wait : std::uint8_t { none, next_frame, scaled, real, condition };
    struct Slot {
        Routine::Handle top;
        std::coroutine_handle<> resume_point;
        Component* host = nullptr;
        double deadline = 0;
        bool (*test)(void*) = nullptr;
        void* context = nullptr;
        std::uint64_t wait_frame = 0;
        std::uint32_t generation = 1;
        std::uint32_t host_prev = 0, host_next = 0;
        Wait wait = Wait::none;
        bool used = false, running = false, stopped = false;
    };

    bool ready(const Slot& s) const;
    void resume(std::uint32_t index);
    void release(std::uint32_t index);
    void report(const Slot& s, std::exception_ptr error) const;

    const Time& time_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t active_ = 0;
};

} // namespace engine
