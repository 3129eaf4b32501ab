#pragma once
// Base of every full-screen page: found by its name, optionally animated, optionally freezing
// time while it is up, and carrying the buttons that leave a page of the gameplay scene.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "game/core/screen_name.hpp"
#include "game/screens/tween_behaviour.hpp"

namespace game {

class UIScreen : public engine::Component {
public:
    SCREEN_NAME Name = SCREEN_NAME::MAIN_MENU;
    // The component on the same object that animates the screen; a weak reference, so a
    // removed animation reads as none instead of dangling.
    engine::Ref<engine::Component> tweenBehaviour;
    bool isTimeScaleSetZero = false;

    ITweenBehaviour* tween_behaviour() const;
    // Still the page the player is on: active, the current screen of the scene's manager and
    // no scene switch asked for. A screen being left must not freeze time when its show
    // animation ends in the frame it is left.
    bool still_shown() const;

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
