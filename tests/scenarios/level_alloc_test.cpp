// Steady frames of a level being played allocate nothing: the animals moving, the countdown,
// the overlay's readouts, bullets in flight.

#include <gtest/gtest.h>

#include <cmath>

#include "app/session.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/content/resources.hpp"
#include "engine/core/world.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/player.hpp"
#include "shooting/bullet.hpp"
#include "tests/support/alloc_counter.hpp"

namespace {

TEST(LevelAllocations, SteadyFramesOfTheHuntAllocateNothing) {
    app::GameSession session({engine::default_content_dir()});
    session.start_level(15);
    engine::World& w = session.world();
    session.run_for(2.0);
    auto bullet = engine::Resources::get().require<engine::ObjectTemplate>("bullets/rifle");
    const glm::vec3 eye = game::GameManager::player->transform().position() + glm::vec3(0, 2, 0);
    for (int i = 0; i < 20; ++i) {
        const float a = float(i) * 0.31f;
        w.instantiate(*bullet).get_component<shooting::Bullet>()->launch(eye, {std::sin(a), 0.3f, std::cos(a)}, 300.f, {});
    }
    session.run_for(0.5); // the bullets' first steps
    ASSERT_EQ(w.find_all<shooting::Bullet>().size(), 20u);
    test_support::AllocationCounter counter;
    session.run_for(2.0); // a countdown tick among them
    EXPECT_EQ(counter.count(), 0u);
}

} // namespace
