/*
 * Counts shots and animal hits in the level's tally and the stored counters, and logs kills as
 * trophies. Shots come in through the on_fired callbacks, hits through HitEvents while the
 * component is enabled. Shots wait in unsaved_shots_ until save_shots moves them to the store.
 */
#include "game/gameplay/shooting_record.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/player_prefs.hpp"
#include "engine/store/trophy_log.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/shooting_tally.hpp"
#include "shooting/gun_handler.hpp"

namespace game {

namespace prefs = engine::PlayerPrefs;

void ShootingRecord::on_created() { world().system<ShootingTally>().restart(); }

void ShootingRecord::on_first_run() {
    // The callbacks hold a Ref instead of this, so a shot fired after the record is gone finds
    // null and is not counted.
    const engine::Ref<ShootingRecord> self(this);
    for (shooting::GunHandler* handler : world().find_all<shooting::GunHandler>(true))
        handler->on_fired = [self](shooting::Bullet&) {
            if (ShootingRecord* record = self.get()) record->count_shot();
        };
}

void ShootingRecord::on_enabled() { HitEvents::of(world()).listen(*this); }

void ShootingRecord::on_disabled() {
    save_shots();
    if (auto* events = world().find_system<HitEvents>()) events->forget(*this);
}

void ShootingRecord::on_destroyed() { save_shots(); }

void ShootingRecord::on_frame() {
    // save_shots zeroes the count, so an ended level writes once, not every frame.
    if (unsaved_shots_ == 0) return;
    const GameManager* gm = GameManager::m_instance.get();
    if (gm && (gm->gameStatus == GAME_STATUS::SUCCESS || gm->gameStatus == GAME_STATUS::GAME_OVER)) save_shots();
}

void ShootingRecord::count_shot() {
    ++world().system<ShootingTally>().level.shots;
    ++unsaved_shots_;
}

void ShootingRecord::save_shots() {
    // Disabling and destruction may both call this: with 7 shots waiting, the first call adds 7
    // and the second finds 0.
    if (unsaved_shots_ == 0) return;
    prefs::add_int(ShootingKeys::SHOTS_FIRED, unsaved_shots_);
    unsaved_shots_ = 0;
}

void ShootingRecord::on_animal_hit(const HitReport& hit) {
    ShootingTally& tally = world().system<ShootingTally>();
    {
        // One commit for the counters (a disk sync can take milliseconds); the shots go with
        // it, so the store never holds more hits than shots.
        prefs::WriteGroup group;
        save_shots();
        ++tally.level.hits;
        prefs::add_int(ShootingKeys::SHOTS_HIT, 1);
        if (hit.part == HitPart::head) {
            ++tally.level.head_shots;
            prefs::add_int(ShootingKeys::HEAD_SHOTS, 1);
        }
    }
    if (!hit.kill) return;
    ++tally.kills;
    tally.level.longest_kill = std::max(tally.level.longest_kill, double(hit.distance));

    engine::TrophyRecord kill;
    // The kind is a view meant to be read only during the report, so the record takes its own
    // copy.
    kill.kind = hit.kind.empty() ? std::string("animal") : std::string(hit.kind);
    kill.distance = hit.distance;
    kill.head = hit.part == HitPart::head;
    kill.points = hit.points;
    const GameManager* gm = GameManager::m_instance.get();
    const auto* handler = world().find_first<shooting::GunHandler>();
    // Falls back from the gun handler's number to the game manager's selected gun, then to 1.
    kill.gun = handler ? handler->current_gun_number() : gm ? gm->selectedGun : 1;
    kill.level = gm && gm->GameMode == GAME_MODE::LEVELS ? gm->currentLevel : 0;
    engine::TrophyLog& log = engine::Trophies::log();
    // Calling an empty std::function throws, so the call below relies on add naming a picture only
    // when told the hook is set.
    const std::optional<engine::TrophyRecord> stored = log.add(kill, bool(kill_picture_hook));
    if (stored && !stored->picture.empty()) kill_picture_hook(log.picture_path(*stored));
}

} // namespace game
