/*
 * Fills the engine's type registry with the weapon kit's components, pairing text names with
 * members so that scene files can set them. The strings are therefore a stored format: a member
 * can be renamed in code, but a changed string no longer matches existing scenes. Members that
 * hold running state, such as the look vector or the pad's pressed flag, are left out, and a new
 * setting needs its own entry here before a scene can name it.
 */
#include "shooting/shooting_types.hpp"

#include "engine/content/type_registry.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/bullet.hpp"
#include "shooting/bullet_follow_preset.hpp"
#include "shooting/damage_objects.hpp"
#include "shooting/gun.hpp"
#include "shooting/gun_handler.hpp"
#include "shooting/hit_receiver.hpp"
#include "shooting/look_controller.hpp"
#include "shooting/score_counter.hpp"
#include "shooting/sniper_manager.hpp"
#include "shooting/touch_pad.hpp"

namespace shooting {

void register_shooting_types(engine::TypeRegistry& r) {
    // Gun stands for the whole set: once that name is found, nothing below runs. Registering a
    // type under this name elsewhere first would therefore leave the others unregistered.
    if (r.find("Gun")) return;
    r.add<Bullet>("Bullet")
        .field("damage", &Bullet::damage)
        .field("hit_force", &Bullet::hit_force)
        .field("lifetime", &Bullet::lifetime)
        .field("gravity_scale", &Bullet::gravity_scale)
        .field("look_ahead_distance", &Bullet::look_ahead_distance)
        .field("hit_mask", &Bullet::hit_mask)
        .field("impact_effect", &Bullet::impact_effect)
        .field("impact_lifetime", &Bullet::impact_lifetime);
    // Registered so the game's receivers take its fields with base<HitReceiver>().
    r.add<HitReceiver>("HitReceiver")
        .field("RootObject", &HitReceiver::RootObject)
        .field("DecalEffect", &HitReceiver::DecalEffect)
        .field("DecalLifetime", &HitReceiver::DecalLifetime)
        .field("Sounds", &HitReceiver::Sounds)
        .field("SoundMinDistance", &HitReceiver::SoundMinDistance)
        .field("SoundMaxDistance", &HitReceiver::SoundMaxDistance)
        .field("SoundRolloff", &HitReceiver::SoundRolloff);
    // The order of zoom_fov_levels matters, because its last entry is the unzoomed view: with 30,
    // 20, 15, 60 the indices 0 to 2 zoom and 3 does not. flash_seconds counts real time, while the
    // fire, reload and bolt times count game time.
    r.add<Gun>("Gun")
        .field("damage", &Gun::damage)
        .field("hit_force", &Gun::hit_force)
        .field("fire_interval", &Gun::fire_interval)
        .field("magazine_size", &Gun::magazine_size)
        .field("reload_time", &Gun::reload_time)
        .field("bolt_time", &Gun::bolt_time)
        .field("spread", &Gun::spread)
        .field("muzzle_speed", &Gun::muzzle_speed)
        .field("bullet_template", &Gun::bullet_template)
        .field("look_sensitivity", &Gun::look_sensitivity)
        .field("zoom_fov_levels", &Gun::zoom_fov_levels)
        .field("recoil", &Gun::recoil)
        .field("sway", &Gun::sway)
        .field("fire_sound", &Gun::fire_sound)
        .field("bolt_sound", &Gun::bolt_sound)
        .field("reload_sound", &Gun::reload_sound)
        .field("muzzle_flash", &Gun::muzzle_flash)
        .field("flash_seconds", &Gun::flash_seconds)
        .field("view_camera", &Gun::view_camera);
    // start_gun counts from 1. The two handlers are registered by name, and zoom_toggle takes the
    // zoom index as its argument. The action camera reference has no entry, so fire() looks one up
    // in the world when code has not set it.
    r.add<GunHandler>("GunHandler")
        .field("guns", &GunHandler::guns)
        .field("start_gun", &GunHandler::start_gun)
        .handler("fire", &GunHandler::fire)
        .handler("zoom_toggle", &GunHandler::zoom_toggle);
    // No fields: the wind source is looked up while the game runs.
    r.add<SniperManager>("SniperManager");
    // pitch_min must not exceed pitch_max, since both go to std::clamp, which requires that order.
    // recoil_settle is an exponential rate per second: at 6, a kick of 2.5 degrees is down to
    // about 1.4 after 0.1 seconds.
    r.add<LookController>("LookController")
        .field("pitch_min", &LookController::pitch_min)
        .field("pitch_max", &LookController::pitch_max)
        .field("recoil_settle", &LookController::recoil_settle)
        .field("view", &LookController::view);
    // Scenes store anchor as the enum's number, so reordering TouchPadAnchor would move the pads
    // of existing scenes.
    r.add<TouchPad>("TouchPad")
        .field("anchor", &TouchPad::anchor)
        .field("area", &TouchPad::area)
        .field("background", &TouchPad::background)
        .field("knob", &TouchPad::knob);
    r.add<ActionCamera>("ActionCamera")
        .field("presets", &ActionCamera::presets)
        .field("other_time_system", &ActionCamera::other_time_system)
        .field("fov_ease", &ActionCamera::fov_ease)
        .field("avoid_clearance", &ActionCamera::avoid_clearance)
        .field("subject_share", &ActionCamera::subject_share)
        .field("ahead_share", &ActionCamera::ahead_share)
        .field("widest_fov", &ActionCamera::widest_fov)
        .field("min_reach_share", &ActionCamera::min_reach_share);
    r.add<BulletFollowPreset>("BulletFollowPreset")
        .field("ZoomMulti", &BulletFollowPreset::ZoomMulti)
        .field("shoot_fov", &BulletFollowPreset::shoot_fov)
        .field("slow_scale", &BulletFollowPreset::slow_scale)
        .field("slow_hold", &BulletFollowPreset::slow_hold)
        .field("follow_seconds", &BulletFollowPreset::follow_seconds)
        .field("near_seconds", &BulletFollowPreset::near_seconds)
        .field("near_scale", &BulletFollowPreset::near_scale)
        .field("near_hold", &BulletFollowPreset::near_hold)
        .field("hit_scale", &BulletFollowPreset::hit_scale)
        .field("hit_hold", &BulletFollowPreset::hit_hold)
        .field("reset_delay", &BulletFollowPreset::reset_delay)
        .field("reset_fov", &BulletFollowPreset::reset_fov);
    // The total and the distances are running state and have no entries.
    r.add<ScoreCounter>("ScoreCounter").field("label", &ScoreCounter::label).field("show_seconds", &ScoreCounter::show_seconds);
    r.add<ExplosiveDamage>("ExplosiveDamage")
        .field("damage", &ExplosiveDamage::damage)
        .field("radius", &ExplosiveDamage::radius)
        .field("explode_on_start", &ExplosiveDamage::explode_on_start)
        .field("effect", &ExplosiveDamage::effect)
        .field("lifetime", &ExplosiveDamage::lifetime);
    r.add<ImpactDamage>("ImpactDamage")
        .field("damage", &ImpactDamage::damage)
        .field("destroy_on_impact", &ImpactDamage::destroy_on_impact);
}

} // namespace shooting
