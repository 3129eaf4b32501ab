/*
 * Checks how the one GameManager is found, kept and protected from copies. Instance() may be
 * called before the manager's own creation step has run, later copies destroy themselves, and with
 * no manager at all it throws.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "game/core/game_manager.hpp"

using namespace engine;
using game::GameManager;

namespace {

struct EarlyReader : Component {
    GameManager* seen = nullptr;
    void on_created() override { seen = &GameManager::Instance(); }
};

TEST(Singleton, InstanceFoundFromAnEarlierCreationStepIsKeptAndLogsNothing) {
    MemoryLogSink log;
    World world;
    EarlyReader* reader;
    GameManager* state;
    {
        // Creation steps wait for the end of this block, so the reader's step runs first yet
        // already finds the manager.
        World::ConstructionScope scope(world);
        reader = &world.create_object("Reader").add_component<EarlyReader>();
        state = &world.create_object("State").add_component<GameManager>();
    }
    EXPECT_EQ(reader->seen, state);
    EXPECT_TRUE(state->game_object().kept_across_loads());
    EXPECT_EQ(log.count("Singelton Created..."), 0);
}

TEST(Singleton, LaterCopiesRemoveThemselvesAndTheFirstKeepsItsValues) {
    MemoryLogSink log;
    World world;
    GameManager& first = world.create_object("State").add_component<GameManager>();
    first.currentLevel = 7;
    Ref<GameObject> copy = &world.create_object("Copy");
    copy->add_component<GameManager>();
    // The copy goes away during this step, which empties the Ref.
    world.step(0.01);
    EXPECT_FALSE(copy);
    EXPECT_EQ(&GameManager::Instance(), &first);
    EXPECT_EQ(GameManager::Instance().currentLevel, 7);
    EXPECT_EQ(log.count("Singelton Created..."), 1);
}

TEST(Singleton, NoStateObjectIsAClearError) {
    World world;
    EXPECT_THROW(GameManager::Instance(), std::logic_error);
}

} // namespace
