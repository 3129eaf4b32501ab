/*
 * Turns the record in ActorData into tweens on the element's transform, image or canvas group. The
 * first run and later enablings start an automatic acting, and PerformActing and
 * PerformReverseActing start one on request; both do nothing while IsActive is false and otherwise
 * pick a routine by Type. When IsOnce and IsLoop are both set, forward scale and position play
 * once, while forward rotation and colour loop. DoPositionActing leaves its start point in _pos
 * for the reverse move, so it has to run first. No tween handle is kept, so on_disabled cancels by
 * object.
 */
#include "game/widgets/actor.hpp"
#include "game/widgets/screen_space.hpp"

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_system.hpp"
#include "tween/tween.hpp"

namespace game {

namespace {

// Alpha is not compared: the colour routines use this to choose between tinting the image and
// fading the canvas group.
bool differs_in_rgb(const glm::vec4& a, const glm::vec4& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

engine::Color colour(const glm::vec4& v) { return engine::Color(v.x, v.y, v.z, v.w); }

// Fractions of the screen as a position on the object's canvas (whose origin is its centre).
glm::vec3 on_screen(const engine::Transform& t, const glm::vec4& v) {
    // On a 1920 by 1080 screen, v = (0.5, 0.25) gives pixel (960, 270) before the canvas
    // conversion; z passes through unscaled and w is unused.
    return canvas_world_from_screen(t, {float(engine::screen_width()) * v.x, float(engine::screen_height()) * v.y, v.z});
}

} // namespace

// The tweens belong to the object's transform, image or canvas group, which may outlive this
// component: every callback holds a weak reference to the actor and does nothing once it is gone.
#define ACTOR_CALLBACK(body)                                                                                           \
    [self = engine::Ref<Actor>(this)] {                                                                                \
        if (Actor* a = self.get()) {                                                                                   \
            body;                                                                                                      \
        }                                                                                                              \
    }

// Checked at each use rather than once at the start. Rotation and DoPositionTween use the plain
// transform and never come here, so they also work on an object without a rectangle.
engine::RectTransform& Actor::rect() const {
    auto* r = dynamic_cast<engine::RectTransform*>(&transform());
    if (!r) throw std::runtime_error("Actor on " + game_object().path() + " needs a rectangle transform");
    return *r;
}

// Replays an automatic acting on each later enabling, since on_disabled has cancelled the tweens.
// Without the test of _onFirstRun, an enabling before the first run would start the acting twice.
void Actor::on_enabled() {
    if (_onFirstRun) return; // the first run plays it
    if (ActorData.IsAutoPlay) PerformActing();
}

void Actor::on_first_run() {
    if (ActorData.IsAutoPlay) PerformActing();
}

void Actor::on_disabled() { tween::cancel_all(game_object()); }

void Actor::PerformActing() {
    if (!ActorData.IsActive) return;
    switch (Type) {
    case ActingType::Scale: DoScaleActing(); break;
    case ActingType::Rotation: DoRotationActing(); break;
    case ActingType::Position: DoPositionActing(); break;
    case ActingType::Color: DoColorActing(); break;
    }
    // Reached only when the chosen routine returns: an inactive record or an exception leaves the
    // mark set, and on_enabled keeps waiting. The reverse acting does not touch it.
    _onFirstRun = false;
}

void Actor::PerformReverseActing() {
    if (!ActorData.IsActive) return;
    switch (Type) {
    case ActingType::Scale: DoReverseScaleActing(); break;
    case ActingType::Rotation: DoReverseRotationActing(); break;
    case ActingType::Position: DoReversePositionActing(); break;
    case ActingType::Color: DoReverseColorActing(); break;
    }
}

// --- forward ---------------------------------------------------------------------------------

void Actor::DoScaleActing() {
    // Listeners run at the call itself, without waiting for DelayTime, and before the record is
    // read below, so a change they make to it still counts.
    OnStart.invoke();
    engine::RectTransform& r = rect();
    const ::game::ActorData& d = ActorData;
    tween::TweenHandle h = tween::scale(r, glm::vec3(d.To), d.Time).set_delay(d.DelayTime);
    if (d.IsOnce) {
        // To and the timing are handed over now, but the start handler reads From out of the
        // record when it runs, so an edit to From before then takes effect.
        h.set_once()
            .set_ease(d.TweenType)
            .set_on_complete(ACTOR_CALLBACK(a->OnStop.invoke()))
            .set_on_start(ACTOR_CALLBACK(a->transform().set_local_scale(glm::vec3(a->ActorData.From))));
    } else {
        // LoopType is not consulted for scale: whatever is not IsOnce goes back and forth,
        // endlessly (-1) with IsLoop and otherwise with TweenCount as the count.
        h.set_ping_pong(passes())
            .set_ease(d.TweenType)
            .set_on_complete(ACTOR_CALLBACK(a->OnStop.invoke(); a->ActorData.IsActing = false))
            .set_on_start(ACTOR_CALLBACK(a->transform().set_local_scale(glm::vec3(a->ActorData.From));
                                         a->ActorData.IsActing = true));
    }
}

void Actor::DoRotationActing() {
    OnStart.invoke();
    const ::game::ActorData& d = ActorData;
    engine::Transform& t = transform();
    auto start_at_from = ACTOR_CALLBACK(a->transform().set_euler_angles(glm::vec3(a->ActorData.From)));
    auto start_repeating = ACTOR_CALLBACK(a->transform().set_euler_angles(glm::vec3(a->ActorData.From));
                                          a->ActorData.IsActing = true);
    auto stop_repeating = ACTOR_CALLBACK(a->OnStop.invoke(); a->ActorData.IsActing = false);
    // To is not read for this spin. With From.z = 0.5 and Time = 2, each pass turns -180 degrees
    // in 2 seconds.
    if (d.IsLoop && d.LoopType == LoopType::StartOver) {
        // An endless spin about the local z axis: From.z whole turns per pass.
        tween::rotate_around(t, {0, 0, 1}, -360.f * d.From.z, d.Time)
            .set_delay(d.DelayTime)
            .set_repeat(-1)
            .set_ease(d.TweenType)
            .set_on_complete(stop_repeating)
            .set_on_start(start_repeating);
    } else if (d.IsLoop) {
        tween::rotate(t, glm::vec3(d.To), d.Time)
            .set_delay(d.DelayTime)
            .set_ping_pong(-1)
            .set_ease(d.TweenType)
            .set_on_complete(stop_repeating)
            .set_on_start(start_repeating);
    } else if (d.IsOnce) {
        tween::rotate(t, glm::vec3(d.To), d.Time)
            .set_delay(d.DelayTime)
            .set_clamp(d.TweenCount)
            .set_ease(d.TweenType)
            .set_on_complete(ACTOR_CALLBACK(a->OnStop.invoke()))
            .set_on_start(start_at_from);
    }
}

// Without IsOnce and with LoopType StartOver, each completed pass calls this method again, whether
// or not IsLoop is set. So OnStart fires and DelayTime applies on every pass, the screen size and
// the record are read anew, and OnStop is not invoked.
void Actor::DoPositionActing() {
    OnStart.invoke();
    engine::RectTransform& r = rect();
    const ::game::ActorData& d = ActorData;
    const glm::vec3 p0 = on_screen(r, d.From), p1 = on_screen(r, d.To);
    // Placed at once, before the delay, so the element waits at its start point; the tween is
    // given only its target and moves on from here.
    r.set_position(p0);
    _pos = p0;
    tween::TweenHandle h = tween::move(r, p1, d.Time).set_delay(d.DelayTime);
    if (d.IsOnce) {
        h.set_once().set_ease(d.TweenType).set_on_complete(ACTOR_CALLBACK(a->OnStop.invoke()));
    } else if (d.LoopType == LoopType::PingPong) {
        h.set_ping_pong(passes())
            .set_ease(d.TweenType)
            .set_on_complete(ACTOR_CALLBACK(a->OnStop.invoke(); a->ActorData.IsActing = false))
            .set_on_start(ACTOR_CALLBACK(a->ActorData.IsActing = true));
    } else {
        // Start over: jump back to the start and go again, without end.
        h.set_once().set_ease(d.TweenType).set_on_complete(ACTOR_CALLBACK(a->DoPositionActing()));
    }
}

void Actor::DoColorActing() {
    OnStart.invoke();
    const ::game::ActorData& d = ActorData;
    if (!d.IsLoop && !d.IsOnce) return; // nothing, not even the start value
    // Called only for its check: an object without a rectangle transform throws here, before any
    // colour or alpha has been changed.
    engine::RectTransform& r = rect();
    (void)r;
    auto stop = ACTOR_CALLBACK(a->OnStop.invoke(); a->ActorData.IsActing = false);
    tween::TweenHandle h;
    engine::Image* image = get_component<engine::Image>();
    // An image whose rgb changes takes the whole colour, alpha included, and the canvas group is
    // left alone. From (1, 0, 0, 1) to (0, 0, 1, 0.5) tints the image; from (1, 1, 1, 0) to (1, 1,
    // 1, 1) has equal rgb, so the group fades from 0 to 1. Without an image, a change in rgb is
    // ignored and only alpha counts.
    if (image && differs_in_rgb(d.From, d.To)) {
        image->set_color(colour(d.From));
        h = tween::color(*image, colour(d.To), d.Time);
    } else {
        // Tested before the group is looked up, so a record with nothing to fade does not require
        // a CanvasGroup.
        if (d.From.w == d.To.w) return;
        auto* group = get_component<engine::CanvasGroup>();
        if (!group) throw std::runtime_error("Actor on " + game_object().path() + " fades alpha without a CanvasGroup");
        group->set_alpha(d.From.w);
        h = tween::alpha(*group, d.To.w, d.Time);
    }
    h.set_delay(d.DelayTime);
    if (d.IsLoop)
        h.set_ping_pong(-1);
    else
        h.set_once();
    h.set_ease(d.TweenType).set_on_complete(stop);
}

// --- reverse ---------------------------------------------------------------------------------

void Actor::DoReverseScaleActing() {
    engine::RectTransform& r = rect();
    const ::game::ActorData& d = ActorData;
    tween::TweenHandle h = tween::scale(r, glm::vec3(d.From), d.Time).set_delay(d.DelayTime);
    if (d.IsOnce) {
        // The reverse actings do not invoke OnStart. OnStop is invoked only by the single scale
        // and the single rotation; the others finish without it.
        h.set_once()
            .set_ease(d.TweenType)
            .set_on_complete(ACTOR_CALLBACK(a->OnStop.invoke()))
            .set_on_start(ACTOR_CALLBACK(a->transform().set_local_scale(glm::vec3(a->ActorData.To))));
    } else {
        h.set_ping_pong(passes())
            .set_ease(d.TweenType)
            .set_on_complete(ACTOR_CALLBACK(a->ActorData.IsActing = false))
            .set_on_start(ACTOR_CALLBACK(a->transform().set_local_scale(glm::vec3(a->ActorData.To));
                                         a->ActorData.IsActing = true));
    }
}

// Only a single acting can be reversed here: with IsLoop set, or without IsOnce, the call does
// nothing and a running spin goes on.
void Actor::DoReverseRotationActing() {
    const ::game::ActorData& d = ActorData;
    if (!d.IsOnce || d.IsLoop) return;
    tween::rotate(transform(), glm::vec3(d.From), d.Time)
        .set_delay(d.DelayTime)
        .set_clamp(d.TweenCount)
        .set_ease(d.TweenType)
        .set_on_complete(ACTOR_CALLBACK(a->OnStop.invoke()))
        .set_on_start(ACTOR_CALLBACK(a->transform().set_euler_angles(glm::vec3(a->ActorData.To))));
}

void Actor::DoReversePositionActing() {
    engine::RectTransform& r = rect();
    const ::game::ActorData& d = ActorData;
    if (d.IsOnce) {
        // Moves from wherever the element is now back to the point that DoPositionActing stored.
        // _pos is still the zero vector if no forward move has run. No handler is attached, so
        // neither an event nor IsActing marks the end.
        tween::move(r, _pos, d.Time).set_delay(d.DelayTime).set_once().set_ease(d.TweenType);
    } else {
        tween::move(r, on_screen(r, d.To), d.Time)
            .set_delay(d.DelayTime)
            .set_ping_pong(passes())
            .set_ease(d.TweenType)
            .set_on_complete(ACTOR_CALLBACK(a->ActorData.IsActing = false))
            .set_on_start(ACTOR_CALLBACK(a->ActorData.IsActing = true));
    }
}

// Takes the same choice between image and canvas group as DoColorActing, so the reverse acts on
// what the forward acting changed as long as From and To stay the same.
void Actor::DoReverseColorActing() {
    const ::game::ActorData& d = ActorData;
    if (!d.IsOnce || d.IsLoop) return;
    engine::RectTransform& r = rect();
    (void)r;
    tween::TweenHandle h;
    engine::Image* image = get_component<engine::Image>();
    if (image && differs_in_rgb(d.From, d.To)) {
        image->set_color(colour(d.To));
        h = tween::color(*image, colour(d.From), d.Time);
    } else {
        if (d.From.w == d.To.w) return;
        auto* group = get_component<engine::CanvasGroup>();
        if (!group) throw std::runtime_error("Actor on " + game_object().path() + " fades alpha without a CanvasGroup");
        // Unlike the image above, the group is not first set to its To value: the fade sets out
        // from the alpha it holds, so a forward fade cut short at 0.4 returns from 0.4.
        h = tween::alpha(*group, d.From.w, d.Time);
    }
    h.set_delay(d.DelayTime).set_once().set_ease(d.TweenType).set_on_complete(ACTOR_CALLBACK(a->ActorData.IsActing = false));
}

// --- a move by code --------------------------------------------------------------------------

void Actor::DoPositionTween(glm::vec3 From, glm::vec3 To, float Time, float Delay, tween::TweenEase Type) {
    // The parameters Time and Type are this move's own; Type hides the member of that name.
    // IsActive is not asked and _pos is not written, so a later reverse acting still returns to
    // the start of the last position acting.
    transform().set_position(From);
    tween::move(transform(), To, Time)
        .set_delay(Delay)
        .set_once()
        .set_ease(Type)
        .set_on_complete(ACTOR_CALLBACK(a->OnStop.invoke()));
}

#undef ACTOR_CALLBACK

} // namespace game
