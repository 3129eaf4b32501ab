#pragma once
// A widget's show and hide tweens: movement (in fractions of the screen), rotation and scale,
// each switched on by its flag. A template gives its widget the record through WidgetTween.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "tween/ease.hpp"
#include "tween/small_function.hpp"
#include "tween/tween_handle.hpp"

namespace game {

using TweenEase = tween::TweenEase;

struct Vec3Tween {
    float Time = 0;
    glm::vec3 To{0};
    glm::vec3 From{0};
};

struct Tweens {
    Vec3Tween sPosition;
    Vec3Tween sRotation;
    Vec3Tween sScale;
    glm::vec3 ePosition{0};
    glm::vec3 eRotation{0};
    glm::vec3 eScale{0};
    bool IsPosition = false;
    bool IsScale = false;
    bool IsRotation = false;
    TweenEase TweenType = TweenEase::easeOutBounce;
    // The hide tween started last for this record; not saved.
    tween::TweenHandle m_handler;
    // Every hide tween of the last PerformOnHideTweens, so a new showing can stop them; not saved.
    tween::TweenHandle m_hiding[3];

    // Show: jump to From, tween to To. Hide: from where the object is to the e… target.
    // OnTweenEnd, when given, is the tween's completion action; OnTweenStart is not used.
    void DoPositionTween(engine::GameObject& obj, tween::Action OnTweenEnd = {}, tween::Action OnTweenStart = {});
    void EndDoPositionTween(engine::GameObject& obj, tween::Action OnTweenEnd = {}, tween::Action OnTweenStart = {});
    void DoScaleTween(engine::GameObject& obj, tween::Action OnTweenEnd = {}, tween::Action OnTweenStart = {});
    // Always eases in with a back swing, whatever TweenType says.
    void EndDoScaleTween(engine::GameObject& obj, tween::Action OnTweenEnd = {}, tween::Action OnTweenStart = {});
    void DoRotationTween(engine::GameObject& obj, tween::Action OnTweenEnd = {}, tween::Action OnTweenStart = {});
    void EndDoRotationTween(engine::GameObject& obj, tween::Action OnTweenEnd = {}, tween::Action OnTweenStart = {});

    tween::TweenHandle GetTweenHandler() const { return m_handler; }
    bool any_enabled() const noexcept { return IsPosition || IsScale || IsRotation; }

    void PerformOnShowTweens(engine::GameObject& obj);
    // callBack runs once per enabled hide tween, as each ends.
    void PerformOnHideTweens(engine::GameObject& obj, const tween::Action& callBack);
    // Ends the hide tweens still running, without their completion actions; true when one was.
    bool StopHideTweens();
    // Puts the object where its show tweens end (each enabled one's To), at once.
    void PlaceAtShowTargets(engine::GameObject& obj) const;
};

class WidgetTween : public engine::Component {
public:
    Tweens TweenData;
};

} // namespace game
