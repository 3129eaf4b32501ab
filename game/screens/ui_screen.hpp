#pragma once
// Base of every full-screen page: found by its name, optionally animated, optionally freezing
// time while it is up, and carrying the buttons that leave a page of the gameplay scene.

#include "engine/core/component.hpp"
#include "game/screens/screen_name.hpp"
#include "game/screens/tween_behaviour.hpp"

namespace game {

class UIScreen : public engine::Component {
public:
    SCREEN_NAME Name = SCREEN_NAME::MAIN_MENU;
    ITweenBehaviour* tweenBehaviour = nullptr; // on the same object, so it lives as long
    bool isTimeScaleSetZero = false;

    void on_created() override;
    // The show handling: runs each time the screen's object is enabled. Screens that extend
    // it call this first.
    void on_enabled() override;

    void HideScreen();
    virtual void OnMenuButton();
    virtual void OnRestartButton();
    virtual void OnResumeButton();
};

} // namespace game
