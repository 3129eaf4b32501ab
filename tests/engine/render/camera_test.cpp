/*
 * Checks which camera counts as the main one, that pixels and world points convert back and forth
 * without drift, and that materials and mesh renderers hold what is written to them by name. The
 * fixture gives each of its tests a new world, and its helper tags a camera's object before adding
 * the camera.
 */
#include <gtest/gtest.h>

#include "engine/content/type_registry.hpp"
#include "engine/core/world.hpp"
#include "engine/engine_types.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

using engine::Camera;

class CameraTest : public ::testing::Test {
protected:
    engine::World world;
    Camera& make(const char* name, const char* tag = "MainCamera") {
        engine::GameObject& o = world.create_object(name);
        o.set_tag(tag);
        return o.add_component<Camera>();
    }
};

TEST_F(CameraTest, MainIsTheEarliestEnabledTaggedCamera) {
    // The lookup takes no world, so this also needs the cameras of earlier tests to be gone along
    // with their worlds.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& other = make("Other", "Untagged");
    Camera& first = make("First");
    Camera& second = make("Second");
    (void)other;
    EXPECT_EQ(Camera::main(), &first);
    first.set_enabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.set_enabled(true); // enabled again: now behind the second
    EXPECT_EQ(Camera::main(), &second);
    // Switching off the whole object takes its camera out of the running just as disabling the
    // component does.
    second.game_object().set_active(false);
    EXPECT_EQ(Camera::main(), &first);
}

TEST_F(CameraTest, ScreenPointsAndRaysAgree) {
    // Must match the size passed to world_to_screen_point below, or the pixels would not come back
    // the same.
    world.system<engine::UiSystem>().set_screen_size(1280, 720);
    Camera& cam = make("Cam");
    cam.transform().set_position({10, 2, -5});
    cam.transform().set_euler_angles({15, 40, 0});
    const glm::vec2 screen{1280, 720};

    // The centre ray runs along the view.
    const engine::Ray centre = cam.viewport_point_to_ray({0.5f, 0.5f});
    EXPECT_NEAR(glm::dot(centre.direction, cam.transform().forward()), 1.f, 1e-5f);
    // Rays start on the near plane, not at the camera; only the centre ray starts exactly
    // near_clip away.
    EXPECT_NEAR(glm::distance(centre.origin, cam.transform().position()), cam.near_clip, 1e-4f);

    // A pixel's ray comes back to the same pixel, at the distance along the view.
    for (glm::vec2 px : {glm::vec2{0, 0}, glm::vec2{1280, 720}, glm::vec2{200, 600}, glm::vec2{640, 360}}) {
        const engine::Ray r = cam.screen_point_to_ray(px);
        // A point 100 along a corner ray has a smaller depth than 100, so only the sign of the
        // depth is checked.
        const glm::vec3 p = r.point_at(100.f);
        const glm::vec3 back = cam.world_to_screen_point(p, screen);
        EXPECT_NEAR(back.x, px.x, 0.05f);
        EXPECT_NEAR(back.y, px.y, 0.05f);
        EXPECT_GT(back.z, 0.f);
    }
    // The top edge is half the field of view above the centre.
    const engine::Ray top = cam.viewport_point_to_ray({0.5f, 1.f});
    // The field of view is the vertical angle in degrees, and viewport y = 1 is the top edge.
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, centre.direction))), cam.field_of_view / 2, 1e-3f);
    // Behind the camera reads negative depth.
    EXPECT_LT(cam.world_to_screen_point(cam.transform().position() - cam.transform().forward() * 5.f).z, 0.f);
}

TEST(MaterialTest, ColorPropertyIsTheMainColour) {
    engine::Material m;
    // This name writes the color member itself, while other names are kept as separate properties.
    m.set_color("_Color", {0.1f, 0.2f, 0.3f, 1});
    m.set_color("_EmissionColor", {1, 0, 0, 1});
    EXPECT_EQ(m.color, (engine::Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(m.get_color("_EmissionColor"), (engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(m.has_property("_Color"));
    EXPECT_FALSE(m.has_property("_Other"));
}

TEST_F(CameraTest, MeshRendererFieldsReadFromSceneData) {
    auto& reg = engine::TypeRegistry::global();
    // Has to come before the set_field calls, which find the fields by name in the registry.
    engine::register_engine_types(reg);
    engine::GameObject& o = world.create_object("Deer");
    auto& mr = o.add_component<engine::MeshRenderer>();
    reg.set_field(mr, "primitive", 2);
    reg.set_field(mr, "size", nlohmann::json::array({0.5, 1.6, 0.5}));
    reg.set_field(mr, "material", nlohmann::json{{"_Color", {0.5, 0.4, 0.3, 1}}});
    EXPECT_EQ(mr.primitive, engine::Primitive::capsule);
    EXPECT_FLOAT_EQ(mr.material.color.r, 0.5f);
    o.transform().set_position({0, 5, 0});
    EXPECT_NEAR(mr.bounds().center.y, 5.f, 1e-5f);
    // Extents are half sizes, so a height of 1.6 gives 0.8.
    EXPECT_NEAR(mr.bounds().extents.y, 0.8f, 1e-5f);
}

} // namespace
