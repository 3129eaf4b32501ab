#pragma once
// Holds the rig's guns and the current one: fire, zoom toggle, and the choice of gun by number
// (1 for the first) when the scene starts. The game puts its scope-overlay rule into the zoom
// toggle through `on_zoom_changed`.

#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace shooting {

class Bullet;
class Gun;

class GunHandler : public engine::Component {
public:
    std::string_view type_name() const override { return "GunHandler"; }

    std::vector<engine::Ref<Gun>> guns;
    int start_gun = 1; // chosen when the scene starts; the game may set it before then
    engine::Ref<engine::Component> action_camera_component; // an ActionCamera, found when unset

    // The game's rule, run by every zoom toggle with the new zooming flag.
    std::function<void(bool zooming)> on_zoom_changed;
    // Run for every bullet fire() sends off, once it is on its way (the action camera told).
    std::function<void(Bullet& bullet)> on_fired;

    Gun* current_gun() const;
    int current_gun_number() const noexcept { return current_ + 1; }
    // Activates gun `number` and deactivates the others; out of range keeps the first, with a
    // warning.
    void select_gun(int number);

    // Fires the current gun if it is ready; otherwise nothing happens.
    Bullet* fire();
    // Sets the current gun's zoom index; zooming for every index but the last entry.
    void zoom_toggle(int index);

    void on_first_run() override;

private:
    int current_ = -1;
};

} // namespace shooting
