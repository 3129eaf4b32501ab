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

// What BasicTween and BasicTweenUI share: a 3-vector tween from fromValue to toValue whose
// every step goes into the object's position, rotation or scale, a message sent to
// callBackTargetObject when it completes, and its removal destructionTime after it starts.
class VectorTweenBehaviour : public engine::Component {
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

protected:
    // on_canvas: a local move sets a rectangle's anchored position, keeping its depth.
    explicit VectorTweenBehaviour(bool on_canvas) : on_canvas_(on_canvas) {}

    void start_tween();
    void write(glm::vec3 value);
    void send_completion() const;
    void stop_tween();
    engine::Routine stop_after_destruction_time();

private:
    bool on_canvas_;
};

// A scene object's transform.
class BasicTween : public VectorTweenBehaviour {
public:
    BasicTween() : VectorTweenBehaviour(false) {}

    void StartTween() { start_tween(); }
    void UpdateToValue(glm::vec3 newValue) { write(newValue); }
    void StartTween_CallBack() { send_completion(); }
    void AutomaticallyDestroy() { stop_tween(); }

    void on_first_run() override;
};

// A canvas element's rectangle, after a delay.
class BasicTweenUI : public VectorTweenBehaviour {
public:
    BasicTweenUI() : VectorTweenBehaviour(true) {}

    float delay = 0;

    void StartTween() { start_tween(); }
    void UpdateToValue(glm::vec3 newValue) { write(newValue); }
    void Tween_CallBack() { send_completion(); }

    void on_first_run() override;

private:
    engine::Routine start_later();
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
