#pragma once
// A gun: what it fires, how fast, how it zooms. The gun handler fires it; the gun fires from
// the world point under the screen centre along the view, with a little spread and recoil,
// then cycles its bolt, and reloads when the magazine is empty.
//
// Zoom: `zoom_fov_levels` lists fields of view; the last entry is the unzoomed view. While
// zooming, the view camera's field of view closes one tenth of the gap to the entry at the
// zoom index each frame; otherwise it returns to the field of view it had when the gun
// started. The gun also sets the look multipliers every frame: its sensitivity unzoomed, and
// sensitivity × 0.016 × the current field of view zoomed, so high magnification turns slower.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_template.hpp"
#include "engine/render/camera.hpp"

namespace shooting {

class Bullet;
class LookController;

class Gun : public engine::Component {
public:
    std::string_view type_name() const override { return "Gun"; }

    int damage = 10;
    int hit_force = 3000;
    float fire_interval = 0.2f;   // game seconds between shots at least
    int magazine_size = 5;
    float reload_time = 2.5f;     // game seconds
    float bolt_time = 0.8f;       // game seconds to cycle the bolt after a shot
    float spread = 0.02f;         // degrees, the widest deviation from the aim
    float muzzle_speed = 800.f;   // units per second
    std::shared_ptr<const engine::ObjectTemplate> bullet_template;
    float look_sensitivity = 1.f;
    std::vector<float> zoom_fov_levels{30.f, 20.f, 15.f, 60.f};
    float recoil = 2.5f;          // degrees the view kicks up
    float sway = 0.15f;           // degrees of sway while zoomed, at the unzoomed field of view
    std::shared_ptr<const engine::AudioClip> fire_sound;
    std::shared_ptr<const engine::AudioClip> bolt_sound;
    std::shared_ptr<const engine::AudioClip> reload_sound;
    engine::Ref<engine::GameObject> muzzle_flash;
    float flash_seconds = 0.06f;  // real seconds
    engine::Ref<engine::Camera> view_camera; // default: the main camera

    // Ready: active, its fire interval passed, not cycling or reloading, a cartridge loaded.
    bool is_ready() const;
    // Fires along `aim` (from the screen centre); the bullet, or null when not ready.
    Bullet* fire(const engine::Ray& aim, const glm::vec3& wind);

    // Zoom state, changed by the gun handler's zoom toggle.
    int zoom_index() const noexcept { return zoom_index_; }
    bool zooming() const noexcept { return zooming_; }
    // Sets the index; zooming for every entry but the last (or an index out of range).
    bool set_zoom_index(int index);
    float start_fov() const noexcept { return start_fov_; }
    float target_fov() const;

    int ammo() const noexcept { return ammo_; }
    bool reloading() const;
    bool cycling() const;
    int shots_fired() const noexcept { return shots_; }

    engine::Camera* view() const;

    void on_created() override;
    void on_first_run() override;
    void on_frame() override;

private:
    LookController* look() const;

    double last_shot_ = -1e9, cycle_until_ = 0, reload_until_ = 0, flash_until_ = 0;
    int ammo_ = 0, shots_ = 0;
    int zoom_index_ = -1;
    bool zooming_ = false, fov_captured_ = false, reload_pending_ = false;
    float start_fov_ = 60.f;
};

} // namespace shooting
