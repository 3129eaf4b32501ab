// A companion object follows the component that names it: on while it is enabled, off once
// it or its object stops; one that names nothing, or an object gone, changes nothing.

#include <gtest/gtest.h>

#include "engine/core/companion.hpp"
#include "engine/engine.hpp"

using namespace engine;

namespace {

struct Counter : Component {
    int created = 0;
    void on_created() override { ++created; }
};

TEST(Companion, SwitchesItsObjectWithItselfAndItsObjectsActivity) {
    World world;
    GameObject& ground = world.create_object("ground");
    ground.set_active(false);
    auto& made = ground.add_component<Counter>();
    GameObject& level = world.create_object("level");
    level.set_active(false);
    auto& link = level.add_component<Companion>();
    link.object = &ground;
    level.set_active(true);
    EXPECT_TRUE(ground.active_self());
    EXPECT_EQ(made.created, 1) << "brought to life as the level comes on";
    link.set_enabled(false);
    EXPECT_FALSE(ground.active_self());
    link.set_enabled(true);
    EXPECT_TRUE(ground.active_self());
    level.set_active(false);
    EXPECT_FALSE(ground.active_self());
}

TEST(Companion, NamingNothingOrAnObjectGoneChangesNothing) {
    MemoryLogSink log;
    World world;
    GameObject& level = world.create_object("level");
    auto& alone = level.add_component<Companion>(); // names nothing
    GameObject& gone = world.create_object("gone");
    auto& late = level.add_component<Companion>();
    late.object = &gone;
    world.destroy(gone);
    world.step(0.01);
    EXPECT_FALSE(late.object);
    GameObject& other = world.create_object("other");
    level.set_active(false);
    level.set_active(true);
    EXPECT_FALSE(alone.object);
    EXPECT_TRUE(other.active_self());
    EXPECT_TRUE(log.texts().empty()) << log.texts().front(); // no hook failed on an empty reference
}

} // namespace
