/*
 * Applies weapon damage to a target whose slider holds the deciding health. Both damage entry
 * points go through take(), which reports whether the slider has reached 0, and Dead then switches
 * the vehicle off, spawns the effect and ends the game.
 */
#include "game/gameplay/damage_manager1.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "game/core/game_manager.hpp"
#include "game/screens/ui_manager.hpp"

namespace game {

bool DamageManager1::take(int damage) {
    engine::World& w = world();
    if (!HitSound.empty()) {
        auto& clip = HitSound[std::size_t(engine::random().range(0, int(HitSound.size())))];
        if (clip) w.system<engine::AudioSystem>().play_clip_at_point(clip, transform().position());
    }
    HP -= damage;
    engine::Slider* bar = Health.get();
    if (!bar) return false;
    // HP falls by the same amount, but the slider alone decides: at 30, a hit of 30 makes it read
    // 0 and returns true. Without a slider the result is false.
    bar->set_value(bar->value() - float(damage));
    return bar->value() == 0.f;
}

void DamageManager1::ApplyDamage(int damage) {
    if (take(damage)) Dead();
}

void DamageManager1::ApplyDamage1(int damage) {
    // take() comes first in the condition, so the sound and the damage still happen once check is
    // false.
    if (take(damage) && check) {
        Dead();
        check = false;
    }
}

void DamageManager1::Dead() {
    if (engine::GameObject* car = CarToOff.get()) car->set_active(false);
    if (Effect) {
        engine::GameObject& e = world().instantiate(*Effect);
        e.transform().set_position(transform().position());
        e.transform().set_rotation(transform().rotation());
    }
    GameManager* gm = GameManager::m_instance.get();
    if (gm && gm->gameStatus == GAME_STATUS::GAME_PLAY) {
        // Set before the page is shown, so a later call to Dead no longer finds GAME_PLAY and does
        // not open the page again.
        gm->gameStatus = GAME_STATUS::GAME_OVER;
        if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::GAME_OVER);
    }
}

} // namespace game
