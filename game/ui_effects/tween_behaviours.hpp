/*
 * Each component starts its tween on its first run when startOnAwake is set, or when StartTween is
 * called. The steps come back through UpdateToValue or UpdateToColor, and completion sends
 * callBackMessageName to callBackTargetObject; an empty name or absent target sends nothing.
 * tweenBehaviour holds the tween begun last, and destroyAutomatically uses that handle to stop it
 * after destructionTime seconds, leaving the component and its object in place.
 */
#pragma once
// Components that hand a value tween to the tween package and write each step into their
// object: BasicTween (a scene object's transform), BasicTweenUI (a canvas element's rectangle)
// and ColorTweenUI (an image's colour). Nothing of the game calls them; scenes place them.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "tween/ease.hpp"
#include "tween/tween_handle.hpp"

namespace game {

using EaseCurve = tween::EaseCurve;
using TweenLoop = tween::TweenLoop;

class BasicTween : public engine::Component {
public:
    enum class TWEEN_TYPE : std::int32_t { TRANSLATE = 0, ROTATE = 1, SCALE = 2 };

    TWEEN_TYPE tweenType = TWEEN_TYPE::TRANSLATE;
    glm::vec3 toValue{0, 0, 0};
    glm::vec3 fromValue{0, 0, 0};
    EaseCurve easeType = EaseCurve::linear;
    TweenLoop loopType = TweenLoop::none;
    // Chooses local or world space for TRANSLATE and ROTATE; SCALE writes the local scale either
    // way.
    bool isLocal = false;
    float tweeningTime = 0.5f;
    std::string callBackMessageName;
    engine::Ref<engine::GameObject> callBackTargetObject;
    bool startOnAwake = true;
    bool destroyAutomatically = false;
    float destructionTime = 5;
    tween::TweenHandle tweenBehaviour;

    void StartTween();
    void UpdateToValue(glm::vec3 newValue);
    void StartTween_CallBack();
    void AutomaticallyDestroy();

    void on_first_run() override;

private:
    engine::Routine destroy_later();
};

class BasicTweenUI : public engine::Component {
public:
    enum class TWEEN_TYPE : std::int32_t { TRANSLATE = 0, ROTATE = 1, SCALE = 2 };

    TWEEN_TYPE tweenType = TWEEN_TYPE::TRANSLATE;
    glm::vec3 toValue{0, 0, 0};
    glm::vec3 fromValue{0, 0, 0};
    EaseCurve easeType = EaseCurve::linear;
    TweenLoop loopType = TweenLoop::none;
    // For TRANSLATE on a rectangle transform, true writes x and y as the anchored position and
    // drops z; on a plain transform the present local z is kept.
    bool isLocal = false;
    float tweeningTime = 0.5f;
    std::string callBackMessageName;
    engine::Ref<engine::GameObject> callBackTargetObject;
    bool startOnAwake = true;
    // Seconds the automatic start waits; a direct StartTween call ignores it. Removal counts from
    // the start of the tween, so a delay of 2 with destructionTime 5 stops it 7 seconds after the
    // first run.
    float delay = 0;
    bool destroyAutomatically = false;
    float destructionTime = 5;
    tween::TweenHandle tweenBehaviour;

    void StartTween();
    void UpdateToValue(glm::vec3 newValue);
    void Tween_CallBack();

    void on_first_run() override;

private:
    engine::Routine start_later();
    engine::Routine destroy_later();
};

class ColorTweenUI : public engine::Component {
public:
    engine::Color toValue = engine::Color::white();
    engine::Color fromValue = engine::Color::white();
    EaseCurve easeType = EaseCurve::linear;
    TweenLoop loopType = TweenLoop::none;
    float tweeningTime = 0.5f;
    std::string callBackMessageName;
    engine::Ref<engine::GameObject> callBackTargetObject;
    bool startOnAwake = true;
    bool destroyAutomatically = false;
    float destructionTime = 5;
    tween::TweenHandle tweenBehaviour;

    void StartTween();
    void UpdateToColor(engine::Color newColor);
    void Tween_CallBack();

    void on_first_run() override;
};

} // namespace game
