/*
 * Turns real frame lengths into the scaled and unscaled clocks and a count of fixed steps.
 * RealClock measures and paces the frames; begin_frame clamps the length it is given, advances
 * both totals and draws whole steps from an accumulator. What is left in the accumulator carries
 * over to the next frame.
 */
#include "engine/core/time.hpp"

#include <chrono>
#include <cmath>
#include <thread>

namespace engine {

void Time::set_time_scale(double scale) noexcept {
    if (!(scale >= 0)) scale = 0; // also catches NaN
    if (scale > 100) scale = 100;
    time_scale_ = scale;
}

void Time::set_fixed_step(double real_seconds) noexcept {
    if (real_seconds > 0.0001) fixed_step_ = real_seconds;
}

int Time::begin_frame(double real_dt) noexcept {
    if (!(real_dt >= 0)) real_dt = 0;
    if (real_dt > max_delta_) real_dt = max_delta_;
    ++frame_count_;
    unscaled_delta_ = real_dt;
    delta_ = real_dt * time_scale_;
    real_time_ += real_dt;
    time_ += delta_;

    fixed_accumulator_ += real_dt;
    int steps = 0;
    // A small tolerance keeps 0.02 s frames from drifting into an extra or a missing step.
    while (fixed_accumulator_ + 1e-9 >= fixed_step_) {
        fixed_accumulator_ -= fixed_step_;
        ++steps;
    }
    constexpr int max_steps = 10;
    // The loop has already taken every step out of the accumulator, so those above the cap are
    // dropped, not owed: 1/3 s at 0.02 s gives 16 steps, of which 10 run.
    if (steps > max_steps) steps = max_steps;
    if (time_scale_ == 0) steps = 0; // nothing moves while time stands still
    return steps;
}

namespace {
double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

RealClock::RealClock() : last_(steady_seconds()) {}

double RealClock::next_frame(int target_frame_rate) {
    double now = steady_seconds();
    if (target_frame_rate > 0) {
        double frame = 1.0 / target_frame_rate;
        double wait = last_ + frame - now;
        if (wait > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            // Read again because a sleep may overrun; the real length must go into dt.
            now = steady_seconds();
        }
    }
    double dt = now - last_;
    last_ = now;
    return dt;
}

} // namespace engine
