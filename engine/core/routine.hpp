#pragma once
// Timed routines: C++20 coroutines started on a host component, which owns them.
//
//   Routine blink() { while (true) { co_await wait_seconds(0.5); toggle(); } }
//   start_routine(blink());
//
// A routine runs at once up to its first wait, then resumes in the routine phase of a later
// frame. It ends when its body returns, with stop_routine / stop_all_routines, or when its
// host is disabled or destroyed. Waits on scaled time freeze while the time scale is 0.
// Awaiting another Routine runs it to its end as part of the caller.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

class RoutineScheduler;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        Handle parent; // the routine awaiting this one, if nested
        std::exception_ptr error;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        // Frames come from a pool so that starting routines in steady play allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    Routine() noexcept = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool valid() const noexcept { return bool(handle_); }

    // Awaiting a nested routine.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume() const;

private:
    explicit Routine(Handle h) noexcept : handle_(h) {}
    friend class RoutineScheduler;
    Handle handle_;
};

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const noexcept { return slot != 0; }
};

// --- awaitables -------------------------------------------------------------------------

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    bool real; // real (unscaled) time instead of game time
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

namespace detail {
void wait_condition(Routine::Handle h, bool (*test)(void*), void* context) noexcept;
}

template <class Predicate>
struct WaitCondition {
    Predicate predicate;
    bool until; // wait until true, or while true
    bool await_ready() { return bool(predicate()) == until; }
    void await_suspend(Routine::Handle h) noexcept { detail::wait_condition(h, &test, this); }
    void await_resume() const noexcept {}
    static bool test(void* self) {
        auto* w = static_cast<WaitCondition*>(self);
        return bool(w->predicate()) == w->until;
    }
};

inline NextFrame next_frame() noexcept { return {}; }
inline WaitSeconds wait_seconds(double seconds) noexcept { return {seconds, false}; }
inline WaitSeconds wait_real_seconds(double seconds) noexcept { return {seconds, true}; }
// A condition already met does not wait; otherwise it is tested once per frame.
template <class Predicate>
WaitCondition<Predicate> wait_until(Predicate p) {
    return {std::move(p), true};
}
template <class Predicate>
WaitCondition<Predicate> wait_while(Predicate p) {
    return {std::move(p), false};
}

} // namespace engine
