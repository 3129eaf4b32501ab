/*
 * Tests the rotation convention of the Euler helpers and the transform hierarchy: local against
 * world placement, lookup by path, sibling order, and how a parent's activity reaches its
 * children. Expected vectors are worked out by hand for a left-handed space with y up.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"

using namespace engine;

namespace {

void expect_near(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesRoundTripInZThenXThenYOrder) {
    // One rotation has several triples: (100, 0, 0) is the same turn as (80, 180, 180). A new case
    // must be written in the form that euler_from_quat gives back, or it fails although the
    // rotation is right.
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 270, 5}, {80, 200, 340}};
    for (glm::vec3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        expect_near(euler_from_quat(quat_from_euler(e)), e);
    }
    // Yaw 90 turns forward to the right; pitch 90 turns it down (left-handed, y up).
    expect_near(quat_from_euler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    expect_near(quat_from_euler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    // z is applied first: roll, then pitch.
    glm::quat zx = quat_from_euler({90, 0, 90});
    // Roll takes x to y, and pitch then takes y to z, giving (0, 0, 1). With pitch first, x would
    // stay put and roll would end at (0, 1, 0).
    expect_near(zx * glm::vec3(1, 0, 0), glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0)) * glm::vec3(0, 1, 0));
}

TEST(Transform, ParentingWithAndWithoutKeepingWorldPlacement) {
    World world;
    GameObject& parent = world.create_object("parent");
    parent.transform().set_position({10, 0, 0});
    parent.transform().set_euler_angles({0, 90, 0});
    GameObject& child = world.create_object("child");
    child.transform().set_position({10, 0, 5});

    child.transform().set_parent(&parent.transform(), true);
    expect_near(child.transform().position(), {10, 0, 5});
    // The child lies 5 along world z from the parent. Yaw 90 turns the parent's local x to world
    // -z, so that offset is -5 on local x.
    expect_near(child.transform().local_position(), {-5, 0, 0});

    GameObject& other = world.create_object("other");
    other.transform().set_local_position({0, 0, 1});
    // The local position (0, 0, 1) is kept, and the parent's yaw turns it to world x: 10 + 1 = 11.
    other.transform().set_parent(&parent.transform(), false);
    expect_near(other.transform().position(), {11, 0, 0});

    EXPECT_EQ(&parent.transform().child(0), &child.transform());
    EXPECT_EQ(parent.transform().find("other"), &other.transform());
    EXPECT_EQ(world.find_object("parent/other"), &other);
    EXPECT_EQ(parent.transform().find("missing"), nullptr);
    EXPECT_THROW(parent.transform().child(5), std::out_of_range);
    // The child already hangs below the parent, so this would close a loop.
    EXPECT_THROW(parent.transform().set_parent(&child.transform()), std::invalid_argument);
    EXPECT_EQ(other.path(), "parent/other");
}

TEST(Transform, SiblingOrder) {
    World world;
    GameObject& p = world.create_object("p");
    GameObject& a = world.create_object("a", &p.transform());
    GameObject& b = world.create_object("b", &p.transform());
    GameObject& c = world.create_object("c", &p.transform());
    c.transform().set_as_first_sibling();
    EXPECT_EQ(c.transform().sibling_index(), 0);
    EXPECT_EQ(a.transform().sibling_index(), 1);
    // The order goes from a, b, c to c, a, b, and here to c, b, a.
    a.transform().set_as_last_sibling();
    EXPECT_EQ(&p.transform().child(1), &b.transform());
    EXPECT_EQ(&p.transform().child(2), &a.transform());
}

TEST(Transform, ReparentingUnderInactiveParentDisables) {
    World world;
    struct Probe : Component {
        int disabled = 0;
        void on_disabled() override { ++disabled; }
    };
    GameObject& hidden = world.create_object("hidden");
    hidden.set_active(false);
    auto& probe = world.create_object("probe").add_component<Probe>();
    // The probe's own switches are untouched; the inactive parent alone turns it off, with one
    // on_disabled call.
    probe.transform().set_parent(&hidden.transform());
    EXPECT_EQ(probe.disabled, 1);
    EXPECT_FALSE(probe.is_active_and_enabled());
}

} // namespace
