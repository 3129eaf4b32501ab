#include "game/gameplay/hit_receivers.hpp"

#include "engine/core/game_object.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "shooting/bullet.hpp"

namespace game {

void Hit_Body::on_first_run() {
    if (!damageManage)
        if (engine::GameObject* root = RootObject.get()) damageManage = root->get_component<DamageManager>();
    // Animals placed under a level's objects have the level's root above them: the animal's
    // own DamageManager is the nearest one above the part.
    if (!damageManage) damageManage = game_object().get_component_in_parent<DamageManager>();
}

void Hit_Body::OnHit(const engine::RaycastHit& hit, shooting::Bullet& bullet) {
    const float distance = glm::distance(bullet.firing_point(), hit.point);
    if (DamageManager* dm = damageManage.get()) {
        const int damage = static_cast<int>(float(bullet.damage) * DamageMult); // toward zero
        const glm::vec3 velocity = bullet.forward() * float(bullet.hit_force);
        dm->ApplyDamage(damage, velocity, distance, Suffix);
    }
    play_hit_audio(hit.point);
    base_on_hit(hit, bullet);
}

void Hit_Body1::OnHit(const engine::RaycastHit& hit, shooting::Bullet& bullet) {
    play_hit_audio(hit.point);
    base_on_hit(hit, bullet);
}

} // namespace game
