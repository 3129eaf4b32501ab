#include <gtest/gtest.h>

#include "engine/physics/physics.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using namespace test_support;

namespace {

constexpr double frame = 1.0 / 60.0;

// A field of still rocks and one herd whose parts hang below a moving root: a frame's sync
// looks only at what hangs below the transforms that moved.
struct Field : ::testing::Test {
    World world;
    Physics& physics = world.system<Physics>();
    GameObject* herd = nullptr;
    BoxCollider* leg = nullptr;

    void SetUp() override {
        for (int i = 0; i < 200; ++i) make_box(world, "Rock", {float(i % 20) * 4.f, 0.5f, float(i / 20) * 4.f + 100.f}, {1, 1, 1});
        herd = &world.create_object("Herd");
        GameObject& body = world.create_object("Body", &herd->transform());
        body.add_component<BoxCollider>().size = {1, 1, 2};
        GameObject& model = world.create_object("Model", &herd->transform()); // no collider of its own
        GameObject& l = world.create_object("Leg", &model.transform());
        l.transform().set_local_position({0, -1, 0});
        leg = &l.add_component<BoxCollider>();
        leg->size = {0.2f, 1, 0.2f};
        world.step(frame);
    }
    bool hit_at(const glm::vec3& from, const std::string& name) {
        auto h = physics.raycast(from, {0, -1, 0}, 10.f);
        return h && h->name() == name;
    }
};

TEST_F(Field, OnlyWhatMovedIsSynced) {
    world.step(frame);
    EXPECT_EQ(physics.last_sync_count(), 0u) << "nothing moved";
    herd->transform().set_position({-20, 0, 0});
    world.step(frame);
    EXPECT_EQ(physics.last_sync_count(), 2u) << "the body and the leg below the moved root";
    EXPECT_TRUE(hit_at({-20, 5, 0}, "Body"));
    EXPECT_FALSE(hit_at({0, 5, 0}, "Body"));
}

TEST_F(Field, APartMovedByItsParentsParentFollows) {
    herd->transform().set_euler_angles({0, 0, 0});
    herd->transform().find("Model")->set_local_position({5, 0, 0}); // the leg's parent has no collider
    world.step(frame);
    EXPECT_TRUE(hit_at({5, 0, 0}, "Leg"));
    EXPECT_FALSE(hit_at({0, 0, 0}, "Leg"));
    // A reparented part moves with its new parent.
    GameObject& rock = *world.find_object("Rock");
    leg->transform().set_parent(&rock.transform(), false);
    world.step(frame);
    const glm::vec3 under_rock = rock.transform().position() + glm::vec3(0, -1, 0); // the leg's centre now
    // From below, up into it (a ray that starts inside a collider does not hit it).
    auto hit = physics.raycast(under_rock - glm::vec3(0, 1, 0), {0, 1, 0}, 0.8f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->name(), "Leg");
}

TEST_F(Field, SettingsChangedInPlaceArePickedUpTheNextFrame) {
    auto& body = *herd->transform().find("Body")->game_object().get_component<BoxCollider>();
    EXPECT_FALSE(hit_at({0, 5, 3}, "Body"));
    body.size = {1, 1, 8};
    world.step(frame);
    EXPECT_TRUE(hit_at({0, 5, 3}, "Body"));
    herd->transform().find("Body")->game_object().set_layer(layers::ignore_raycast);
    world.step(frame);
    EXPECT_FALSE(hit_at({0, 5, 3}, "Body"));
}

TEST_F(Field, AMovedObjectDestroyedInTheSameFrameLeavesNoMark) {
    herd->transform().set_position({3, 0, 0});
    leg->transform().set_local_position({0, -2, 0});
    world.destroy(*herd);
    world.step(frame); // destroyed at the end of the frame: its marks go with it
    world.step(frame);
    EXPECT_EQ(physics.last_sync_count(), 0u);
    EXPECT_FALSE(hit_at({3, 5, 0}, "Body"));
    EXPECT_EQ(physics.collider_count(), 200u);
}

} // namespace
