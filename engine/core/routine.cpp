#include "engine/core/routine.hpp"

#include <algorithm>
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
    reserve_lists(slots_.capacity());
}

void RoutineScheduler::reserve_lists(std::size_t slots) {
    free_.reserve(slots);
    for (auto* list : {&next_frame_, &conditions_, &due_}) list->reserve(slots);
    for (auto* heap : {&scaled_, &real_}) heap->reserve(slots);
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
        // Every list holds at most about one entry per slot: grown here, with the slots, they
        // never grow while routines wait and wake.
        if (due_.capacity() < slots_.capacity()) reserve_lists(slots_.capacity());
    }
    Slot& s = slots_[index];
    s.top = std::exchange(routine.handle_, {});
    s.resume_point = s.top;
    s.host = &host;
    s.wait = Wait::none;
    s.order = next_order_++;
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

RoutineScheduler::Entry RoutineScheduler::entry_for(std::uint32_t slot) noexcept {
    Slot& s = slots_[slot];
    ++s.wait_id;
    s.wait_frame = time_.frame_count();
    return {s.order, slot, s.wait_id};
}

bool RoutineScheduler::current(const Entry& e) const noexcept {
    const Slot& s = slots_[e.slot];
    return s.used && !s.stopped && s.wait_id == e.wait_id;
}

// The lists only grow past their working size while routines start for the first time.
void RoutineScheduler::wait_next_frame(std::uint32_t slot) noexcept {
    slots_[slot].wait = Wait::next_frame;
    next_frame_.push_back(entry_for(slot));
}

void RoutineScheduler::wait_until_time(std::uint32_t slot, double seconds, bool real) noexcept {
    Slot& s = slots_[slot];
    s.wait = real ? Wait::real : Wait::scaled;
    const double now = real ? time_.real_time() : time_.time();
    // Durations often come from floats (0.1f is 0.10000000149) and the clock is a sum of frame
    // lengths: a wait that ends within a few parts in a million of a frame's time ends in that
    // frame, not one frame late.
    s.deadline = now + seconds - (seconds * 1e-6 + 1e-6);
    // Clocks never run backwards: a wait that is already over only needs the next frame.
    if (s.deadline <= now)
        next_frame_.push_back(entry_for(slot));
    else
        push_timed(real ? real_ : scaled_, {s.deadline, entry_for(slot)});
}

void RoutineScheduler::wait_condition(std::uint32_t slot, bool (*test)(void*), void* context) noexcept {
    Slot& s = slots_[slot];
    s.wait = Wait::condition;
    s.test = test;
    s.context = context;
    conditions_.push_back(entry_for(slot));
}

void RoutineScheduler::set_resume_point(std::uint32_t slot, std::coroutine_handle<> h) noexcept {
    slots_[slot].resume_point = h;
}

void RoutineScheduler::push_timed(std::vector<Timed>& heap, Timed t) {
    // Stopped routines leave entries behind until their deadline; drop them before they pile up.
    if (heap.size() >= 2 * active_ + 64 && heap.size() == heap.capacity()) compact(heap);
    heap.push_back(t);
    std::push_heap(heap.begin(), heap.end(), Later{});
}

void RoutineScheduler::compact(std::vector<Timed>& heap) {
    heap.erase(std::remove_if(heap.begin(), heap.end(), [this](const Timed& t) { return !current(t.entry); }),
               heap.end());
    std::make_heap(heap.begin(), heap.end(), Later{});
}

void RoutineScheduler::take_due(std::vector<Timed>& heap, double now) {
    while (!heap.empty() && heap.front().deadline <= now) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        const Entry e = heap.back().entry;
        heap.pop_back();
        if (current(e)) due_.push_back(e);
    }
}

void RoutineScheduler::run_frame() {
    const std::uint64_t frame = time_.frame_count();
    // Last frame's next-frame waits become this frame's candidates; waits made while this
    // frame's routines run go to the emptied list, for a later frame.
    due_.clear();
    std::swap(due_, next_frame_);
    take_due(scaled_, time_.time());
    take_due(real_, time_.real_time());
    due_.insert(due_.end(), conditions_.begin(), conditions_.end()); // tested at their turn
    conditions_.clear();

    // Routines resumed in order wait again in order, so the list is mostly sorted already.
    const auto by_order = [](const Entry& a, const Entry& b) { return a.order < b.order; };
    if (!std::is_sorted(due_.begin(), due_.end(), by_order)) std::sort(due_.begin(), due_.end(), by_order);

    // By index: a routine started by one resumed here may grow the lists.
    for (std::size_t i = 0; i < due_.size(); ++i) {
        const Entry e = due_[i];
        if (!current(e)) continue; // stopped or finished by a routine resumed before it
        Slot& s = slots_[e.slot];
        if (s.running) continue;
        if (s.wait_frame >= frame) {
            // Nothing resumes in the frame in which it started waiting.
            switch (s.wait) {
            case Wait::scaled: push_timed(scaled_, {s.deadline, e}); break;
            case Wait::real: push_timed(real_, {s.deadline, e}); break;
            case Wait::condition: conditions_.push_back(e); break;
            default: next_frame_.push_back(e); break;
            }
            continue;
        }
        if (s.wait == Wait::condition) {
            bool go;
            try {
                go = s.test(s.context);
            } catch (...) {
                report(s, std::current_exception());
                release(e.slot);
                continue;
            }
            if (!go) {
                conditions_.push_back(e);
                continue;
            }
        }
        resume(e.slot);
    }
}

void RoutineScheduler::resume(std::uint32_t index) {
    Slot& s = slots_[index];
    s.running = true;
    s.wait = Wait::none;
    ++s.wait_id; // whatever listed this wait is done with it
    s.resume_point.resume();
    Slot& after = slots_[index]; // starting routines inside may have grown the array
    after.running = false;
    if (after.top.done()) {
        if (after.top.promise().error) report(after, after.top.promise().error);
        release(index);
    } else if (after.stopped) {
        release(index);
    } else if (after.wait == Wait::none) {
        // Suspended on something that is not one of our waits: look again next frame.
        wait_next_frame(index);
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
    ++s.wait_id;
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
