/*
 * Runs a widget's show and hide motions as separate position, scale and rotation tweens that start
 * together, each skipped when its flag is off. Positions pass through on_screen, so the record's
 * screen fractions become world positions on the object's canvas at the moment a tween starts.
 * Hide handles go through m_handler into m_hiding, which StopHideTweens reads; Widget::Show calls
 * that before it starts the show tweens or places the object at their targets.
 */
#include "game/widgets/widget_tweens.hpp"

#include "engine/ui/ui_system.hpp"
#include "game/widgets/screen_space.hpp"
#include "tween/tween.hpp"

namespace game {

namespace {

// (W x, H y, z) in screen pixels, as a world position on the object's canvas.
glm::vec3 on_screen(const engine::GameObject& obj, const glm::vec3& fraction) {
    const glm::vec2 size = obj.world().system<engine::UiSystem>().screen_size();
    // On a 1920 x 1080 screen, (0.5, 0.5, 0) becomes pixel (960, 540, 0); 1.5 in x gives 2880,
    // beyond the right edge. z is not scaled.
    return canvas_world_from_screen(obj.transform(), {size.x * fraction.x, size.y * fraction.y, fraction.z});
}

// Moves from on_end, which is each caller's own by-value copy, so one callBack can serve all three
// hide tweens.
tween::TweenHandle finish(tween::TweenHandle h, TweenEase ease, tween::Action& on_end) {
    h.set_ease(ease);
    if (on_end) h.set_on_complete(std::move(on_end));
    return h;
}

} // namespace

void Tweens::DoPositionTween(engine::GameObject& obj, tween::Action OnTweenEnd, tween::Action) {
    if (!IsPosition) return;
    obj.transform().set_position(on_screen(obj, sPosition.From));
    finish(tween::move(obj, on_screen(obj, sPosition.To), sPosition.Time), TweenType, OnTweenEnd);
}

void Tweens::EndDoPositionTween(engine::GameObject& obj, tween::Action OnTweenEnd, tween::Action) {
    if (!IsPosition) return;
    m_handler = finish(tween::move(obj, on_screen(obj, ePosition), sPosition.Time), TweenType, OnTweenEnd);
}

void Tweens::DoScaleTween(engine::GameObject& obj, tween::Action OnTweenEnd, tween::Action) {
    if (!IsScale) return;
    obj.transform().set_local_scale(sScale.From);
    finish(tween::scale(obj, sScale.To, sScale.Time), TweenType, OnTweenEnd);
}

void Tweens::EndDoScaleTween(engine::GameObject& obj, tween::Action OnTweenEnd, tween::Action) {
    if (!IsScale) return;
    m_handler = finish(tween::scale(obj, eScale, sScale.Time), TweenEase::easeInBack, OnTweenEnd);
}

void Tweens::DoRotationTween(engine::GameObject& obj, tween::Action OnTweenEnd, tween::Action) {
    if (!IsRotation) return;
    obj.transform().set_euler_angles(sRotation.From);
    finish(tween::rotate(obj, sRotation.To, sRotation.Time), TweenType, OnTweenEnd);
}

void Tweens::EndDoRotationTween(engine::GameObject& obj, tween::Action OnTweenEnd, tween::Action) {
    if (!IsRotation) return;
    m_handler = finish(tween::rotate(obj, eRotation, sRotation.Time), TweenType, OnTweenEnd);
}

void Tweens::PerformOnShowTweens(engine::GameObject& obj) {
    DoPositionTween(obj);
    DoScaleTween(obj);
    DoRotationTween(obj);
}

void Tweens::PerformOnHideTweens(engine::GameObject& obj, const tween::Action& callBack) {
    StopHideTweens();
    // Each enabled End… tween leaves its handle in m_handler.
    EndDoPositionTween(obj, callBack);
    // The flag is tested again because a disabled End… tween returns without touching m_handler,
    // which would still hold an earlier tween's handle.
    if (IsPosition) m_hiding[0] = m_handler;
    EndDoScaleTween(obj, callBack);
    if (IsScale) m_hiding[1] = m_handler;
    EndDoRotationTween(obj, callBack);
    if (IsRotation) m_hiding[2] = m_handler;
}

bool Tweens::StopHideTweens() {
    bool stopped = false;
    for (tween::TweenHandle& h : m_hiding) {
        // Read before stop(), which ends the tween. The short circuit skips only this query; every
        // handle is still stopped and cleared.
        stopped = stopped || h.active();
        h.stop();
        h = {};
    }
    return stopped;
}

void Tweens::PlaceAtShowTargets(engine::GameObject& obj) const {
    if (IsPosition) obj.transform().set_position(on_screen(obj, sPosition.To));
    if (IsScale) obj.transform().set_local_scale(sScale.To);
    if (IsRotation) obj.transform().set_euler_angles(sRotation.To);
}

} // namespace game
