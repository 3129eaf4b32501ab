#pragma once
// Frame pacing by absolute deadlines: frame n is due at start + n × period, so a late wake-up
// shortens the next wait instead of pushing every later frame back (sleeping a period from
// each wake-up loses the oversleep every frame and settles below the rate asked for). After a
// stall of more than a few frames the schedule starts again from now rather than racing to
// catch up.

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <thread>
#include <type_traits>

#include <sys/prctl.h>

namespace frontend {

template <class Clock = std::chrono::steady_clock>
class FramePacer {
public:
    using time_point = typename Clock::time_point;
    using duration = std::chrono::duration<double>;
    static constexpr int max_frames_behind = 4;

    // 0 frames per second: no waiting at all.
    explicit FramePacer(int frames_per_second, time_point start = Clock::now())
        : period_(frames_per_second > 0 ? 1.0 / frames_per_second : 0.0), next_(start) {
        // The kernel may otherwise wake a sleeper up to 50 us late to batch timers.
        if (period_.count() > 0) prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
    }

    // When the next frame is due, after the one at `now` was made.
    time_point next_deadline(time_point now) {
        if (period_.count() <= 0) return now;
        next_ += std::chrono::duration_cast<typename Clock::duration>(period_);
        if (now - next_ > period_ * max_frames_behind) next_ = now;
        return next_;
    }

    // Sleeps until the next frame is due: one wait to the deadline itself on the monotonic
    // clock (which the steady clock reads), not a relative sleep that a late wake-up or a
    // signal would stretch; no spinning, the cores are the rasteriser's.
    void wait() {
        const time_point due = next_deadline(Clock::now());
        if constexpr (std::is_same_v<Clock, std::chrono::steady_clock>) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
            timespec at{};
            at.tv_sec = time_t(ns / 1000000000);
            at.tv_nsec = long(ns % 1000000000);
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
            }
        } else {
            std::this_thread::sleep_until(due);
        }
    }

    bool unpaced() const noexcept { return period_.count() <= 0; }

private:
    duration period_;
    time_point next_;
};

// Frames counted per whole second of real time, for "fps N" lines.
class FrameCounter {
public:
    // Counts a frame at `seconds`; true when a second has closed, with its count in `fps`.
    bool frame(double seconds, int& fps) noexcept {
        if (start_ < 0) start_ = seconds;
        bool closed = false;
        if (seconds - start_ >= 1.0) {
            fps = frames_;
            frames_ = 0;
            start_ += 1.0;
            if (seconds - start_ >= 1.0) start_ = seconds; // a long stall: start counting afresh
            closed = true;
        }
        ++frames_;
        return closed;
    }

private:
    double start_ = -1;
    int frames_ = 0;
};

// The window loop's once-a-second report of the rate: "fps N" on a stream when asked for,
// and a title for the window, written into room of its own so that it allocates nothing.
class FrameRateReport {
public:
    // Counts a frame at `seconds`; true when a second has closed, its line then written to
    // `out` (unless null) and the title made.
    bool frame(double seconds, std::FILE* out) noexcept {
        int fps = 0;
        if (!counter_.frame(seconds, fps)) return false;
        if (out) {
            std::fprintf(out, "fps %d\n", fps);
            std::fflush(out);
        }
        std::snprintf(title_, sizeof title_, "Brannoch - %d fps", fps);
        return true;
    }
    const char* title() const noexcept { return title_; }

private:
    FrameCounter counter_;
    char title_[48] = "Brannoch";
};

} // namespace frontend
