/*
 * Deals damage to WeaponTarget components, by area in explode() and by touch in on_contact(). The
 * explosion works at most once per object, whether it starts on the first run or by a direct call.
 */
#include "shooting/damage_objects.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/physics.hpp"

namespace shooting {

void ExplosiveDamage::on_first_run() {
    if (explode_on_start) explode();
}

void ExplosiveDamage::explode() {
    if (exploded_) return;
    // Set before any damage is dealt, so a target that calls explode() again in response gets an
    // immediate return.
    exploded_ = true;
    engine::World& w = world();
    const glm::vec3 centre = transform().position();
    std::vector<WeaponTarget*> done;
    for (engine::Collider* c : w.system<engine::Physics>().overlap_sphere(centre, radius)) {
        for (WeaponTarget* t : c->game_object().get_components<WeaponTarget>()) {
            // An object with several colliders in the sphere turns up once per collider; the list
            // keeps its targets from being hit again.
            if (std::find(done.begin(), done.end(), t) != done.end()) continue;
            done.push_back(t);
            t->apply_explosion_damage(damage);
        }
    }
    if (effect) {
        engine::GameObject& e = w.instantiate(*effect);
        e.transform().set_position(centre);
        w.destroy(e, lifetime);
    }
    // The effect is a separate object, so both it and this one need their own delayed destruction.
    w.destroy(game_object(), lifetime);
}

void ImpactDamage::on_contact(const engine::Contact& contact) {
    engine::GameObject* other = contact.other.get();
    if (!other) return;
    for (WeaponTarget* t : other->get_components<WeaponTarget>()) t->apply_impact_damage(damage);
    if (destroy_on_impact) world().destroy(game_object());
}

} // namespace shooting
