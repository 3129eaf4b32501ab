#pragma once
// Slides, turns or scales a screen's rectangle in when shown and out when hidden.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "game/screens/tween_behaviour.hpp"
#include "tween/ease.hpp"

namespace game {

enum class t_TYPE : std::int32_t { TRANSLATE = 0, ROTATE = 1, SCALE = 2 };

class t_BasicAlgo : public engine::Component, public ITweenBehaviour {
public:
    t_TYPE tweenType = t_TYPE::TRANSLATE;
    glm::vec3 toValue{0, 0, 0};
    glm::vec3 fromValue{-2500, 0, 0};
    glm::vec3 hideValue{2500, 0, 0};
    tween::EaseCurve easeType = tween::EaseCurve::linear;
    float time = 0.5f;

    void Show() override;
    void Hide() override;
    void CallBack_Show() override;
    void CallBack_Hide() override;
    void UpdateToValue(glm::vec3 newValue);
};

} // namespace game
