/*
 * Guards the frame loop against heap use: 150 animals move over hills while an allocation counter
 * watches 120 frames. A warm-up comes first, so one-time allocations stay out of the count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.hpp"
#include "tests/game/gameplay/animal_fixture.hpp"
#include "tests/support/alloc_counter.hpp"

using namespace engine;
using namespace test_support;

namespace {

// Running, standing and falling animals over hills: steady frames allocate nothing.
TEST(EnemyAllocations, SteadyFramesOfMovingAnimalsAllocateNothing) {
    World world;
    GameObject& ground = world.create_object("Terrain");
    ground.transform().set_position({-20, 0, -20});
    // Heights stay within 4 units of zero and the animals start at 8 to 10, so each one falls
    // before it lands.
    std::vector<float> h(161 * 161);
    for (int r = 0; r < 161; ++r)
        for (int c = 0; c < 161; ++c) h[std::size_t(r) * 161 + c] = 4.f * std::sin(c * 0.15f) * std::cos(r * 0.1f);
    ground.add_component<TerrainCollider>().set_heights(161, 161, 1.f, std::move(h));

    std::vector<game::Enemy*> animals;
    for (int i = 0; i < 150; ++i) {
        const glm::vec3 feet(float(i % 15) * 8.f, 8.f + float(i % 3), float(i / 15) * 12.f);
        const glm::vec3 target = feet + glm::vec3(float(i % 7) - 3.f, 0, 9.5f);
        animals.push_back(make_animal(world, feet, &target, i % 5 == 0 ? 1 : 0).enemy);
    }
    for (int i = 0; i < 60; ++i) world.step(1.0 / 60.0); // first runs, landing, clip states

    const glm::vec3 before = animals[1]->transform().position();
    std::size_t count;
    {
        // The counter lives only in this block, and its result is copied out before the
        // expectations, whose own allocations must not count.
        AllocationCounter counter;
        for (int i = 0; i < 120; ++i) world.step(1.0 / 60.0);
        count = counter.count();
    }
    EXPECT_EQ(count, 0u);
    // Without real movement a count of zero would prove little.
    EXPECT_GT(glm::distance(animals[1]->transform().position(), before), 1.f); // they did move
    EXPECT_TRUE(animals[1]->isGrounded);
}

} // namespace
