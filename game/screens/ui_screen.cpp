/*
 * Gives pages their common life: enabling one plays its animation or freezes time, hiding it
 * animates or deactivates it, and the buttons resume play or load a scene. Freezing sets the
 * global time scale to 0, so the three buttons set it back to 1.
 */
#include "game/screens/ui_screen.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/timer.hpp"
#include "game/screens/ui_manager.hpp"

namespace game {

// Takes the first component that is an ITweenBehaviour; further ones are ignored.
void UIScreen::on_created() {
    for (const auto& c : game_object().components())
        if (dynamic_cast<ITweenBehaviour*>(c.get())) {
            tweenBehaviour = c.get();
            break;
        }
}

ITweenBehaviour* UIScreen::tween_behaviour() const {
    engine::Component* c = tweenBehaviour.get();
    return c ? dynamic_cast<ITweenBehaviour*>(c) : nullptr;
}

bool UIScreen::still_shown() const {
    if (!game_object().active_in_hierarchy() || engine::world().scenes().switch_pending()) return false;
    UIManager* ui = GameManager::UI.get();
    // With no manager there is no current screen to compare, so an active page counts as shown.
    return !ui || ui->CurrentScreen == Name;
}

void UIScreen::on_enabled() {
    if (ITweenBehaviour* tween = tween_behaviour()) {
        tween->Show(); // the time scale waits for the animation's end
    } else if (isTimeScaleSetZero) {
        engine::time().set_time_scale(0);
        engine::log::info("TimeScale 0");
    }
}

void UIScreen::HideScreen() {
    if (ITweenBehaviour* tween = tween_behaviour())
        tween->Hide();
    else
        game_object().set_active(false);
}

void UIScreen::OnMenuButton() {
    engine::time().set_time_scale(1);
    play_button_sound();
    GameManager::Instance().gameStatus = GAME_STATUS::BEGIN;
    auto& scenes = engine::world().scenes();
    // Goes to the scene one place earlier in the list, for example from index 2 to 1.
    scenes.load(scenes.current_index() - 1);
}

void UIScreen::OnRestartButton() {
    engine::time().set_time_scale(1);
    play_button_sound();
    GameManager::Instance().gameStatus = GAME_STATUS::GAME_PLAY;
    auto& scenes = engine::world().scenes();
    scenes.load(scenes.current_index());
}

void UIScreen::OnResumeButton() {
    // Resuming loads nothing, so the timer has to be released by hand; a scene without one is
    // fine.
    if (auto* timer = GameManager::TIMER.get()) timer->IsPause = false;
    play_button_sound();
    GameManager::Instance().gameStatus = GAME_STATUS::GAME_PLAY;
    engine::time().set_time_scale(1);
    GameManager::UI->Show(SCREEN_NAME::GAME_PLAY);
}

} // namespace game
