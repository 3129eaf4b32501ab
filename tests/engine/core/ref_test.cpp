/*
 * Checks that a Ref goes empty when its target is destroyed, does not come back to life with a
 * later object, and throws MissingReference when dereferenced while empty.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"

using namespace engine;

namespace {

struct Thing : Component {
    int value = 7;
};

TEST(Ref, ReadsEmptyAfterDestructionAndThrowsOnDereference) {
    World world;
    GameObject& o = world.create_object("o");
    Ref<Thing> ref = &o.add_component<Thing>();
    // Made from another Ref and typed as the base class, it must still go empty together with the
    // first.
    Ref<Component> base = ref;
    EXPECT_EQ(ref->value, 7);
    world.destroy(o);
    EXPECT_TRUE(ref) << "alive until the end of the frame";
    world.step(0.01);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_THROW((void)ref->value, MissingReference);
    EXPECT_TRUE(ref == nullptr);
}

TEST(Ref, ReusedSlotDoesNotRevive) {
    World world;
    Ref<GameObject> old = &world.create_object("old");
    world.destroy(*old);
    world.step(0.01);
    GameObject& fresh = world.create_object("fresh"); // likely takes the same slot
    EXPECT_FALSE(old);
    EXPECT_TRUE(Ref<GameObject>(&fresh));
}

TEST(Ref, EmptyRefMessageNamesTheType) {
    // With no object ever assigned, the type name in the message must come from the Ref's own
    // type.
    Ref<Thing> empty;
    try {
        (void)*empty;
        FAIL();
    } catch (const MissingReference& e) {
        EXPECT_NE(std::string(e.what()).find("Thing"), std::string::npos);
    }
}

} // namespace
