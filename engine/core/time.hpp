#pragma once
// Frame timing. Scaled time drives game rules, waits and tweens; the time scale (0 while
// paused, lowered by slow motion) stretches it. Unscaled time follows the clock.

#include <cstdint>

namespace engine {

class Time {
public:
    double delta() const noexcept { return delta_; }                   // scaled seconds of this frame
    double unscaled_delta() const noexcept { return unscaled_delta_; } // real seconds of this frame
    double time() const noexcept { return time_; }                     // scaled seconds since start
    double real_time() const noexcept { return real_time_; }           // real seconds since start
    double time_scale() const noexcept { return time_scale_; }
    // Clamped to [0, 100]; a negative or NaN scale would run time backwards or poison every wait.
    void set_time_scale(double scale) noexcept;

    // Scaled length of one fixed step: the real step length times the time scale, so slow
    // motion keeps stepping as often but moves less per step.
    double fixed_delta() const noexcept { return fixed_step_ * time_scale_; }
    double fixed_step() const noexcept { return fixed_step_; }
    void set_fixed_step(double real_seconds) noexcept;

    std::uint64_t frame_count() const noexcept { return frame_count_; }
    int target_frame_rate() const noexcept { return target_frame_rate_; }
    void set_target_frame_rate(int fps) noexcept { target_frame_rate_ = fps; }

    // A frame longer than this (a stall, a debugger stop) counts as this long.
    double max_delta() const noexcept { return max_delta_; }
    void set_max_delta(double seconds) noexcept { max_delta_ = seconds > 0 ? seconds : max_delta_; }

    // Starts a frame of `real_dt` real seconds; returns how many fixed steps it holds.
    int begin_frame(double real_dt) noexcept;

private:
    double delta_ = 0, unscaled_delta_ = 0, time_ = 0, real_time_ = 0;
    double time_scale_ = 1;
    double fixed_step_ = 0.02;
    double fixed_accumulator_ = 0;
    double max_delta_ = 1.0 / 3.0;
    std::uint64_t frame_count_ = 0;
    int target_frame_rate_ = 60;
};

// Where frame lengths come from: a manual clock in tests and headless runs, the steady clock
// in the window.
class Clock {
public:
    virtual ~Clock() = default;
    // Real seconds since the previous call (waits for the target frame rate where it paces).
    virtual double next_frame(int target_frame_rate) = 0;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(double frame_seconds = 1.0 / 60.0) : frame_seconds_(frame_seconds) {}
    double next_frame(int) override { return frame_seconds_; }
    void set_frame_seconds(double s) { frame_seconds_ = s; }

private:
    double frame_seconds_;
};

class RealClock : public Clock {
public:
    RealClock();
    double next_frame(int target_frame_rate) override;

private:
    double last_;
};

} // namespace engine
