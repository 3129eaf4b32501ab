#pragma once
// The weapon system's damage objects: an explosion that damages every target whose collider
// lies within its radius, and an impact that damages the target it strikes. Targets take the
// damage through WeaponTarget, which the game's receivers implement.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/object_template.hpp"

namespace shooting {

class WeaponTarget {
public:
    virtual ~WeaponTarget() = default;
    virtual void apply_explosion_damage(int damage) = 0;
    virtual void apply_impact_damage(int damage) = 0;
};

class ExplosiveDamage : public engine::Component {
public:
    std::string_view type_name() const override { return "ExplosiveDamage"; }

    int damage = 50;
    float radius = 6.f;
    bool explode_on_start = true;
    std::shared_ptr<const engine::ObjectTemplate> effect;
    float lifetime = 3.f; // the explosion object is gone after this many game seconds

    // Each target within the radius is damaged once, however many colliders it has there.
    void explode();
    void on_first_run() override;

private:
    bool exploded_ = false;
};

class ImpactDamage : public engine::Component {
public:
    std::string_view type_name() const override { return "ImpactDamage"; }

    int damage = 20;
    bool destroy_on_impact = true;

    void on_contact(const engine::Contact& contact) override;
};

} // namespace shooting
