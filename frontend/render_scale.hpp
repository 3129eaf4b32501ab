#pragma once
// How finely the 3D view is drawn, per side: a fixed choice, or Auto, which starts at full
// resolution, steps down (75 %, then 50 %) when frames run late and steps back up once it has
// been a while at a scale and the latest frames are on time. A step up that brings lateness
// back is taken back, and the next is tried only after twice the wait, so a busy machine is
// not probed every few seconds.
// Long stalls (a scene loading) are not lateness.

#include <bit>
#include <cstdint>
#include <iterator>

#include "engine/store/desktop_settings.hpp"

namespace frontend {

class RenderScaleChoice {
public:
    static constexpr int steps[] = {100, 75, 50};

    // Auto starts again from full resolution.
    void choose(engine::RenderScale choice) noexcept {
        choice_ = choice;
        step_ = 0;
        late_ = 0;
        since_change_ = 0;
        wait_ = first_wait;
        since_up_ = -1;
    }
    engine::RenderScale choice() const noexcept { return choice_; }
    // Frames are due this many seconds apart.
    void set_period(double seconds) noexcept { period_ = seconds > 0 ? seconds : 1.0 / 60.0; }

    // A frame was shown `interval` seconds after the one before; the scale to draw the next at.
    int frame(double interval) noexcept {
        if (choice_ != engine::RenderScale::Auto) return int(choice_);
        if (interval > stall) return percent();
        const bool late = interval > period_ * late_by;
        late_ = late_ << 1 | (late ? 1u : 0u);
        ++since_change_;
        if (since_up_ >= 0) ++since_up_;
        if (std::popcount(late_) >= late_frames && step_ + 1 < int(std::size(steps))) {
            // A step up that did not hold: wait longer before the next.
            if (since_up_ >= 0 && since_up_ * period_ < held) wait_ = wait_ * 2 > longest_wait ? longest_wait : wait_ * 2;
            ++step_;
            late_ = 0;
            since_change_ = 0;
            since_up_ = -1;
        } else if (step_ > 0 && late_ == 0 && double(since_change_) * period_ >= wait_) {
            // A while at this scale and the last frames all on time: a late frame now and then
            // does not hold it down.
            --step_;
            since_change_ = 0;
            since_up_ = 0;
        } else if (since_up_ >= 0 && since_up_ * period_ >= held) {
            since_up_ = -1; // it held: the next step up comes after the first wait again
            wait_ = first_wait;
        }
        return percent();
    }

    // The scale in use, in per cent per side.
    int percent() const noexcept { return choice_ == engine::RenderScale::Auto ? steps[step_] : int(choice_); }

private:
    static constexpr double late_by = 1.15;        // of the period: a frame later than this is late
    static constexpr double stall = 0.25;          // seconds: longer is a stall, not lateness
    static constexpr int late_frames = 3;          // late ones among the last 32 that step down
    static constexpr double first_wait = 3.0;      // seconds on time before a step up
    static constexpr double longest_wait = 48.0;
    static constexpr double held = 3.0;            // seconds a step up must last to count as held

    engine::RenderScale choice_ = engine::RenderScale::Full;
    double period_ = 1.0 / 60.0;
    int step_ = 0;
    std::uint32_t late_ = 0; // a bit per recent frame, the newest lowest
    int since_change_ = 0;   // frames since the last step
    double wait_ = first_wait;
    int since_up_ = -1;      // frames since the last step up, while it may yet fail
};

} // namespace frontend
