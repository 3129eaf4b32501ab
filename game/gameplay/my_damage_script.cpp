/*
 * Turns physical contacts into lost health and finally a kill. A bullet contact while the bar is
 * above zero lowers it and arms check; with check armed, a contact that fails that test runs Dead.
 * Dead shows the effect, books the kill with the current level and destroys the object after a
 * delay.
 */
#include "game/gameplay/my_damage_script.hpp"

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/contact.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/gameplay/hunt_hooks.hpp"
#include "shooting/score_counter.hpp"

namespace game {

void MyDamageScript::on_contact(const engine::Contact& contact) {
    engine::Slider* bar = HealthBar.get();
    if (bar && bar->value() > 0 && contact.other_tag == "Bullet") {
        check = true;
        DecHealth();
        return;
    }
    // Once the bar is at zero a further bullet lands here too, so it can finish the target just as
    // the ground can.
    if (check) Dead();
}

void MyDamageScript::DecHealth() {
    // A bar at 100 stands at 4 after eight bullets, and the ninth empties it.
    if (engine::Slider* bar = HealthBar.get(); bar && bar->value() > 0) bar->set_value(bar->value() - 12);
}

void MyDamageScript::Dead() {
    // The object stays for another 3 seconds; left set, check would let the next plain contact
    // book a second kill.
    check = false;
    engine::World& w = world();
    if (Effect) {
        engine::GameObject& e = w.instantiate(*Effect);
        e.transform().set_position(transform().position());
        e.transform().set_rotation(transform().rotation());
        if (engine::GameObject* t = Tank.get()) t->set_active(false);
        if (engine::GameObject* t = Tyres.get()) t->set_active(false);
    }
    GameController* controller = GameManager::CONTROLLER.get();
    GameManager* gm = GameManager::m_instance.get();
    if (controller && gm && gm->GameMode == GAME_MODE::LEVELS) {
        Level& level = controller->CurrentLevel();
        // Keeps the count from going below zero: with no animals remaining, the kill adds score
        // instead.
        if (level.RemainingEnemies() <= 0) {
            AfterDead();
        } else {
            level.SetRemainingEnemies(level.RemainingEnemies() - 1);
            enemies_left_changed();
        }
    } else {
        engine::log::info("Kill outside a level: " + game_object().path() + " is not counted");
    }
    if (auto* animator = get_component<engine::Animator>()) animator->set_enabled(false);
    if (engine::AudioSource* s = HitSound.get()) s->play();
    w.destroy(game_object(), 3.0);
}

void MyDamageScript::AfterDead() {
    if (auto* counter = world().find_first<shooting::ScoreCounter>()) counter->add_score(Score * 5, distancedamage);
}

} // namespace game
