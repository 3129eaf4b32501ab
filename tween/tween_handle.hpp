#pragma once
// A weak handle to one running tween. It reads empty once the tween has ended, was stopped or
// cancelled, or its owner object was destroyed; every setter on an empty handle does nothing.
// Copies refer to the same tween; dropping a handle does not stop the tween.

#include <cstdint>
#include <type_traits>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/color.hpp"
#include "tween/ease.hpp"
#include "tween/small_function.hpp"

namespace tween {

class TweenSystem;

// Repeat numbering of value tweens (stored by the tween behaviours' `loopType`).
enum class TweenLoop : std::int32_t { none = 0, loop = 1, pingPong = 2 };

// How a tween repeats; see tween.hpp for how each counts.
enum class Repeat : std::uint8_t { once, ping_pong, clamp, repeat };

class TweenHandle;

namespace detail {
// Step callbacks are stored with the value widened to four floats. Those that capture no more
// than two pointers are kept in the tween's record, which every frame reads; larger ones wait
// beside it, so records stay small.
using Step = SmallFunction<void(const glm::vec4&)>;
using SmallStep = SmallFunction<void(const glm::vec4&), 16>;
enum class ValueKind : std::uint8_t { none, real, vec3, color, object };
ValueKind value_kind(const TweenHandle& h);
void set_step(const TweenHandle& h, Step step);
void set_small_step(const TweenHandle& h, SmallStep step);
void report_step_mismatch(const TweenHandle& h);
template <class W>
void hand_over_step(const TweenHandle& h, W&& step) {
    using T = std::decay_t<W>;
    if constexpr (sizeof(T) <= SmallStep::capacity && alignof(T) <= SmallStep::alignment)
        set_small_step(h, SmallStep(std::forward<W>(step)));
    else
        set_step(h, Step(std::forward<W>(step)));
}
} // namespace detail

class TweenHandle {
public:
    TweenHandle() noexcept = default;

    bool active() const;
    explicit operator bool() const { return active(); }

    // Ends the tween now, without its completion action. `stop_after` ends it after that many
    // seconds of game time, unless it ends by itself first.
    void stop();
    void stop_after(double seconds);

    // Seconds to wait before the tween starts, counted from now; ignored once it has started.
    TweenHandle& set_delay(double seconds);
    TweenHandle& set_ease(Curve curve);
    TweenHandle& set_ease(EaseCurve ease) { return set_ease(curve_of(ease)); }
    TweenHandle& set_ease(TweenEase ease) { return set_ease(curve_of(ease)); }

    // none = once, loop = clamp(-1), pingPong = ping_pong(-1).
    TweenHandle& set_loop(TweenLoop loop);
    // n = -1 (any negative) repeats without end; 0 counts as 1.
    TweenHandle& set_repeat_style(Repeat style, int n);
    TweenHandle& set_once() { return set_repeat_style(Repeat::once, 1); }
    TweenHandle& set_ping_pong(int n) { return set_repeat_style(Repeat::ping_pong, n); }
    TweenHandle& set_clamp(int n) { return set_repeat_style(Repeat::clamp, n); }
    TweenHandle& set_repeat(int n) { return set_repeat_style(Repeat::repeat, n); }

    // Runs in the frame the tween ends by itself; setting one replaces the previous one.
    TweenHandle& set_on_complete(Action action);
    // Runs once, when the tween actually starts (after its delay), before its first step; a
    // tween that has started does not run one set later.
    TweenHandle& set_on_start(Action action);

    // Value tweens: called with the current value (float, glm::vec3 or engine::Color, as the
    // tween was started) every frame it plays. A callable that does not take the tween's value
    // type is refused with an error in the log.
    template <class F>
    TweenHandle& set_on_step(F&& on_step);

    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

private:
    friend class TweenSystem;
    friend detail::ValueKind detail::value_kind(const TweenHandle& h);
    friend void detail::set_step(const TweenHandle& h, detail::Step step);
    friend void detail::set_small_step(const TweenHandle& h, detail::SmallStep step);
    friend void detail::report_step_mismatch(const TweenHandle& h);
    TweenHandle(std::uint32_t system, std::uint32_t slot, std::uint32_t generation) noexcept
        : system_(system), slot_(slot), generation_(generation) {}

    std::uint32_t system_ = 0;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Value tweens and object tweens share one kind of handle.
using ValueHandle = TweenHandle;

template <class F>
TweenHandle& TweenHandle::set_on_step(F&& on_step) {
    using Fn = std::decay_t<F>;
    constexpr bool takes_float = std::is_invocable_v<Fn&, float>;
    constexpr bool takes_vec3 = std::is_invocable_v<Fn&, const glm::vec3&>;
    constexpr bool takes_color = std::is_invocable_v<Fn&, const engine::Color&>;
    static_assert(takes_float || takes_vec3 || takes_color,
                  "a step callback takes the tween's value: float, glm::vec3 or engine::Color");
    switch (detail::value_kind(*this)) {
    case detail::ValueKind::none: return *this;
    case detail::ValueKind::real:
        if constexpr (takes_float) {
            detail::hand_over_step(*this, [fn = Fn(std::forward<F>(on_step))](const glm::vec4& v) mutable { fn(v.x); });
            return *this;
        }
        break;
    case detail::ValueKind::vec3:
        if constexpr (takes_vec3) {
            detail::hand_over_step(*this, [fn = Fn(std::forward<F>(on_step))](const glm::vec4& v) mutable { fn(glm::vec3(v)); });
            return *this;
        }
        break;
    case detail::ValueKind::color:
        if constexpr (takes_color) {
            detail::hand_over_step(*this, [fn = Fn(std::forward<F>(on_step))](const glm::vec4& v) mutable { fn(engine::Color(v)); });
            return *this;
        }
        break;
    case detail::ValueKind::object: break;
    }
    detail::report_step_mismatch(*this);
    return *this;
}

} // namespace tween
