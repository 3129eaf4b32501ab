#pragma once
// The tweening package: ease curves, value tweens, object tweens and their handles.
//
//   tween::value(owner, 0.f, 1.f, 0.5).set_ease(tween::EaseCurve::easeOutBack)
//       .set_on_step([this](float v) { fill = v; })
//       .set_on_complete([this] { done(); });
//   tween::scale(rect, {1.4f, 1.4f, 1.4f}, 1.0);
//   tween::move(coin, target, 1.0).set_ease(tween::TweenEase::easeInExpo).set_delay(0.2);
//
// Time. Tweens advance once per frame, in the tween phase after the routines, by the frame's
// scaled delta: a time scale of 0 freezes them, their delays and their stop timers. A tween
// started before the tween phase advances in that same frame; one started during it (from a
// tween callback) first advances in the next frame. Tweens on inactive objects keep running.
//
// One pass lasts `seconds`. In every frame a tween plays it computes its value and writes the
// property, or calls the step callback with it; in the frame it ends that value is exactly the
// final one, and the completion action runs right after it, in the same frame. Inside the
// completion action the tween's handle already reads empty, so it may start the next tween.
//
// Start. After its delay, in the first frame it plays, a tween runs its start action, then an
// object tween reads the property's current value as its start value (so a start action may
// place the object first), then it takes its first step.
//
// Repeats (set on the handle; value tweens' TweenLoop maps onto them):
//   once          one pass; ends at the target.
//   ping_pong n   n round trips, one trip being a pass out and a pass back (2n passes); ends
//                 where it started. The pass back replays the ease backwards in time.
//   clamp n       n passes, each starting again from the start value; ends at the target.
//   repeat n      n passes; like clamp, except that rotate_around, which turns by an amount,
//                 goes on from where the last pass ended, so repeat(-1) is an endless spin.
//   TweenLoop::none = once, loop = clamp(-1), pingPong = ping_pong(-1).
// n = -1 (or any negative) repeats without end; 0 counts as 1. The completion action runs
// once, after the last pass; an endless tween never completes: it ends by stop(), cancel_all or
// the destruction of its owner, none of which runs the completion action.
//
// The same property. Tweens run side by side in the order they were started, so where two
// drive the same property the one started later writes last and its value is what shows. That
// is how a later scale tween of a button takes over from one still running: from its first
// frame it starts from the value the earlier one has just written and overrides it every frame;
// with equal durations it also ends last, so its target is where the button stays.
//
// Kinds. move: world position. scale: local scale. rotate: world rotation to Euler angles,
// each angle turning the short way. rotate_around: local rotation, turned by `degrees` about a
// local axis. color: an image's colour. alpha: a canvas group's alpha. shake_rotation: random
// turns about each axis of at most strength x (1 - eased fraction) degrees around the local
// rotation it started from, dying down to nothing and ending exactly on that rotation (evenly:
// a shake eases linearly unless given another ease; every other tween starts with
// default_curve, a gentle ease-out).
//
// Ownership. A value tween belongs to its owner object, an object tween to the component it
// drives; destroying it ends the tween at once, without completion, and the handle reads empty.
// Callbacks keep at most 48 bytes of captures inline (no allocation); what a callback throws is
// logged with the owner's path and the tween goes on. Records, slots and callbacks live in
// pooled storage: starting and ending tweens in steady play allocates nothing.

#include "tween/ease.hpp"
#include "tween/small_function.hpp"
#include "tween/tween_handle.hpp"
#include "tween/tween_system.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {
class CanvasGroup;
class Image;
} // namespace engine

namespace tween {

inline TweenSystem& system_of(engine::GameObject& object) { return object.world().system<TweenSystem>(); }

// --- value tweens --------------------------------------------------------------------------

inline TweenHandle value(engine::GameObject& owner, float from, float to, double seconds) {
    return system_of(owner).value(owner, from, to, seconds);
}
inline TweenHandle value(engine::GameObject& owner, const glm::vec3& from, const glm::vec3& to, double seconds) {
    return system_of(owner).value(owner, from, to, seconds);
}
inline TweenHandle value(engine::GameObject& owner, const engine::Color& from, const engine::Color& to,
                         double seconds) {
    return system_of(owner).value(owner, from, to, seconds);
}

template <class F>
    requires std::is_invocable_v<std::decay_t<F>&, float>
TweenHandle value(engine::GameObject& owner, float from, float to, double seconds, F&& on_step) {
    return value(owner, from, to, seconds).set_on_step(std::forward<F>(on_step));
}
template <class F>
    requires std::is_invocable_v<std::decay_t<F>&, const glm::vec3&>
TweenHandle value(engine::GameObject& owner, const glm::vec3& from, const glm::vec3& to, double seconds,
                  F&& on_step) {
    return value(owner, from, to, seconds).set_on_step(std::forward<F>(on_step));
}
template <class F>
    requires std::is_invocable_v<std::decay_t<F>&, const engine::Color&>
TweenHandle value(engine::GameObject& owner, const engine::Color& from, const engine::Color& to, double seconds,
                  F&& on_step) {
    return value(owner, from, to, seconds).set_on_step(std::forward<F>(on_step));
}

// --- object tweens -------------------------------------------------------------------------

TweenHandle move(engine::Transform& target, const glm::vec3& world_position, double seconds);
TweenHandle scale(engine::Transform& target, const glm::vec3& local_scale, double seconds);
TweenHandle rotate(engine::Transform& target, const glm::vec3& euler_degrees, double seconds);
TweenHandle rotate_around(engine::Transform& target, const glm::vec3& local_axis, float degrees, double seconds);
TweenHandle color(engine::Image& target, const engine::Color& color, double seconds);
TweenHandle alpha(engine::CanvasGroup& target, float alpha, double seconds);
TweenHandle shake_rotation(engine::Transform& target, const glm::vec3& strength_degrees, double seconds);

inline TweenHandle move(engine::GameObject& target, const glm::vec3& world_position, double seconds) {
    return move(target.transform(), world_position, seconds);
}
inline TweenHandle scale(engine::GameObject& target, const glm::vec3& local_scale, double seconds) {
    return scale(target.transform(), local_scale, seconds);
}
inline TweenHandle rotate(engine::GameObject& target, const glm::vec3& euler_degrees, double seconds) {
    return rotate(target.transform(), euler_degrees, seconds);
}
inline TweenHandle rotate_around(engine::GameObject& target, const glm::vec3& local_axis, float degrees,
                                 double seconds) {
    return rotate_around(target.transform(), local_axis, degrees, seconds);
}
inline TweenHandle shake_rotation(engine::GameObject& target, const glm::vec3& strength_degrees, double seconds) {
    return shake_rotation(target.transform(), strength_degrees, seconds);
}

// Ends every tween on the object (value tweens it owns and tweens of its components) without
// running completion actions; the properties keep the values they have.
void cancel_all(engine::GameObject& object);

} // namespace tween
