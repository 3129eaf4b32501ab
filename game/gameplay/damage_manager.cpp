/*
 * Turns hits on an animal into lost health and, once that is gone, into a death: the animal is
 * swapped for its dead body, the kill is booked on the level and the score is credited. Of the two
 * ApplyDamage overloads, the one with a suffix calls Dead itself, while the other leaves that to
 * on_frame. carry_spray belongs after the killing hit, since it acts only once dead_ is set.
 */
#include "game/gameplay/damage_manager.hpp"

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/render/effect.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/gameplay/hunt_hooks.hpp"
#include "game/gameplay/stagger.hpp"
#include "shooting/score_counter.hpp"

namespace game {

namespace {
void play_once(engine::GameObject* o, const std::string& clip) {
    if (!o) return;
    if (auto* a = o->get_component<engine::Animation>()) {
        a->set_wrap_mode(engine::WrapMode::once);
        a->cross_fade(clip, 0.3f);
    }
}
} // namespace

void DamageManager::on_first_run() {
    if (!Myself) Myself = &game_object();
    if (engine::GameObject* d = deadbodyreplace.get()) d->set_active(false);
    stagger_ = game_object().get_component_in_children<Stagger>();
}

// Catches health that ran out without a call to Dead, as the three-argument ApplyDamage leaves it.
void DamageManager::on_frame() {
    if (hp <= 0) Dead(engine::random().range(0, int(deadbody.size())));
}

void DamageManager::ApplyDamage(int damage, const glm::vec3&, float distance) {
    if (hp <= 0) return;
    distancedamage = distance;
    hp -= damage;
}

void DamageManager::ApplyDamage(int damage, const glm::vec3& velosity, float distance, int suffix) {
    if (hp <= 0) return; // damage to a dead animal is ignored
    hp -= damage;
    distancedamage = distance;
    // From 100, a damage of 40 leaves 60 and jolts the model; 60 more reaches 0 and calls Dead
    // instead.
    if (hp <= 0) Dead(suffix);
    else if (Stagger* s = stagger_.get()) s->jolt(velosity);
}

void DamageManager::Dead(int suffix) {
    // The suffix must index deadbody, so a suffix of 2 needs at least three entries there; dead_
    // keeps the swap and the count from running twice.
    if (!deadbody.empty() && suffix >= 0 && suffix < int(deadbody.size()) && !dead_) {
        dead_ = true;
        engine::World& w = world();
        // The delay keeps the object for a second, so a decal under it can still be handed to
        // carry_spray.
        w.destroy(game_object(), 1.0);
        if (engine::GameObject* body = deadbodyreplace.get()) {
            // A dead body kept inside the animal leaves it: the animal goes in a second.
            if (body->transform().is_child_of(transform()))
                body->transform().set_parent(transform().parent(), true);
            body->transform().set_position(transform().position());
            body->transform().set_rotation(transform().rotation());
            body->set_active(true);
        }
        play_once(Myself.get(), DeadPose);
        play_once(deadbodyreplace.get(), DeadPose);
        engine::log::info("deadnimation");
        count_kill();
        game_object().set_active(false);
    }
    AfterDead(suffix);
}

void DamageManager::carry_spray(engine::GameObject& decal) {
    // The killing shot's spray flies on over the dead body, where the bullet camera watches the
    // strike; the wound stays with the animal, which goes.
    engine::GameObject* body = deadbodyreplace.get();
    if (!body || !dead_ || !decal.transform().is_child_of(transform())) return;
    for (engine::Effect* e : decal.get_components<engine::Effect>())
        if (e->kind != engine::EffectKind::spray) e->set_enabled(false);
    decal.transform().set_parent(&body->transform(), true);
}

void DamageManager::count_kill() {
    GameManager* gm = GameManager::m_instance.get();
    GameController* controller = GameManager::CONTROLLER.get();
    if (!gm || !controller || gm->GameMode != GAME_MODE::LEVELS) {
        // Free roaming has no level to count towards: the animal falls, nothing is booked.
        engine::log::info("Kill outside a level: " + game_object().path() + " is not counted");
        return;
    }
    Level& level = controller->CurrentLevel();
    // Lowered before enemies_left_changed, so whatever that refreshes reads the new number.
    level.SetRemainingEnemies(level.RemainingEnemies() - 1);
    enemies_left_changed();
}

void DamageManager::AfterDead(int suffix) {
    int score = Score;
    // With the default Score of 10, suffix 2 credits 50 and any other 10.
    if (suffix == 2) score *= 5;
    if (auto* counter = world().find_first<shooting::ScoreCounter>()) counter->add_score(score, distancedamage);
}

} // namespace game
