#pragma once
// Keeps the player's shooting record as the hunt goes: every shot of the rig's gun handlers,
// every hit on an animal, and each kill into the trophy log, written as the kill happens, so a
// kill in a level that is lost later is kept. One in the gameplay scene; it starts the world's
// ShootingTally again for the level and adds to the all-play counters in the store.
//
// A shot itself writes nothing (firing allocates nothing): the shots are added to the store's
// counter, in one add_int, with the next hit, when the level ends (won or lost) and when the
// scene goes.
//
// In the window a kill's record names a picture, and `kill_picture_hook` is asked to take the
// next frame drawn (the bullet camera's at the strike, or the scope's) into that file;
// headless, the hook is empty and the record has no picture.

#include <filesystem>
#include <cstdint>
#include <functional>

#include "engine/core/component.hpp"
#include "game/gameplay/hit_events.hpp"

namespace game {

inline std::function<void(const std::filesystem::path& file)> kill_picture_hook;

class ShootingRecord : public engine::Component, public HitListener {
public:
    std::string_view type_name() const override { return "ShootingRecord"; }

    void on_created() override;
    void on_first_run() override; // hears the gun handlers' shots from here on
    void on_enabled() override;
    void on_disabled() override;
    void on_frame() override; // saves the shots once the level is over
    void on_destroyed() override;
    void on_animal_hit(const HitReport& hit) override;

    void count_shot();
    void save_shots();

private:
    std::int64_t unsaved_shots_ = 0;
};

} // namespace game
