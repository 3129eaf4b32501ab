#pragma once
// A target of the weapon system's explosions and impacts (a vehicle to protect): its health is
// a slider, and its destruction ends the game.

#include <cstdint>
#include <memory>

#include "engine/audio/audio_system.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_template.hpp"
#include "engine/ui/slider.hpp"
#include "shooting/damage_objects.hpp"

namespace game {

class DamageManager1 : public engine::Component, public shooting::WeaponTarget {
public:
    std::string_view type_name() const override { return "DamageManager1"; }

    engine::ClipList HitSound;
    std::shared_ptr<const engine::ObjectTemplate> Effect;
    std::int32_t HP = 100;
    engine::Ref<engine::Slider> Health;
    std::int32_t Score = 10;
    float distancedamage = 0;
    engine::Ref<engine::GameObject> CarToOff;
    bool check = false;

    void on_first_run() override { check = true; }

    void ApplyDamage(int damage);
    void ApplyDamage1(int damage);
    void Dead();

    void apply_explosion_damage(int damage) override { ApplyDamage(damage); }
    void apply_impact_damage(int damage) override { ApplyDamage1(damage); }

private:
    // The sound and the health; true when the slider now reads exactly 0.
    bool take(int damage);
};

} // namespace game
