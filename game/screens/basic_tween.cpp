#include "game/screens/basic_tween.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/screens/ui_screen.hpp"
#include "tween/tween.hpp"

namespace game {

void t_BasicAlgo::Show() {
    tween::value(game_object(), fromValue, toValue, time)
        .set_ease(easeType)
        .set_on_step([this](const glm::vec3& v) { UpdateToValue(v); })
        .set_on_complete([this] { CallBack_Show(); });
}

void t_BasicAlgo::Hide() {
    // No ease given: the package's default.
    tween::value(game_object(), toValue, hideValue, time)
        .set_on_step([this](const glm::vec3& v) { UpdateToValue(v); })
        .set_on_complete([this] { CallBack_Hide(); });
}

void t_BasicAlgo::CallBack_Show() {
    if (auto* screen = get_component<UIScreen>(); screen && screen->isTimeScaleSetZero) engine::time().set_time_scale(0);
}

void t_BasicAlgo::CallBack_Hide() { game_object().set_active(false); }

void t_BasicAlgo::UpdateToValue(glm::vec3 v) {
    switch (tweenType) {
    case t_TYPE::TRANSLATE: transform().set_local_position(v); break;
    case t_TYPE::ROTATE: transform().set_local_euler_angles(v); break;
    case t_TYPE::SCALE: transform().set_local_scale(v); break;
    }
}

} // namespace game
