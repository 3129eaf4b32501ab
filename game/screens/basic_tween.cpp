#include "game/screens/basic_tween.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/screens/ui_screen.hpp"
#include "tween/tween.hpp"

namespace game {

// The value tweens belong to the object, which may outlive this component: the callbacks hold
// a weak reference and do nothing once it is gone.
void t_BasicAlgo::Show() {
    engine::Ref<t_BasicAlgo> self(this);
    tween::value(game_object(), fromValue, toValue, time)
        .set_ease(easeType)
        .set_on_step([self](const glm::vec3& v) {
            if (t_BasicAlgo* t = self.get()) t->UpdateToValue(v);
        })
        .set_on_complete([self] {
            if (t_BasicAlgo* t = self.get()) t->CallBack_Show();
        });
}

void t_BasicAlgo::Hide() {
    engine::Ref<t_BasicAlgo> self(this);
    // No ease given: the package's default.
    tween::value(game_object(), toValue, hideValue, time)
        .set_on_step([self](const glm::vec3& v) {
            if (t_BasicAlgo* t = self.get()) t->UpdateToValue(v);
        })
        .set_on_complete([self] {
            if (t_BasicAlgo* t = self.get()) t->CallBack_Hide();
        });
}

void t_BasicAlgo::CallBack_Show() {
    // A screen left in this very frame (continue, restart, menu, resume) keeps the time
    // scale its handler set.
    if (auto* screen = get_component<UIScreen>(); screen && screen->isTimeScaleSetZero && screen->still_shown())
        engine::time().set_time_scale(0);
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
