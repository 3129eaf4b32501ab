/*
 * Binds the overlay's parts out of the scene, keeps the counter in step with the current level and
 * turns a pause press into a change of status. on_created must run first, as it fills the
 * references that the other code reads; on_first_run then writes the first count. Nothing is
 * counted here: ShowEnemiesLeft reads the level's numbers anew at each call, so it has to be
 * called again whenever they change.
 */
#include "game/controls/gameplay_ui.hpp"

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/timer.hpp"
#include "game/screens/ui_manager.hpp"

namespace game {

std::string enemies_left_text(int remaining, int total) { return std::to_string(remaining) + " / " + std::to_string(total); }

void GamePlayUI::on_created() {
    UIScreen::on_created();
    engine::Transform& t = transform();
    const std::string where = game_object().path();
    // Checked before child(0) and child(1) are taken, so a wrongly built scene stops here with the
    // object's path in the message.
    if (t.child_count() < 2) throw std::runtime_error(where + " needs at least two children (bullet effect, scope overlay)");
    BulletEffect = &t.child(0).game_object();
    ZoomFocusSign = &t.child(1).game_object();
    engine::Transform* slider = t.find("ZoomingSlider");
    engine::Transform* frame = t.find("EnemiesCountFrame");
    if (!slider || !frame || frame->child_count() < 1)
        throw std::runtime_error(where + " needs a child \"ZoomingSlider\" and a child \"EnemiesCountFrame\" with a label");
    ZoomSlider = slider->game_object().get_component<engine::Slider>();
    EnemiesUI = frame->child(0).game_object().get_component<engine::Text>();
}

void GamePlayUI::on_first_run() { ShowEnemiesLeft(); }

void GamePlayUI::ShowEnemiesLeft() {
    GameController* controller = GameManager::CONTROLLER.get();
    engine::Text* label = EnemiesUI.get();
    if (!controller || !label) return;
    // Free roaming has no level to count: the counter and its frame go.
    if (GameManager::Instance().GameMode != GAME_MODE::LEVELS) {
        // on_created took the label as the frame's first child, so its parent is the frame.
        if (engine::Transform* frame = label->transform().parent()) frame->game_object().set_active(false);
        return;
    }
    Level& level = controller->CurrentLevel();
    label->set_text(enemies_left_text(level.RemainingEnemies(), level.TotalEnemies()));
}

void GamePlayUI::OnPauseButton() {
    GameManager& gm = GameManager::Instance();
    // A press in any other status, such as a second one while already paused, ends here before the
    // sound and the screen.
    if (gm.gameStatus != GAME_STATUS::GAME_PLAY) return;
    GameManager::TIMER->IsPause = true;
    gm.PlayButtonSound();
    gm.gameStatus = GAME_STATUS::PAUSE;
    GameManager::UI->Show(SCREEN_NAME::PAUSE);
}

} // namespace game
