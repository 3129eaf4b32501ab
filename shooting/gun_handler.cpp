/*
 * Keeps one gun of the rig active and passes fire and zoom requests to it. A shot takes its aim
 * from the gun's camera and its wind from the rig, and the resulting bullet goes to the action
 * camera before the game's callback. Everything hangs on one index, which is -1 until a gun is
 * selected; until then fire and zoom do nothing.
 */
#include "shooting/gun_handler.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/bullet.hpp"
#include "shooting/gun.hpp"
#include "shooting/sniper_manager.hpp"

namespace shooting {

void GunHandler::on_first_run() {
    // A gun selected before the first run stays; start_gun counts only when none was.
    if (current_ < 0) select_gun(start_gun);
}

Gun* GunHandler::current_gun() const {
    if (current_ < 0 || current_ >= int(guns.size())) return nullptr;
    return guns[std::size_t(current_)].get();
}

void GunHandler::select_gun(int number) {
    if (guns.empty()) return;
    if (number < 1 || number > int(guns.size())) {
        engine::log::warning("GunHandler on " + game_object().path() + ": there is no gun " + std::to_string(number) +
                             " of " + std::to_string(guns.size()) + "; carrying gun 1");
        number = 1;
    }
    current_ = number - 1;
    for (std::size_t i = 0; i < guns.size(); ++i)
        if (Gun* g = guns[i].get()) g->game_object().set_active(int(i) == current_);
}

Bullet* GunHandler::fire() {
    Gun* gun = current_gun();
    if (!gun || !gun->is_ready()) return nullptr;
    engine::Camera* cam = gun->view();
    engine::Ray aim;
    if (cam) {
        aim = cam->viewport_point_to_ray({0.5f, 0.5f});
    } else {
        aim.origin = gun->transform().position();
        aim.direction = gun->transform().forward();
    }
    glm::vec3 wind{0.f};
    if (auto* sniper = game_object().get_component_in_parent<SniperManager>()) wind = sniper->wind();
    Bullet* bullet = gun->fire(aim, wind);
    if (!bullet) return nullptr;
    ActionCamera* action = dynamic_cast<ActionCamera*>(action_camera_component.get());
    // The cast gives null for an unset reference and for a component of another type; both lead to
    // a search whose result is kept for later shots.
    if (!action) {
        action = world().find_first<ActionCamera>();
        action_camera_component = action;
    }
    if (action) action->get_presets(*bullet);
    if (on_fired) on_fired(*bullet);
    return bullet;
}

void GunHandler::zoom_toggle(int index) {
    Gun* gun = current_gun();
    if (!gun) return;
    const bool zooming = gun->set_zoom_index(index);
    if (on_zoom_changed) on_zoom_changed(zooming);
}

} // namespace shooting
