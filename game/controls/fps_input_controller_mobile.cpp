#include "game/controls/fps_input_controller_mobile.hpp"

#include <cfenv>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/controls/gameplay_ui.hpp"
#include "game/core/game_manager.hpp"
#include "game/screens/ui_manager.hpp"
#include "shooting/gun.hpp"

namespace game {

int zoom_index_for(float v) {
    // nearbyint rounds halves to even under the default rounding mode.
    return int(std::nearbyint(double(v)));
}

// The cast drops the fraction: -1 gives "1x", 0 gives "2x", 1 gives "3x".
std::string zoom_label_for(float v) { return std::to_string(int(v) + 2) + "x"; }

void FPSInputControllerMobile::on_created() {
    FPSmotor = get_component<shooting::LookController>();
    gunHandler = get_component<shooting::GunHandler>();
    if (shooting::GunHandler* handler = gunHandler.get()) {
        // The gun bought and equipped in the shop is the one carried into the level.
        if (GameManager* gm = GameManager::m_instance.get()) handler->start_gun = gm->selectedGun;
        // The scope overlay follows the zoom.
        handler->on_zoom_changed = [](bool zooming) {
            if (UIManager* ui = GameManager::UI.get())
                if (auto* overlay = ui->GetUI<GamePlayUI>(SCREEN_NAME::GAME_PLAY))
                    if (engine::GameObject* sign = overlay->ZoomFocusSign.get()) sign->set_active(zooming);
            engine::log::info(zooming ? "True" : "False");
        };
    }
}

void FPSInputControllerMobile::on_first_run() {
    world().time().set_target_frame_rate(60);
    if (shooting::TouchPad* pad = touchAim.get()) {
        const glm::vec2 screen = world().system<engine::UiSystem>().screen_size();
        pad->anchor = shooting::TouchPadAnchor::top_left;
        pad->area = {0.f, 0.f, 0.6f * screen.x, screen.y};
    }
    // The slider's steps are the carried gun's zoom list: from -1 (no zoom) up to the strongest
    // entry, the one before the unzoomed last; it starts unzoomed.
    shooting::GunHandler* handler = gunHandler.get();
    engine::Slider* slider = zoomSlider.get();
    if (!handler || !slider) return;
    // The zoom list below belongs to the current gun, so one has to be selected first.
    if (!handler->current_gun()) handler->select_gun(handler->start_gun);
    if (shooting::Gun* gun = handler->current_gun(); gun && !gun->zoom_fov_levels.empty()) {
        slider->set_min_value(-1.f);
        // A list of 4 entries gives the range -1 to 2: indices 0 to 2 are zoom levels, index 3 is
        // the unzoomed entry and stays out of reach.
        slider->set_max_value(float(gun->zoom_fov_levels.size()) - 2.f);
        slider->set_value(slider->min_value());
        // Called directly so that the gun and the label match the starting value, whose label is
        // "1x".
        SetZoom();
    }
}

void FPSInputControllerMobile::on_frame() {
    shooting::LookController* motor = FPSmotor.get();
    if (!motor) return;
    glm::vec2 drag{0.f};
    if (shooting::TouchPad* pad = touchAim.get()) drag = pad->drag_vector(true);
    // The vertical drag changes sign between the pad and the look input; TouchSensMult scales both
    // axes.
    motor->look = glm::vec2(drag.x, -drag.y) * TouchSensMult;
    motor->jump_input = world().system<engine::Input>().button("Jump");
}

void FPSInputControllerMobile::on_gui() {
    if (!looked_for_camera_) {
        looked_for_camera_ = true;
        action_camera_ = world().find_first<shooting::ActionCamera>();
    }
    // Only the ring is left out: the pad's area and its knob's easing back keep up all the same.
    if (shooting::TouchPad* pad = touchAim.get()) pad->draw(ring_shown());
}

bool FPSInputControllerMobile::ring_shown() const {
    // The bullet camera has the view; the player is not looking through the rifle then.
    if (shooting::ActionCamera* camera = action_camera_.get(); camera && camera->in_action()) return false;
    // A mouse looks, no finger: there is no thumb to show the sweep of.
    if (world().system<engine::Input>().pointer_captured()) return false;
    // Through the scope the dark surround is the scope's, not a place for the ring.
    if (shooting::GunHandler* handler = gunHandler.get())
        if (shooting::Gun* gun = handler->current_gun(); gun && gun->zooming()) return false;
    return true;
}

void FPSInputControllerMobile::DrawTouch() {
    if (shooting::TouchPad* pad = touchAim.get()) pad->draw();
}

// Needs zoomSlider to be set: it is dereferenced without a check, unlike the gun handler. The zoom
// changes before the label is looked up, so a missing label throws with the new zoom already
// applied.
void FPSInputControllerMobile::SetZoom() {
    engine::Slider& slider = *zoomSlider;
    const float value = slider.value();
    if (shooting::GunHandler* handler = gunHandler.get()) handler->zoom_toggle(zoom_index_for(value));
    engine::Transform* area = slider.transform().find("Handle Slide Area");
    if (!area || area->child_count() < 1 || area->child(0).child_count() < 1)
        throw std::runtime_error(slider.game_object().path() +
                                 " needs a child \"Handle Slide Area\" whose first child has a label as its first child");
    engine::Text* label = area->child(0).child(0).game_object().get_component<engine::Text>();
    if (!label) throw std::runtime_error(area->child(0).child(0).game_object().path() + " has no Text for the zoom label");
    label->set_text(zoom_label_for(value));
}

void FPSInputControllerMobile::OnShootButton() {
    if (shooting::GunHandler* handler = gunHandler.get()) handler->fire();
}

// The raw slider value, not the magnification on the label: -1 is unzoomed and 0 is the first zoom
// level. Without a slider it is 0 as well.
float FPSInputControllerMobile::ZoomFactor() const {
    engine::Slider* s = zoomSlider.get();
    return s ? s->value() : 0.f;
}

} // namespace game
