/*
 * Installs its rules as callbacks on the ActionCamera of its own object, once, in on_created;
 * after that the camera drives everything. The callbacks capture nothing and look up the managers
 * and the overlay each time they run, so a missing one means a default or a skipped step. Only
 * presets already in the camera's list at that moment get the scope hooks.
 */
#include "game/controls/action_camera_rules.hpp"

#include "engine/core/game_object.hpp"
#include "game/controls/gameplay_ui.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/screens/ui_manager.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/bullet_follow_preset.hpp"

namespace game {

namespace {
GamePlayUI* overlay() {
    UIManager* ui = GameManager::UI.get();
    return ui ? ui->GetUI<GamePlayUI>(SCREEN_NAME::GAME_PLAY) : nullptr;
}
void show_scope(bool on) {
    if (GamePlayUI* o = overlay())
        if (engine::GameObject* sign = o->ZoomFocusSign.get()) sign->set_active(on);
}
} // namespace

// 5 left gives 1, while 1 left, and also 0, gives 0.
int preset_for_animals_left(int remaining) { return remaining > 1 ? 1 : 0; }

void ActionCameraRules::on_created() {
    auto* camera = get_component<shooting::ActionCamera>();
    if (!camera) return;
    camera->choose_preset = [](int) {
        // Free roaming has no last animal: its herd is always more than one.
        int remaining = 2;
        GameController* controller = GameManager::CONTROLLER.get();
        GameManager* gm = GameManager::m_instance.get();
        if (controller && gm && gm->GameMode == GAME_MODE::LEVELS) remaining = controller->CurrentLevel().RemainingEnemies();
        return preset_for_animals_left(remaining);
    };
    for (auto& p : camera->presets) {
        auto* follow = dynamic_cast<shooting::BulletFollowPreset*>(p.get());
        if (!follow) continue;
        follow->on_first_detection = [] { show_scope(false); };
        follow->on_reset = [] {
            GamePlayUI* o = overlay();
            if (!o) return;
            engine::Slider* slider = o->ZoomSlider.get();
            // The slider rests at -1 when unzoomed, so a player who was not scoped gets no overlay
            // back.
            if (slider && slider->value() >= 0) show_scope(true);
        };
    }
}

} // namespace game
