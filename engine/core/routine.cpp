#include "engine/core/routine.hpp"

#include <array>
#include <new>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/routine_scheduler.hpp"
#include "engine/core/time.hpp"

namespace engine {

// --- frame pool ---------------------------------------------------------------------------

namespace {
// Size classes of 64 bytes up to 4 KiB; larger frames go to the heap.
constexpr std::size_t pool_granule = 64;
constexpr std::size_t pool_classes = 64;

struct FreeBlock {
    FreeBlock* next;
};

struct FramePool {
    std::array<FreeBlock*, pool_classes> heads{};
    // Fresh frames are carved from big chunks, so routines started together sit together and
    // a frame's resumptions walk memory in order.
    std::array<char*, pool_classes> cursor{}, end{};
    std::vector<void*> chunks;
    ~FramePool() {
        for (void* c : chunks) ::operator delete(c);
    }
};

constexpr std::size_t chunk_bytes = 256 * 1024;

FramePool& frame_pool() {
    static FramePool pool;
    return pool;
}

std::size_t size_class(std::size_t size) { return (size + pool_granule - 1) / pool_granule; }
} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = size_class(size);
    if (c >= pool_classes) return ::operator new(size);
    FramePool& pool = frame_pool();
    if (FreeBlock* block = pool.heads[c]) {
        pool.heads[c] = block->next;
        return block;
    }
    const std::size_t bytes = c * pool_granule;
    if (!pool.cursor[c] || pool.cursor[c] + bytes > pool.end[c]) {
        char* chunk = static_cast<char*>(::operator new(chunk_bytes));
        pool.chunks.push_back(chunk);
        pool.cursor[c] = chunk;
        pool.end[c] = chunk + chunk_bytes;
    }
    void* p = pool.cursor[c];
    pool.cursor[c] += bytes;
    return p;
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    std::size_t c = size_class(size);
    if (c >= pool_classes) {
        ::operator delete(p);
        return;
    }
    auto* block = static_cast<FreeBlock*>(p);
    block->next = frame_pool().heads[c];
    frame_pool().heads[c] = block;
}

// --- Routine ------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.scheduler) p.scheduler->set_resume_point(p.slot, p.parent);
        return p.parent;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    promise_type& child = handle_.promise();
    promise_type& parent = caller.promise();
    child.scheduler = parent.scheduler;
    child.slot = parent.slot;
    child.parent = caller;
    if (child.scheduler) child.scheduler->set_resume_point(child.slot, handle_);
    return handle_;
}

void Routine::await_resume() const {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

// --- awaitables ---------------------------------------------------------------------------

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    if (p.scheduler) p.scheduler->wait_next_frame(p.slot);
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    if (p.scheduler) p.scheduler->wait_until_time(p.slot, seconds, real);
}

namespace detail {
void wait_condition(Routine::Handle h, bool (*test)(void*), void* context) noexcept {
    auto& p = h.promise();
    if (p.scheduler) p.scheduler->wait_condition(p.slot, test, context);
}
} // namespace detail

// --- scheduler ----------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {
    slots_.emplace_back(); // slot 0 means "none"
}

RoutineScheduler::~RoutineScheduler() {
    for (Slot& s : slots_)
        if (s.used && s.top) s.top.destroy();
}

void RoutineScheduler::reserve(std::size_t slots) {
    slots_.reserve(slots + 1);
    free_.reserve(slots);
}

RoutineHandle RoutineScheduler::start(Component& host, Routine routine) {
    if (!routine.handle_) return {};
    if (!host.enabled() || host.pending_destroy() || !host.game_object().active_in_hierarchy()) {
        log::warning("Routine not started: " + std::string(host.type_name()) + " on " +
                     host.game_object().path() + " is inactive");
        return {};
    }
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = std::uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.top = std::exchange(routine.handle_, {});
    s.resume_point = s.top;
    s.host = &host;
    s.wait = Wait::none;
    s.used = true;
    s.running = false;
    s.stopped = false;
    s.top.promise().scheduler = this;
    s.top.promise().slot = index;

    // Link at the head of the host's list.
    s.host_prev = 0;
    s.host_next = host.first_routine_;
    if (host.first_routine_) slots_[host.first_routine_].host_prev = index;
    host.first_routine_ = index;
    ++active_;

    RoutineHandle handle{index, s.generation};
    resume(index);
    return handle;
}

bool RoutineScheduler::is_running(RoutineHandle h) const {
    return h.slot && h.slot < slots_.size() && slots_[h.slot].used && !slots_[h.slot].stopped &&
           slots_[h.slot].generation == h.generation;
}

void RoutineScheduler::stop(RoutineHandle h) {
    if (!is_running(h)) return;
    Slot& s = slots_[h.slot];
    if (s.running) {
        s.stopped = true; // freed once it suspends
        return;
    }
    release(h.slot);
}

void RoutineScheduler::stop_all(Component& host) {
    std::uint32_t index = host.first_routine_;
    while (index) {
        std::uint32_t next = slots_[index].host_next;
        Slot& s = slots_[index];
        if (s.running)
            s.stopped = true;
        else
            release(index);
        index = next;
    }
}

void RoutineScheduler::wait_next_frame(std::uint32_t slot) noexcept {
    Slot& s = slots_[slot];
    s.wait = Wait::next_frame;
    s.wait_frame = time_.frame_count();
}

void RoutineScheduler::wait_until_time(std::uint32_t slot, double seconds, bool real) noexcept {
    Slot& s = slots_[slot];
    s.wait = real ? Wait::real : Wait::scaled;
    s.deadline = (real ? time_.real_time() : time_.time()) + seconds;
    s.wait_frame = time_.frame_count();
}

void RoutineScheduler::wait_condition(std::uint32_t slot, bool (*test)(void*), void* context) noexcept {
    Slot& s = slots_[slot];
    s.wait = Wait::condition;
    s.test = test;
    s.context = context;
    s.wait_frame = time_.frame_count();
}

void RoutineScheduler::set_resume_point(std::uint32_t slot, std::coroutine_handle<> h) noexcept {
    slots_[slot].resume_point = h;
}

bool RoutineScheduler::ready(const Slot& s) const {
    // Nothing resumes in the frame in which it started waiting.
    if (s.wait_frame >= time_.frame_count()) return false;
    constexpr double tolerance = 1e-9; // sums of frame lengths are not exact
    switch (s.wait) {
    case Wait::none:
    case Wait::next_frame: return true;
    case Wait::scaled: return time_.time() + tolerance >= s.deadline;
    case Wait::real: return time_.real_time() + tolerance >= s.deadline;
    case Wait::condition: return s.test(s.context);
    }
    return false;
}

void RoutineScheduler::run_frame() {
    const std::size_t n = slots_.size();
    for (std::size_t i = 1; i < n; ++i) {
        Slot& s = slots_[i];
        if (!s.used || s.running || s.stopped) continue;
        bool go;
        try {
            go = ready(s);
        } catch (...) {
            report(s, std::current_exception());
            release(std::uint32_t(i));
            continue;
        }
        if (go) resume(std::uint32_t(i));
    }
}

void RoutineScheduler::resume(std::uint32_t index) {
    Slot& s = slots_[index];
    s.running = true;
    s.wait = Wait::none;
    s.resume_point.resume();
    Slot& after = slots_[index]; // starting routines inside may have grown the array
    after.running = false;
    if (after.top.done()) {
        if (after.top.promise().error) report(after, after.top.promise().error);
        release(index);
    } else if (after.stopped) {
        release(index);
    }
}

void RoutineScheduler::release(std::uint32_t index) {
    Slot& s = slots_[index];
    Routine::Handle top = std::exchange(s.top, {});
    Component* host = s.host;
    if (s.host_prev)
        slots_[s.host_prev].host_next = s.host_next;
    else if (host)
        host->first_routine_ = s.host_next;
    if (s.host_next) slots_[s.host_next].host_prev = s.host_prev;
    s.host = nullptr;
    s.used = false;
    s.stopped = false;
    s.running = false;
    s.wait = Wait::none;
    ++s.generation;
    free_.push_back(index);
    --active_;
    if (top) top.destroy();
}

void RoutineScheduler::report(const Slot& s, std::exception_ptr error) const {
    std::string where = s.host ? std::string(s.host->type_name()) + " on " + s.host->game_object().path() : "?";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        log::error("Exception in a routine of " + where + ": " + e.what());
    } catch (...) {
        log::error("Exception in a routine of " + where);
    }
}

} // namespace engine
