/*
 * Turns a bullet's strike on an animal's part into damage, sound, a decal and a HitReport.
 * Hit_Body looks for its DamageManager at first run; its OnHit compares health and score on both
 * sides of ApplyDamage to fill the report. Hit_Body1 raises no report, so listeners hear nothing
 * of its hits.
 */
#include "game/gameplay/hit_receivers.hpp"

#include "engine/core/game_object.hpp"
#include "game/gameplay/animal_kind.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/hit_events.hpp"
#include "shooting/bullet.hpp"
#include "shooting/score_counter.hpp"

namespace game {

void Hit_Body::on_first_run() {
    if (!damageManage)
        if (engine::GameObject* root = RootObject.get()) damageManage = root->get_component<DamageManager>();
    // Animals placed under a level's objects have the level's root above them: the animal's
    // own DamageManager is the nearest one above the part.
    if (!damageManage) damageManage = game_object().get_component_in_parent<DamageManager>();
    HitEvents::of(world()); // made now, so the first hit allocates nothing for it
}

void Hit_Body::OnHit(const engine::RaycastHit& hit, shooting::Bullet& bullet) {
    const float distance = glm::distance(bullet.firing_point(), hit.point);
    HitReport report{Suffix == 2 ? HitPart::head : HitPart::body, false, distance, 0, hit.point, {}};
    if (DamageManager* dm = damageManage.get()) {
        // With DamageMult 0.5, a bullet of damage 25 deals 12, not 12.5.
        const int damage = static_cast<int>(float(bullet.damage) * DamageMult); // toward zero
        const glm::vec3 velocity = bullet.forward() * float(bullet.hit_force);
        // Must be read before the damage: a further hit on an animal already at zero hp is
        // reported, but not as another kill.
        const bool alive = dm->hp > 0;
        const shooting::ScoreCounter* counter = world().find_first<shooting::ScoreCounter>();
        const std::int64_t before = counter ? counter->total() : 0;
        dm->ApplyDamage(damage, velocity, distance, Suffix);
        report.kill = alive && dm->hp <= 0;
        report.points = counter ? counter->total() - before : 0;
        if (const auto* kind = dm->game_object().get_component<AnimalKind>()) report.kind = kind->kind;
    }
    play_hit_audio(hit.point);
    engine::GameObject* decal = base_on_hit(hit, bullet);
    if (report.kill && decal)
        if (DamageManager* dm = damageManage.get()) dm->carry_spray(*decal);
    // Raised even without a DamageManager; the report then keeps kill false, points 0 and an empty
    // kind.
    HitEvents::of(world()).raise(report);
}

void Hit_Body1::OnHit(const engine::RaycastHit& hit, shooting::Bullet& bullet) {
    play_hit_audio(hit.point);
    base_on_hit(hit, bullet);
}

} // namespace game
