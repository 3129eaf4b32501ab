#include "game/ui_effects/tween_behaviours.hpp"

#include "engine/content/type_registry.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/image.hpp"
#include "tween/tween.hpp"

namespace game {

namespace {

// The completion message: every component on the target with a handler of that name runs it;
// no target, no name or no such handler is not an error.
void send_completion_message(const engine::Ref<engine::GameObject>& target, const std::string& message) {
    engine::GameObject* t = target.get();
    if (!t || message.empty()) return;
    engine::send_message(*t, message);
}

} // namespace

// --- VectorTweenBehaviour -----------------------------------------------------------------

void VectorTweenBehaviour::start_tween() {
    // The handlers hold a weak reference: the component may go before its object does.
    engine::Ref<VectorTweenBehaviour> me(this);
    tweenBehaviour = tween::value(game_object(), fromValue, toValue, tweeningTime)
                         .set_ease(easeType)
                         .set_loop(loopType)
                         .set_on_step([me](const glm::vec3& v) {
                             if (VectorTweenBehaviour* c = me.get()) c->write(v);
                         })
                         .set_on_complete([me] {
                             if (VectorTweenBehaviour* c = me.get()) c->send_completion();
                         });
}

void VectorTweenBehaviour::write(glm::vec3 v) {
    engine::Transform& t = transform();
    switch (tweenType) {
    case TWEEN_TYPE::SCALE: t.set_local_scale(v); break;
    case TWEEN_TYPE::ROTATE:
        if (isLocal) t.set_local_euler_angles(v);
        else t.set_euler_angles(v);
        break;
    case TWEEN_TYPE::TRANSLATE:
        if (!isLocal) t.set_position(v);
        else if (!on_canvas_) t.set_local_position(v);
        else if (auto* rect = dynamic_cast<engine::RectTransform*>(&t)) rect->set_anchored_position({v.x, v.y});
        else t.set_local_position({v.x, v.y, t.local_position().z});
        break;
    }
}

void VectorTweenBehaviour::send_completion() const { send_completion_message(callBackTargetObject, callBackMessageName); }

void VectorTweenBehaviour::stop_tween() {
    if (tweenBehaviour) tweenBehaviour.stop();
}

engine::Routine VectorTweenBehaviour::stop_after_destruction_time() {
    co_await engine::wait_seconds(destructionTime);
    stop_tween();
}

// --- BasicTween ---------------------------------------------------------------------------

void BasicTween::on_first_run() {
    if (startOnAwake) StartTween();
    if (destroyAutomatically) start_routine(stop_after_destruction_time());
}

// --- BasicTweenUI -------------------------------------------------------------------------

void BasicTweenUI::on_first_run() {
    if (startOnAwake) start_routine(start_later());
    // Without a start of its own, the removal counts from the first run, as for its sisters,
    // and finds whatever StartTween began in between.
    else if (destroyAutomatically) start_routine(stop_after_destruction_time());
}

engine::Routine BasicTweenUI::start_later() {
    co_await engine::wait_seconds(delay);
    StartTween();
    // The tween only exists after the delay, so its removal counts from its start: it plays
    // for destructionTime seconds, as its sisters' tweens do.
    if (destroyAutomatically) co_await stop_after_destruction_time();
}

// --- ColorTweenUI -------------------------------------------------------------------------

void ColorTweenUI::on_first_run() {
    if (startOnAwake) StartTween();
    // The handle as it is now: absent when nothing started, and then nothing is removed.
    if (destroyAutomatically && tweenBehaviour) tweenBehaviour.stop_after(destructionTime);
}

void ColorTweenUI::StartTween() {
    engine::Ref<ColorTweenUI> me(this);
    tweenBehaviour = tween::value(game_object(), fromValue, toValue, tweeningTime)
                         .set_ease(easeType)
                         .set_loop(loopType)
                         .set_on_step([me](const engine::Color& c) {
                             if (ColorTweenUI* self = me.get()) self->UpdateToColor(c);
                         })
                         .set_on_complete([me] {
                             if (ColorTweenUI* self = me.get()) self->Tween_CallBack();
                         });
}

void ColorTweenUI::UpdateToColor(engine::Color c) {
    // Looked up on every step: the image may be added or replaced while the tween runs.
    if (auto* image = get_component<engine::Image>()) image->set_color(c);
}

void ColorTweenUI::Tween_CallBack() { send_completion_message(callBackTargetObject, callBackMessageName); }

} // namespace game
