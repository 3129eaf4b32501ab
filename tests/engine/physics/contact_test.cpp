#include <gtest/gtest.h>

#include "engine/physics/physics.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using namespace test_support;

namespace {

constexpr double frame = 1.0 / 50.0; // one fixed step per frame

struct Drop : ::testing::Test {
    World world;
    BoxCollider& target = make_box(world, "Target", {0, 0, 0}, {4, 1, 4});
    ContactLog& target_log = target.game_object().add_component<ContactLog>();
    GameObject& bullet = world.create_object("Bullet");
    ContactLog* bullet_log = nullptr;

    void SetUp() override {
        target.game_object().set_tag("Enemy");
        bullet.set_tag("Bullet");
        bullet.transform().set_position({0, 3, 0});
        bullet.add_component<SphereCollider>().radius = 0.25f;
        bullet.add_component<Rigidbody>();
        bullet_log = &bullet.add_component<ContactLog>();
    }
};

TEST_F(Drop, ContactBeginsOnceForBothObjectsWithTheOtherTag) {
    for (int i = 0; i < 150; ++i) world.step(frame); // falls, lands, rests
    ASSERT_EQ(target_log.contacts.size(), 1u);
    ASSERT_EQ(bullet_log->contacts.size(), 1u);
    const Contact& c = target_log.contacts[0];
    EXPECT_EQ(c.other_tag, "Bullet");
    EXPECT_EQ(c.other.get(), &bullet);
    EXPECT_EQ(c.other_collider.get(), bullet.get_component<SphereCollider>());
    EXPECT_EQ(c.this_collider.get(), &target);
    EXPECT_NEAR(c.point.y, 0.5f, 0.15f); // where the falling ball was when it struck
    EXPECT_LT(c.normal.y, -0.9f); // from the bullet towards the target
    EXPECT_EQ(bullet_log->contacts[0].other_tag, "Enemy");
    EXPECT_GT(bullet_log->contacts[0].normal.y, 0.9f);
    EXPECT_FALSE(c.is_trigger);
    // It rests on the box.
    EXPECT_NEAR(bullet.transform().position().y, 0.75f, 0.05f);
}

TEST_F(Drop, TouchingAgainAfterSeparatingIsANewContact) {
    for (int i = 0; i < 100; ++i) world.step(frame);
    bullet.transform().set_position({0, 3, 0});
    bullet.get_component<Rigidbody>()->velocity = glm::vec3(0.f);
    for (int i = 0; i < 100; ++i) world.step(frame);
    EXPECT_EQ(target_log.contacts.size(), 2u);
    EXPECT_EQ(bullet_log->contacts.size(), 2u);
}

TEST_F(Drop, NothingFallsWhileTimeStandsStill) {
    world.time().set_time_scale(0);
    for (int i = 0; i < 50; ++i) world.step(frame);
    EXPECT_FLOAT_EQ(bullet.transform().position().y, 3.f);
    world.time().set_time_scale(1);
    for (int i = 0; i < 50; ++i) world.step(frame);
    EXPECT_LT(bullet.transform().position().y, 1.f);
}

TEST(Triggers, AControllerWalkingThroughATriggerIsReportedOnce) {
    World world;
    make_terrain(world, 41, 1.f, {-20, 0, -20}, [](float, float) { return 0.f; });
    BoxCollider& gate = make_box(world, "Gate", {5, 1, 0}, {1, 2, 4}, 0, true);
    auto& gate_log = gate.game_object().add_component<ContactLog>();
    auto& cc = make_walker(world, "deer", {0, 0, 0});
    cc.game_object().set_tag("Animal");
    auto& deer_log = cc.game_object().add_component<ContactLog>();
    for (int i = 0; i < 100; ++i) {
        cc.move({0.1f, -0.01f, 0});
        world.step(frame);
    }
    EXPECT_GT(cc.transform().position().x, 8.f); // a trigger does not block
    ASSERT_EQ(gate_log.contacts.size(), 1u);
    EXPECT_EQ(gate_log.contacts[0].other_tag, "Animal");
    EXPECT_TRUE(gate_log.contacts[0].is_trigger);
    ASSERT_EQ(deer_log.contacts.size(), 1u);
    EXPECT_EQ(deer_log.contacts[0].other_tag, "Untagged");
}

// Colliders moved by code (an animal's parts, a sliding door) never pair with each other, but
// a trigger still sees each of them come, and sees it come again after it left.
TEST(Triggers, ColliderMovedByCodeThroughATriggerIsReportedEachTimeItEnters) {
    struct Case {
        const char* name;
        bool zone_kinematic; // a trigger on a kinematic body, or a bare trigger collider
        bool mover_kinematic;
    };
    const Case cases[] = {{"fixed box through a kinematic trigger", true, false},
                          {"kinematic box through a kinematic trigger", true, true},
                          {"kinematic box through a bare trigger", false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World world;
        BoxCollider& zone = make_box(world, "Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
        if (k.zone_kinematic) zone.game_object().add_component<Rigidbody>().is_kinematic = true;
        auto& zone_log = zone.game_object().add_component<ContactLog>();
        BoxCollider& door = make_box(world, "Door", {-6, 0, 0}, {1, 1, 1});
        if (k.mover_kinematic) door.game_object().add_component<Rigidbody>().is_kinematic = true;
        auto& door_log = door.game_object().add_component<ContactLog>();
        // Across and back again: two entries.
        for (int i = 0; i < 120; ++i) {
            door.transform().set_position({-6.f + 12.f * float(i < 60 ? i : 120 - i) / 60.f, 0, 0});
            world.step(frame);
        }
        EXPECT_EQ(zone_log.contacts.size(), 2u);
        ASSERT_EQ(door_log.contacts.size(), 2u);
        EXPECT_EQ(door_log.contacts[0].other.get(), &zone.game_object());
        EXPECT_TRUE(door_log.contacts[0].is_trigger);
    }
}

TEST(Bodies, DynamicBodyFallsOntoTerrainAndRestsOnItsSurface) {
    World world;
    // A tilted plane: Bullet's height field and height_at must agree on the surface.
    auto& terrain = make_terrain(world, 21, 1.f, {-10, 0, -10}, [](float x, float z) { return 0.3f * x + 0.1f * z + 2.f; });
    GameObject& ball = world.create_object("ball");
    ball.transform().set_position({0.3f, 6, 0.6f});
    ball.add_component<SphereCollider>().radius = 0.5f;
    auto& rb = ball.add_component<Rigidbody>();
    rb.angular_drag = 5.f;
    // Pin it in place along the slope by cancelling what the slope gives it.
    for (int i = 0; i < 120; ++i) {
        world.step(frame);
        rb.velocity.x = rb.velocity.z = 0;
    }
    glm::vec3 p = ball.transform().position();
    glm::vec3 n = terrain.normal_at(p.x, p.z);
    EXPECT_NEAR((p.y - terrain.height_at(p.x, p.z)) * n.y, 0.5f, 0.03f);
}

} // namespace
