#pragma once
// Runs the routines of one world. A frame's cost grows with the routines that wake, not with
// those still waiting: next-frame waits sit in a list, timed waits in a heap per clock (the
// routine phase only looks at what is due), and only condition waits are tested each frame.
// Routines woken in the same frame resume in the order they were started. Once the lists have
// grown to their working size, neither starting nor resuming allocates.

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
        std::uint64_t order = 0;     // when it was started: same-frame wake-ups go in this order
        std::uint32_t wait_id = 0;   // changes with every wait and at release: older entries are stale
        std::uint32_t generation = 1;
        std::uint32_t host_prev = 0, host_next = 0;
        Wait wait = Wait::none;
        bool used = false, running = false, stopped = false;
    };
    // A wait as the lists hold it.
    struct Entry {
        std::uint64_t order;
        std::uint32_t slot;
        std::uint32_t wait_id;
    };
    struct Timed {
        double deadline;
        Entry entry;
    };
    struct Later {
        bool operator()(const Timed& a, const Timed& b) const noexcept {
            return a.deadline != b.deadline ? a.deadline > b.deadline : a.entry.order > b.entry.order;
        }
    };

    void reserve_lists(std::size_t slots);
    bool current(const Entry& e) const noexcept;
    Entry entry_for(std::uint32_t slot) noexcept;
    void push_timed(std::vector<Timed>& heap, Timed t);
    void take_due(std::vector<Timed>& heap, double now);
    void compact(std::vector<Timed>& heap);
    void resume(std::uint32_t index);
    void release(std::uint32_t index);
    void report(const Slot& s, std::exception_ptr error) const;

    const Time& time_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<Entry> next_frame_;
    std::vector<Timed> scaled_, real_;
    std::vector<Entry> conditions_;
    std::vector<Entry> due_;
    std::uint64_t next_order_ = 1;
    std::size_t active_ = 0;
};

} // namespace engine
