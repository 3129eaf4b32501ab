// Pictures the renderer draws, read back from a real OpenGL context (under Xvfb with Mesa's
// software renderer in the test run): a hunting ground with sky, terrain and an animal where
// the camera looks, the scope's dark vignette, the menu's buttons where their rectangles are.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ad_service.hpp"
#include "ads/ads.hpp"
#include "ads/simulated_backend.hpp"
#include "app/session.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/content/resources.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/effect.hpp"
#include "engine/render/environment_look.hpp"
#include "engine/render/markers.hpp"
#include "engine/render/mesh_asset.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/scenery.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/markers.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/frame_pacer.hpp"
#include "frontend/renderer.hpp"
#include "frontend/screenshot.hpp"
#include "frontend/window.hpp"
#include "engine/content/resources.hpp"
#include "engine/ui/press.hpp"
#include "game/controls/mini_map.hpp"
#include "game/core/game_manager.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/hit_receivers.hpp"
#include "shooting/bullet.hpp"
#include "shooting/look_controller.hpp"
#include "game/gameplay/enemy.hpp"
#include "engine/render/mesh_view.hpp"
#include "game/core/game_controller.hpp"
#include "game/screens/page_dressing.hpp"
#include "game/screens/ui_manager.hpp"
#include "tests/support/alloc_counter.hpp"
#include "tests/support/simulated_ads.hpp"

namespace {

using engine::RenderScale;

using namespace engine;

constexpr int W = 1280, H = 720; // the canvas is laid out for this size

struct Rgb {
    int r, g, b;
    int brightness() const { return r + g + b; }
};

struct Picture {
    std::vector<unsigned char> rgba;
    Rgb at(int x, int y_from_top) const {
        const std::size_t i = (std::size_t(y_from_top) * W + std::size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

bool sky_like(Rgb c) { return c.b > c.r && c.b > 150; }
bool ground_like(Rgb c) { return c.g > c.b + 10 && c.g >= c.r - 20; }
bool animal_like(Rgb c) { return c.r > c.g + 15 && c.r > c.b + 30; }

class Render : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!frontend::can_open_window()) return;
        window_ = new frontend::Window("render test", W, H);
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no display for an OpenGL window";
        renderer = std::make_unique<frontend::Renderer>();
    }

    Picture draw(World& world) {
        world.system<UiSystem>().set_screen_size(W, H);
        world.step(1.0 / 60.0); // brings new objects to life
        renderer->draw(world, W, H);
        Picture p{frontend::read_pixels(W, H)};
        if (const char* dir = std::getenv("BRANNOCH_TEST_PICTURES"))
            frontend::save_screenshot(std::string(dir) + "/" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                                          std::to_string(++pictures_) + ".png",
                                      W, H);
        return p;
    }

    // A canvas object over the whole of its parent (the screen for a root).
    static GameObject& stretched(World& world, const char* name, engine::Transform* parent) {
        GameObject& o = world.create_object(name, parent, true);
        auto& r = static_cast<RectTransform&>(o.transform());
        r.anchor_min = {0, 0};
        r.anchor_max = {1, 1};
        r.size_delta = {0, 0};
        return o;
    }

    // Rolling hills 128 × 128 m around the origin, a camera at eye height looking along +z.
    GameObject& hunting_ground(World& world, float pitch = 0.f) {
        GameObject& ground = world.create_object("Terrain");
        auto& t = ground.add_component<TerrainCollider>();
        std::vector<float> h(65 * 65);
        for (int r = 0; r < 65; ++r)
            for (int c = 0; c < 65; ++c)
                h[std::size_t(r * 65 + c)] = 2.f * std::sin(float(c) * 0.3f) * std::cos(float(r) * 0.25f);
        t.set_heights(65, 65, 2.f, h);
        ground.transform().set_position({-64, 0, -64});
        GameObject& eye = world.create_object("Main Camera");
        eye.set_tag("MainCamera");
        eye.add_component<Camera>();
        eye.transform().set_position({0, 4.f, -40});
        eye.transform().set_euler_angles({pitch, 0, 0});
        return eye;
    }

    // A deer of box and capsule parts standing at (x, z).
    void deer(World& world, float x, float y, float z) {
        GameObject& body = world.create_object("Deer");
        body.transform().set_position({x, y, z});
        const Color brown{0.55f, 0.33f, 0.16f, 1.f};
        auto part = [&](Primitive p, glm::vec3 size, glm::vec3 at) {
            GameObject& o = world.create_object("Part", &body.transform());
            o.transform().set_local_position(at);
            auto& m = o.add_component<MeshRenderer>();
            m.primitive = p;
            m.size = size;
            m.material.color = brown;
        };
        part(Primitive::capsule, {0.8f, 0.8f, 1.8f}, {0, 1.2f, 0});
        for (float lx : {-0.25f, 0.25f})
            for (float lz : {-0.6f, 0.6f}) part(Primitive::cylinder, {0.15f, 1.f, 0.15f}, {lx, 0.5f, lz});
        part(Primitive::box, {0.35f, 0.7f, 0.35f}, {0, 1.7f, 0.9f});
    }

    // A cube of `side` metres resting on its base, every vertex of one colour, as a mesh file
    // gives it.
    static std::shared_ptr<const MeshAsset> cube_asset(float side, glm::vec3 rgb) {
        std::string obj;
        const std::string colour = " " + std::to_string(rgb.r) + " " + std::to_string(rgb.g) + " " + std::to_string(rgb.b) + "\n";
        for (int i = 0; i < 8; ++i)
            obj += "v " + std::to_string(i & 1 ? side / 2 : -side / 2) + " " + std::to_string(i & 2 ? side : 0.f) + " " +
                   std::to_string(i & 4 ? side / 2 : -side / 2) + colour;
        // Each side counter-clockwise seen from outside; normals come from the winding.
        obj += "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
        return parse_mesh_obj(obj, "cube.obj", "cube");
    }

    static frontend::Window* window_;
    std::unique_ptr<frontend::Renderer> renderer;
    int pictures_ = 0;
};

frontend::Window* Render::window_ = nullptr;

TEST_F(Render, HuntingGroundShowsSkyAboveTerrainAndTheAnimalInView) {
    World world;
    hunting_ground(world, 4.f);
    // Straight ahead of the camera, 12 m out, standing on the surface.
    const float ground_y = world.find_first<TerrainCollider>()->height_at(0, -28);
    deer(world, 0, ground_y, -28);
    auto& scenery = world.create_object("Scenery").add_component<Scenery>();
    scenery.pines = {-12, 0, 10, 0, 1, 14, 0, 20, 90, 1.2f};
    scenery.instances_changed();

    const Picture p = draw(world);
    EXPECT_TRUE(sky_like(p.at(W / 2, 10))) << "top of the view";
    EXPECT_TRUE(ground_like(p.at(W / 2, H - 10))) << "bottom of the view";
    // Where the camera sees the animal's body.
    const glm::vec3 at = Camera::main()->world_to_screen_point({0, ground_y + 1.2f, -28}, {float(W), float(H)});
    const Rgb body = p.at(int(at.x), H - 1 - int(at.y));
    EXPECT_TRUE(animal_like(body)) << body.r << "," << body.g << "," << body.b;
    EXPECT_EQ(renderer->last_frame().meshes, 6);
    // The ground ahead is drawn; the chunks behind the camera are left out.
    EXPECT_GT(renderer->last_frame().terrain_triangles, 2000);
    // All 16 chunks with their skirts would be 16 × (16 × 16 × 2 + 4 × 16 × 2).
    EXPECT_LT(renderer->last_frame().terrain_triangles, 16 * 640);
    EXPECT_EQ(renderer->last_frame().scenery, 2);
    EXPECT_FALSE(renderer->last_frame().scope);

    // Turned away from it, the animal is gone from the centre.
    world.find_object("Main Camera")->transform().set_euler_angles({4.f, 180.f, 0});
    EXPECT_FALSE(animal_like(draw(world).at(int(at.x), H - 1 - int(at.y))));
}

TEST_F(Render, ScopeIsDarkOutsideItsCircleAndClearInside) {
    World world;
    hunting_ground(world);
    GameObject& canvas = world.create_object("Canvas", nullptr, true);
    GameObject& overlay = world.create_object("GamePlay", &canvas.transform(), true);
    world.create_object("BulletEffect", &overlay.transform(), true).set_active(false);
    GameObject& sign = stretched(world, "ScopeOverlay", &overlay.transform());
    sign.add_component<Image>().set_color({0, 0, 0, 0.85f});
    sign.add_component<ScopeSignMarker>();

    const Picture zoomed = draw(world);
    EXPECT_TRUE(renderer->last_frame().scope);
    for (auto [x, y] : {std::pair{5, 5}, {W - 5, 5}, {5, H - 5}, {W - 5, H - 5}, {W / 2 - 400, H / 2}})
        EXPECT_LT(zoomed.at(x, y).brightness(), 30) << x << "," << y;
    // Inside the circle, away from the cross-hair, the hunting ground shows through.
    EXPECT_GT(zoomed.at(W / 2 + 40, H / 2 - 40).brightness(), 300);
    EXPECT_GT(zoomed.at(W / 2 + 40, H / 2 + 60).brightness(), 150);
    // The cross-hair crosses the centre.
    EXPECT_LT(zoomed.at(W / 2, H / 2 - 40).brightness(), 60);

    sign.set_active(false);
    const Picture plain = draw(world);
    EXPECT_FALSE(renderer->last_frame().scope);
    EXPECT_GT(plain.at(5, 5).brightness(), 300);
}

// At a lower resolution the world is scaled up under the canvas, which stays sharp at the
// window's: a one-pixel line of the canvas is the same at every scale, the world shows where
// it did, and through the scope the vignette still frames it.
TEST_F(Render, ALowerRenderScaleScalesTheWorldUpUnderAFullResolutionCanvas) {
    World world;
    hunting_ground(world, 4.f);
    const float ground_y = world.find_first<TerrainCollider>()->height_at(0, -28);
    deer(world, 0, ground_y, -28);
    GameObject& canvas = stretched(world, "Canvas", nullptr);
    GameObject& line = world.create_object("Line", &canvas.transform(), true);
    auto& r = static_cast<RectTransform&>(line.transform());
    r.anchor_min = r.anchor_max = {0.25f, 0.5f};
    r.size_delta = {1.f, 200.f};
    r.set_anchored_position({0.5f, 0.f}); // on whole pixels: x 320, y 260 to 460
    line.add_component<Image>().set_color({1, 0, 1, 1});
    GameObject& overlay = world.create_object("GamePlay", &canvas.transform(), true);
    world.create_object("BulletEffect", &overlay.transform(), true).set_active(false);
    GameObject& sign = stretched(world, "ScopeOverlay", &overlay.transform());
    sign.add_component<Image>().set_color({0, 0, 0, 0.85f});
    sign.add_component<ScopeSignMarker>();
    sign.set_active(false);
    const glm::vec3 at = Camera::main()->world_to_screen_point({0, ground_y + 1.2f, -28}, {float(W), float(H)});
    for (auto [choice, percent] : {std::pair{RenderScale::Full, 100}, {RenderScale::ThreeQuarters, 75}, {RenderScale::Half, 50}}) {
        renderer->set_render_scale(choice);
        const Picture p = draw(world);
        EXPECT_EQ(renderer->last_frame().render_scale, percent);
        EXPECT_TRUE(sky_like(p.at(W / 2, 10))) << percent;
        EXPECT_TRUE(ground_like(p.at(W / 2, H - 10))) << percent;
        EXPECT_TRUE(animal_like(p.at(int(at.x), H - 1 - int(at.y)))) << percent;
        for (int y : {270, 360, 450}) {
            const Rgb on = p.at(320, y), beside = p.at(321, y);
            EXPECT_TRUE(on.r > 240 && on.g < 15 && on.b > 240) << percent << ": " << on.r << "," << on.g << "," << on.b;
            EXPECT_FALSE(beside.r > 200 && beside.g < 60) << percent << ": the line is one pixel wide";
        }
        sign.set_active(true);
        const Picture zoomed = draw(world);
        EXPECT_TRUE(renderer->last_frame().scope);
        for (auto [x, y] : {std::pair{5, 5}, {W - 5, H - 5}, {W / 2 - 400, H / 2}})
            EXPECT_LT(zoomed.at(x, y).brightness(), 30) << percent << ": " << x << "," << y;
        EXPECT_GT(zoomed.at(W / 2 + 40, H / 2 - 40).brightness(), 300) << percent;
        EXPECT_LT(zoomed.at(W / 2, H / 2 - 40).brightness(), 60) << percent << ": the cross-hair";
        sign.set_active(false);
    }
}

// The ground beside an animal, on the side away from the sun, is darker than the same ground
// without it; the sunny side is not. The rifle carried by the view's camera casts nothing.
TEST_F(Render, AnAnimalShadowsTheGroundAwayFromTheSunAndTheRifleInHandNone) {
    World world;
    GameObject& eye = hunting_ground(world, 15.f);
    renderer->atmosphere.sun_direction = glm::normalize(glm::vec3(1, 1, 0)); // shadows fall towards -x
    GameObject& rifle = world.create_object("Rifle", &eye.transform());
    rifle.transform().set_local_position({0.25f, -0.22f, 0.5f});
    rifle.add_component<MeshRenderer>().size = {0.06f, 0.08f, 0.9f};
    const float ground_y = world.find_first<TerrainCollider>()->height_at(0, -28);
    deer(world, 0, ground_y, -28);
    const auto ground = [&](const Picture& p, float x) {
        const float y = world.find_first<TerrainCollider>()->height_at(x, -28);
        const glm::vec3 at = Camera::main()->world_to_screen_point({x, y, -28}, {float(W), float(H)});
        return p.at(int(at.x), H - 1 - int(at.y)).brightness();
    };
    const Picture with = draw(world);
    EXPECT_EQ(renderer->last_frame().shadows, 1) << "the animal's parts cast one shadow";
    // A low sun behind the eye would lay the rifle's shadow on the ground ahead, in view.
    renderer->atmosphere.sun_direction = glm::normalize(glm::vec3(0, 1, -2));
    draw(world);
    EXPECT_EQ(renderer->last_frame().shadows, 1) << "the animal's; the rifle casts none";
    renderer->atmosphere.sun_direction = glm::normalize(glm::vec3(1, 1, 0));
    world.destroy(*world.find_object("Deer"));
    const Picture without = draw(world);
    EXPECT_EQ(renderer->last_frame().shadows, 0);
    EXPECT_LT(ground(with, -1.6f), ground(without, -1.6f) - 40) << "in its shadow";
    EXPECT_NEAR(ground(with, 1.6f), ground(without, 1.6f), 6) << "in the sun";
}

TEST_F(Render, AMeshAssetShowsItsVertexColoursTimesTheMaterialsAtItsSizeTimesSize) {
    World world;
    hunting_ground(world, 4.f);
    const float ground_y = world.find_first<TerrainCollider>()->height_at(0, -28);
    GameObject& block = world.create_object("Block");
    block.transform().set_position({0, ground_y, -28});
    auto& r = block.add_component<MeshRenderer>();
    r.primitive = Primitive::mesh;
    r.mesh = cube_asset(1.f, {1.f, 0.3f, 0.3f});
    r.material.color = {1.f, 1.f, 0.f, 1.f}; // takes the blue out of the vertices' pink
    r.size = {1.f, 3.f, 1.f};
    auto screen = [&](float height) {
        const glm::vec3 at = Camera::main()->world_to_screen_point({0, ground_y + height, -28}, {float(W), float(H)});
        return std::pair{int(at.x), H - 1 - int(at.y)};
    };
    const Picture p = draw(world);
    for (float height : {0.5f, 2.5f}) {
        const auto [x, y] = screen(height);
        const Rgb c = p.at(x, y);
        EXPECT_GT(c.r, 60) << height << " m up: " << c.r << "," << c.g << "," << c.b;
        EXPECT_GT(c.r, 2 * c.g) << height;
        EXPECT_LT(c.b, 20) << height;
    }
    const auto [x, y] = screen(3.4f);
    EXPECT_TRUE(sky_like(p.at(x, y)) || ground_like(p.at(x, y))) << "above its three metres";
    EXPECT_EQ(renderer->last_frame().meshes, 1);
}

TEST_F(Render, CameraWithHigherDepthTakesTheView) {
    World world;
    hunting_ground(world, 4.f);
    const float ground_y = world.find_first<TerrainCollider>()->height_at(0, 20);
    deer(world, 0, ground_y, 20);
    // The main camera looks away; the action camera looks at the animal from behind it.
    GameObject& action = world.create_object("ActionCamera");
    auto& camera = action.add_component<Camera>();
    camera.depth = 5;
    camera.field_of_view = 30;
    action.transform().set_position({0, ground_y + 1.5f, 14});
    const Picture p = draw(world);
    EXPECT_TRUE(renderer->last_frame().other_camera);
    EXPECT_TRUE(animal_like(p.at(W / 2, H / 2))) << p.at(W / 2, H / 2).r;

    camera.set_enabled(false);
    draw(world);
    EXPECT_FALSE(renderer->last_frame().other_camera);
}

TEST_F(Render, ABulletLeavesATraceInSlowMotionOnly) {
    World world;
    hunting_ground(world, 4.f);
    GameObject& bullet = world.create_object("Bullet");
    bullet.set_tag("Bullet");
    bullet.add_component<BulletMarker>();
    auto& m = bullet.add_component<MeshRenderer>();
    m.primitive = Primitive::capsule;
    m.size = {0.05f, 0.05f, 0.6f};
    // Flying across the view, a metre a frame.
    auto fly = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            bullet.transform().set_position({-10.f + float(i), 3.f, -20.f});
            draw(world);
        }
    };
    fly(6);
    EXPECT_EQ(renderer->last_frame().traces, 0) << "at full speed there is nothing to follow";
    world.time().set_time_scale(0.05);
    fly(6);
    EXPECT_EQ(renderer->last_frame().traces, 1);
    world.destroy(bullet);
    draw(world);
    EXPECT_EQ(renderer->last_frame().traces, 0) << "the trace goes with its bullet";
}

// What a hit leaves is drawn where it is: a puff of dust over the ground, a dark mark on it, a
// wound on the animal; each changes the picture there and nothing is drawn once it is over.
// A shot at full speed seen from the rifle is a tracer line; fifty effects draw without
// allocating.
TEST_F(Render, EffectsDrawWhereTheyAreUntilTheyAreOver) {
    World world;
    hunting_ground(world, 8.f);
    auto* terrain = world.find_first<TerrainCollider>();
    const float ground_y = terrain->height_at(0, -28);
    deer(world, 2.5f, ground_y, -28);
    auto screen = [&](glm::vec3 p) {
        const glm::vec3 at = Camera::main()->world_to_screen_point(p, {float(W), float(H)});
        return std::pair{int(at.x), H - 1 - int(at.y)};
    };
    auto effect = [&](const char* name, EffectKind kind, glm::vec3 at, glm::vec3 facing, Color c, float size,
                      float lifetime, Transform* parent = nullptr) -> Effect& {
        GameObject& o = world.create_object(name, parent);
        o.transform().set_position(at);
        o.transform().look_at(at + facing);
        auto& e = o.add_component<Effect>();
        e.kind = kind;
        e.color = c;
        e.size = size;
        e.lifetime = lifetime;
        return e;
    };
    const glm::vec3 dust_at{-2.f, terrain->height_at(-2.f, -28), -28}, mark_at{0.f, terrain->height_at(0.f, -26), -26};
    const glm::vec3 wound_at{2.5f - 0.4f, ground_y + 1.2f, -28}; // on the deer's flank facing the eye
    const Picture before = draw(world);
    effect("Dust", EffectKind::puff, dust_at, terrain->normal_at(dust_at.x, dust_at.z), {0.62f, 0.55f, 0.42f, 0.8f}, 1.2f, 1.f);
    effect("Mark", EffectKind::mark, mark_at, terrain->normal_at(mark_at.x, mark_at.z), {0.1f, 0.08f, 0.06f, 0.9f}, 0.4f, 8.f);
    effect("Wound", EffectKind::wound, wound_at, {1, 0, 0}, {0.3f, 0.03f, 0.02f, 1.f}, 0.3f, 10.f,
           &world.find_object("Deer")->transform());
    const Picture after = draw(world);
    EXPECT_EQ(renderer->last_frame().effects, 3);
    // Into the body of the young puff, not its soft rim, wherever its lobes fall.
    const auto [dx, dy] = screen(dust_at + glm::vec3(0, 0.18f, 0));
    // The puff's pale brown replaces the ground's colour, whatever the ground's own brightness.
    auto off_dust = [](Rgb c) { return std::abs(c.r - 158) + std::abs(c.g - 140) + std::abs(c.b - 107); };
    EXPECT_LT(off_dust(after.at(dx, dy)), off_dust(before.at(dx, dy)) - 30) << "dust over the green";
    const auto [mx, my] = screen(mark_at);
    EXPECT_LT(after.at(mx, my).brightness(), before.at(mx, my).brightness() - 100) << "a dark mark";
    const auto [wx, wy] = screen(wound_at);
    const Rgb wound = after.at(wx, wy);
    const Rgb flank = before.at(wx, wy);
    EXPECT_GT(wound.r - wound.g, flank.r - flank.g + 20) << "a red wound on the brown flank";
    EXPECT_LT(wound.g, 30);

    // A second and a half on, the dust has settled and the marks stay.
    for (int i = 0; i < 90; ++i) world.step(1.0 / 60.0);
    const Picture later = draw(world);
    EXPECT_EQ(renderer->last_frame().effects, 2);
    EXPECT_NEAR(later.at(dx, dy).brightness(), before.at(dx, dy).brightness(), 12);

    // A bullet at full speed, seen from the rifle.
    GameObject& bullet = world.create_object("Bullet");
    bullet.add_component<BulletMarker>();
    for (int i = 0; i < 6; ++i) {
        bullet.transform().set_position({-1.f, 3.f, -30.f + 13.f * float(i)});
        draw(world);
    }
    EXPECT_EQ(renderer->last_frame().tracers, 1);
    world.destroy(bullet);

    for (int i = 0; i < 50; ++i)
        effect("Dust", i % 2 ? EffectKind::puff : EffectKind::mark, {float(i % 10) - 5.f, ground_y, -20.f - float(i / 10)},
               {0, 1, 0}, {0.6f, 0.5f, 0.4f, 0.8f}, 0.8f, 5.f);
    draw(world);
    draw(world);
    EXPECT_EQ(renderer->last_frame().effects, 52);
    for (int frame = 0; frame < 5; ++frame) {
        world.step(1.0 / 60.0);
        test_support::AllocationCounter counter;
        renderer->draw(world, W, H);
        EXPECT_EQ(counter.count(), 0u) << "frame " << frame;
    }
}

// On the real overlay: a bullet brings an animal down, and the kill's banner shows over the
// view; the map in its corner shows the ground and a red mark for each animal left.
TEST_F(Render, TheKillBannerAndTheMapDrawOnTheRealOverlay) {
    app::register_all_types();
    app::GameSession session({default_content_dir()});
    World& world = session.world();
    world.system<UiSystem>().set_screen_size(W, H);
    session.start_level(5);
    session.run_for(1.0);
    engine::press(*world.find_object("Canvas/GamePlay/MiniMap")->get_component<Button>());
    session.run_for(0.1);
    auto& map = *world.find_first<game::MiniMap>();
    ASSERT_TRUE(map.shown());
    // A bullet from the eye into the nearest animal's body, which one hit brings down.
    game::DamageManager* target = nullptr;
    const glm::vec3 eye = Camera::main()->transform().position();
    for (auto* dm : world.find_all<game::DamageManager>())
        if (!target || glm::distance(dm->transform().position(), eye) < glm::distance(target->transform().position(), eye)) target = dm;
    ASSERT_NE(target, nullptr);
    target->hp = 1;
    const glm::vec3 body = target->game_object().get_component_in_children<game::Hit_Body>()->transform().position();
    auto bullet = engine::Resources::get().require<ObjectTemplate>("bullets/rifle");
    world.instantiate(*bullet).get_component<shooting::Bullet>()->launch(eye, body - eye, 900.f, {});
    for (int i = 0; i < 600 && !world.find_object("Canvas/GamePlay/KillBanner/Banner")->active_self(); ++i) session.step();
    ASSERT_TRUE(world.find_object("Canvas/GamePlay/KillBanner/Banner")->active_self());
    for (int i = 0; i < 30; ++i) session.step(); // the banner slides in
    const Picture p = draw(world);
    const Rect panel = dynamic_cast<RectTransform&>(world.find_object("Canvas/GamePlay/MiniMapView/Panel")->transform()).screen_rect({float(W), float(H)});
    const Rgb ground = p.at(int(panel.x + 20), H - 1 - int(panel.y + 20));
    EXPECT_TRUE(ground_like(ground)) << ground.r << "," << ground.g << "," << ground.b;
    int red_marks = 0;
    for (int i = 1; i <= 16; ++i) {
        GameObject* mark = world.find_object("Canvas/GamePlay/MiniMapView/Panel/Mark " + std::to_string(i));
        if (!mark->active_self()) continue;
        const Rect r = dynamic_cast<RectTransform&>(mark->transform()).screen_rect({float(W), float(H)});
        const Rgb c = p.at(int(r.x + r.width / 2), H - 1 - int(r.y + r.height / 2));
        red_marks += c.r > c.g + 80;
    }
    EXPECT_EQ(red_marks, map.marks_shown());
    EXPECT_GE(red_marks, 3);
    const Rect banner = dynamic_cast<RectTransform&>(world.find_object("Canvas/GamePlay/KillBanner/Banner")->transform()).screen_rect({float(W), float(H)});
    EXPECT_GT(banner.x, 0.f);
    EXPECT_LT(banner.x + banner.width, float(W));
    EXPECT_LT(p.at(int(banner.x + 6), H - 1 - int(banner.y + banner.height / 2)).brightness(), 200) << "its dark panel";
}

// A shot through the scope that the bullet camera does not follow (nothing alive on its path):
// the flash lights the scope, the view kicks up, a tracer shows the way and the dust rises
// where the bullet lands.
TEST_F(Render, AShotThroughTheScopeFlashesKicksAndTracesItsWayToTheDust) {
    app::register_all_types();
    app::GameSession session({default_content_dir()});
    World& world = session.world();
    world.system<UiSystem>().set_screen_size(W, H);
    session.start_level(1);
    session.run_for(1.0);
    for (auto* dm : world.find_all<game::DamageManager>()) dm->game_object().set_active(false); // none in the way
    auto& slider = *world.find_object("Canvas/GamePlay/ZoomingSlider")->get_component<Slider>();
    slider.set_value(0.f);
    session.run_for(1.0);
    // A little down, at the meadow a hundred metres or more ahead.
    world.find_first<shooting::LookController>()->look = {0.f, -0.12f};
    session.step();
    session.run_for(0.5);
    ASSERT_TRUE(draw(world).rgba.size() > 0 && renderer->last_frame().scope);
    engine::press(*world.find_object("Canvas/GamePlay/FireButton")->get_component<Button>());
    session.step();
    session.step();
    draw(world);
    EXPECT_TRUE(renderer->last_frame().scope_flash);
    int tracers = 0;
    EXPECT_GT(world.find_first<shooting::LookController>()->recoil(), 1.f) << "the kick";
    for (int i = 0; i < 20 && world.find_first<shooting::Bullet>(); ++i) {
        draw(world);
        tracers += renderer->last_frame().tracers;
    }
    EXPECT_GT(tracers, 0);
    EXPECT_FALSE(renderer->last_frame().other_camera) << "not followed";
    session.run_for(0.2);
    draw(world);
    EXPECT_GE(renderer->last_frame().effects, 2) << "the dust and the mark";
}

// Every opaque button's picture sits inside its rectangle: a point near its lower-left
// corner shows the button's colour. Returns how many were checked.
int check_buttons(World& world, const Picture& p) {
    int checked = 0;
    for (Button* b : world.find_all<Button>()) {
        auto* image = b->game_object().get_component<Image>();
        auto* rect = dynamic_cast<RectTransform*>(&b->transform());
        if (!image || !image->is_active_and_enabled() || !rect || image->color().vec().a < 0.99f) continue;
        const Rect r = rect->screen_rect({float(W), float(H)});
        const int x = int(r.x + 4), y = H - 1 - int(r.y + 4);
        if (x < 0 || x >= W || y < 0 || y >= H || r.width < 10 || r.height < 10) continue;
        const glm::vec4 want = image->color().vec() * 255.f;
        const Rgb got = p.at(x, y);
        EXPECT_NEAR(got.r, want.r, 12) << b->game_object().name();
        EXPECT_NEAR(got.g, want.g, 12) << b->game_object().name();
        EXPECT_NEAR(got.b, want.b, 12) << b->game_object().name();
        ++checked;
    }
    return checked;
}

TEST_F(Render, MainMenuButtonsAreWhereTheirRectanglesSay) {
    app::register_all_types();
    app::GameSession session({default_content_dir()});
    World& world = session.world();
    world.system<UiSystem>().set_screen_size(W, H);
    session.run_for(5.0); // past the splash into the menu
    world.find_object("Canvas/GDPR")->set_active(false); // the consent prompt would cover it
    const Picture p = draw(world);
    check_buttons(world, p);
    // Their pictures are sliced and rounded: a corner pixel shows the backdrop, as a pixel
    // beside the button does, while a little way in the button's colour shows.
    int rounded = 0;
    for (Button* b : world.find_all<Button>()) {
        auto* image = b->game_object().get_component<Image>();
        auto* rect = dynamic_cast<RectTransform*>(&b->transform());
        if (!image || !image->is_active_and_enabled() || !rect || image->type_ != ImageType::sliced) continue;
        const Rect r = rect->screen_rect({float(W), float(H)});
        const int x = int(std::round(r.x)), bottom = H - 1 - int(std::round(r.y)), middle = H - 1 - int(r.y + r.height / 2);
        if (x < 4 || r.y < 1 || r.width < 40 || r.height < 40) continue;
        const Rgb beside = p.at(x - 3, middle), corner = p.at(x, bottom), inside = p.at(x + 6, middle);
        const std::string name = b->game_object().name();
        EXPECT_NEAR(corner.r, beside.r, 6) << name;
        EXPECT_NEAR(corner.g, beside.g, 6) << name;
        EXPECT_NEAR(corner.b, beside.b, 6) << name;
        EXPECT_GT(std::abs(inside.g - beside.g) + std::abs(inside.r - beside.r), 20) << name;
        ++rounded;
    }
    EXPECT_GE(rounded, 6) << "the six menu items at least";
}

// The real game from its start-up screen into the menu, the consent already given.
struct RealGame {
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open_in_memory();
    std::unique_ptr<app::GameSession> session;
    RealGame() {
        app::register_all_types();
        store->set_int("GDPR", 1);
        session = std::make_unique<app::GameSession>(app::SessionOptions{default_content_dir(), store.get()});
        world().system<UiSystem>().set_screen_size(W, H);
        session->run_for(4.5); // past the splash
    }
    World& world() { return session->world(); }
    Rect rect_of(const std::string& path) {
        return static_cast<RectTransform&>(world().find_object(path)->transform()).screen_rect({float(W), float(H)});
    }
    void press(const std::string& path) {
        engine::press(*world().find_object(path)->get_component<Button>());
        session->run_for(0.05);
    }
};

// Quantised colours in a region of the picture (rectangles from the top left).
int colours_in(const Picture& p, int x0, int y0, int x1, int y1) {
    std::vector<int> seen;
    for (int y = y0; y < y1; y += 3)
        for (int x = x0; x < x1; x += 3) {
            const Rgb c = p.at(x, y);
            const int key = (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3);
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        }
    return int(seen.size());
}

// Behind the menu's pages stands the hunting ground, not a flat fill: sky above, grass below,
// and in between the many shades of hills, trees and the deer.
TEST_F(Render, TheMenuStandsOverTheHuntingGround) {
    RealGame game;
    const Picture p = draw(game.world());
    EXPECT_GT(renderer->last_frame().terrain_triangles, 0);
    EXPECT_GT(renderer->last_frame().scenery, 0);
    EXPECT_GT(renderer->last_frame().meshes, 0) << "the deer";
    // The right half, where no page stands.
    EXPECT_GT(colours_in(p, 660, 120, 1260, 600), 40);
    EXPECT_TRUE(sky_like(p.at(1100, 100))) << "the sky above the hills";
    EXPECT_TRUE(ground_like(p.at(800, 700))) << "the meadow under the camera";
}

// The shop shows each gun as its own model: held at the same angle, gun 2's picture is not
// gun 1's, and both are a model on the panel, not the panel alone.
TEST_F(Render, TheShopShowsEachGunsOwnModel) {
    RealGame game;
    game::GameManager::UI->Show(game::SCREEN_NAME::SELECTION_MENU);
    game.session->run_for(0.6);
    for (int n = 1; n <= 5; ++n) {
        auto* view = game.world().find_object("Canvas/GunShop/Guns/Gun " + std::to_string(n) + "/Model")->get_component<MeshView>();
        view->turn_speed = 0;
        view->start_angle = 30;
    }
    const Rect r = game.rect_of("Canvas/GunShop/Guns/Gun 1/Model");
    const auto crop = [&](const Picture& p) {
        std::vector<Rgb> out;
        for (int y = H - int(r.y + r.height) + 1; y < H - int(r.y) - 1; ++y)
            for (int x = int(r.x) + 1; x < int(r.x + r.width) - 1; ++x) out.push_back(p.at(x, y));
        return out;
    };
    const auto first = crop(draw(game.world()));
    EXPECT_EQ(renderer->last_frame().mesh_views, 1);
    game.press("Canvas/GunShop/Next");
    const auto second = crop(draw(game.world()));
    EXPECT_EQ(renderer->last_frame().mesh_views, 1);
    ASSERT_EQ(first.size(), second.size());
    // The panel's own colour fills the corner of the model's rectangle.
    const Rgb panel = first.front();
    const auto differs = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30; };
    int model_1 = 0, model_2 = 0, changed = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        model_1 += differs(first[i], panel);
        model_2 += differs(second[i], panel);
        changed += differs(first[i], second[i]);
    }
    EXPECT_GT(model_1, 1000) << "gun 1's model shows";
    EXPECT_GT(model_2, 1000) << "gun 2's model shows";
    EXPECT_GT(changed, model_1 / 5) << "and they are not the same rifle";
}

// The level-complete page lights as many of its eight stars as the level earned.
TEST_F(Render, TheLevelCompletePageLightsAsManyStarsAsWereEarned) {
    RealGame game;
    game::GameManager::Instance().currentLevel = 1;
    game::GameManager::UI->Show(game::SCREEN_NAME::LOADING);
    for (int i = 0; i < 600 && game.world().scenes().current_index() != 2; ++i) game.session->step();
    game.session->run_for(30); // half the time gone
    game::Level& level = game::GameManager::CONTROLLER->CurrentLevel();
    while (level.RemainingEnemies() > 0) level.SetRemainingEnemies(level.RemainingEnemies() - 1);
    game.session->run_for(6); // the completion's wait, the page, its stars one by one
    ASSERT_EQ(game::GameManager::UI->CurrentScreen, game::SCREEN_NAME::LEVEL_COMPLETE);
    const int earned = game::GameManager::Instance().levelStars;
    ASSERT_GT(earned, 0);
    ASSERT_LT(earned, 8);
    const Picture p = draw(game.world());
    int lit = 0;
    for (int i = 1; i <= 8; ++i) {
        const Rect r = game.rect_of("Canvas/LevelComplete/Stars/Star " + std::to_string(i));
        const Rgb c = p.at(int(r.x + r.width / 2), H - 1 - int(r.y + r.height / 2));
        const bool gold = c.r > 180 && c.g > 130 && c.b < 110;
        const bool dim = c.brightness() < 200;
        EXPECT_TRUE(gold || dim) << "star " << i << ": " << c.r << "," << c.g << "," << c.b;
        lit += gold;
    }
    EXPECT_EQ(lit, earned);
}

TEST_F(Render, AnchoredButtonsFollowTheirCorners) {
    World world;
    GameObject& canvas = stretched(world, "Canvas", nullptr);
    const glm::vec2 corners[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5f, 0.5f}};
    const Color colors[] = {{0.9f, 0.2f, 0.1f, 1}, {0.1f, 0.8f, 0.2f, 1}, {0.2f, 0.3f, 0.9f, 1}, {0.9f, 0.9f, 0.1f, 1},
                            {0.6f, 0.1f, 0.7f, 1}};
    for (int i = 0; i < 5; ++i) {
        GameObject& o = world.create_object("Button", &canvas.transform(), true);
        auto& r = static_cast<RectTransform&>(o.transform());
        r.anchor_min = r.anchor_max = r.pivot = corners[i];
        r.size_delta = {160, 60};
        o.add_component<Image>().set_color(colors[i]);
        o.add_component<Button>();
    }
    EXPECT_EQ(check_buttons(world, draw(world)), 5);
}

// A rounded picture, 24 x 24 with corners of radius 8 and a border of 8: sliced over a wide
// rectangle its corners keep their size; stretched, they grow with it.
TEST_F(Render, SlicedPicturesKeepTheirCornersAtEverySize) {
    auto rounded = std::make_shared<Sprite>();
    rounded->name = "rounded";
    rounded->width = rounded->height = 24;
    rounded->border = {8, 8, 8, 8};
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const float dx = std::max(std::abs(float(x) + 0.5f - 12.f) - 4.f, 0.f);
            const float dy = std::max(std::abs(float(y) + 0.5f - 12.f) - 4.f, 0.f);
            const bool inside = std::hypot(dx, dy) <= 8.f;
            rounded->rgba.insert(rounded->rgba.end(), {255, 255, 255, static_cast<unsigned char>(inside ? 255 : 0)});
        }
    World world;
    GameObject& canvas = stretched(world, "Canvas", nullptr);
    GameObject& back = stretched(world, "Backdrop", &canvas.transform());
    back.add_component<Image>().set_color({0, 0, 0, 1});
    // Lower-left corners at whole pixels, from the top left of the screen.
    auto image = [&](const char* name, glm::vec2 at, glm::vec2 size, ImageType type, bool picture) {
        GameObject& o = world.create_object(name, &canvas.transform(), true);
        auto& r = static_cast<RectTransform&>(o.transform());
        r.anchor_min = r.anchor_max = r.pivot = {0, 1};
        r.size_delta = size;
        r.set_anchored_position({at.x, -at.y});
        auto& i = o.add_component<Image>();
        i.set_color({0.9f, 0.3f, 0.2f, 1});
        i.type_ = type;
        if (picture) i.set_sprite(rounded);
    };
    image("Sliced", {100, 100}, {240, 120}, ImageType::sliced, true);
    image("Stretched", {400, 100}, {240, 120}, ImageType::simple, true);
    image("Plain", {700, 100}, {240, 120}, ImageType::sliced, false);
    image("Small", {100, 300}, {12, 12}, ImageType::sliced, true);
    const Picture p = draw(world);
    // Lit: the image's colour shows; clear: the black backdrop does. Points are pixels in from
    // an image's lower-left corner.
    const auto lit = [&](int left, int bottom_y, int in_x, int in_y) {
        const Rgb c = p.at(left + in_x, bottom_y - in_y);
        return c.r > 200 && c.g > 50 && c.g < 110;
    };
    const auto clear = [&](int left, int bottom_y, int in_x, int in_y) {
        return p.at(left + in_x, bottom_y - in_y).brightness() < 30;
    };
    // Rows from the top: an image at y = 100 of height 120 has its bottom row at 219.
    EXPECT_TRUE(clear(100, 219, 0, 0)) << "the sliced corner is round";
    EXPECT_TRUE(clear(100, 219, 239, 119)) << "the opposite corner too";
    EXPECT_TRUE(lit(100, 219, 6, 6)) << "and only 8 pixels wide";
    EXPECT_TRUE(lit(100, 219, 0, 60)) << "its left edge is straight";
    EXPECT_TRUE(lit(100, 219, 120, 0)) << "its bottom edge too";
    EXPECT_TRUE(lit(100, 219, 120, 60)) << "its centre is filled";
    EXPECT_TRUE(clear(400, 219, 6, 6)) << "the stretched corner grows with the rectangle";
    EXPECT_TRUE(lit(400, 219, 120, 60));
    EXPECT_TRUE(lit(700, 219, 0, 0)) << "without a picture an image fills its rectangle";
    // Smaller than its two borders: the corners shrink to fit, and still meet.
    EXPECT_TRUE(clear(100, 311, 0, 0));
    EXPECT_TRUE(lit(100, 311, 6, 6));
    EXPECT_TRUE(clear(100, 311, 12, 0)) << "nothing beyond the rectangle";
}

// A large picture mostly clear (the look pad's ring) is drawn only where it shows: the parts
// must land where the whole quad would have put them, the right way up.
TEST_F(Render, AMostlyClearPictureShowsAsOneQuadWould) {
    auto ring = std::make_shared<Sprite>();
    ring->name = "ring";
    ring->width = ring->height = 64;
    for (int y = 0; y < 64; ++y) // rows top first
        for (int x = 0; x < 64; ++x) {
            const float r = std::hypot(float(x) + 0.5f - 32.f, float(y) + 0.5f - 32.f);
            const bool dot = std::hypot(float(x) + 0.5f - 18.f, float(y) + 0.5f - 18.f) < 4.f; // upper left
            ring->rgba.insert(ring->rgba.end(), {255, 255, 255, static_cast<unsigned char>((r > 26 && r < 31) || dot ? 255 : 0)});
        }
    World world;
    GameObject& canvas = stretched(world, "Canvas", nullptr);
    GameObject& o = world.create_object("Ring", &canvas.transform(), true);
    auto& r = static_cast<RectTransform&>(o.transform());
    r.anchor_min = r.anchor_max = r.pivot = {0, 1};
    r.size_delta = {320, 320};
    r.set_anchored_position({100, -100});
    auto& image = o.add_component<Image>();
    image.set_color({0.9f, 0.3f, 0.2f, 1});
    image.set_sprite(ring);
    const Picture p = draw(world);
    // Picture pixel (x, y) from its top left, at 5 screen pixels each.
    const auto lit = [&](float x, float y) {
        const Rgb c = p.at(100 + int(x * 5.f), 100 + int(y * 5.f));
        return c.r > 150 && c.g < 120; // the image's red, not the grey behind
    };
    EXPECT_TRUE(lit(32, 3.5f)) << "the ring's top";
    EXPECT_TRUE(lit(60.5f, 32)) << "its right";
    EXPECT_FALSE(lit(32, 32)) << "its clear middle";
    EXPECT_TRUE(lit(18, 18)) << "the dot, upper left";
    EXPECT_FALSE(lit(18, 46)) << "not mirrored below";
}

// The canvas draws what one texture shows in as few calls as its order allows: small
// pictures share a page, and a part moves back to join an earlier one of its texture past
// anything it does not overlap, never past what it does.
TEST_F(Render, CanvasPartsOfOneTextureDrawTogetherUnlessSomethingBetweenOverlapsThem) {
    const auto solid = [](const char* name, int width, int height, unsigned char r, unsigned char g, unsigned char b) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->width = width;
        s->height = height;
        for (int i = 0; i < width * height; ++i) s->rgba.insert(s->rgba.end(), {r, g, b, 255});
        return s;
    };
    const auto red = solid("red", 300, 4, 230, 20, 20); // too long for the page: a texture of its own
    const auto blue = solid("blue", 8, 8, 20, 20, 230);  // on the page
    const auto white = solid("white", 8, 8, 250, 250, 250); // on the page too
    World world;
    GameObject& canvas = stretched(world, "Canvas", nullptr);
    auto image = [&](const char* name, int x, int y, std::shared_ptr<Sprite> picture) {
        GameObject& o = world.create_object(name, &canvas.transform(), true);
        auto& r = static_cast<RectTransform&>(o.transform());
        r.anchor_min = r.anchor_max = r.pivot = {0, 1};
        r.size_delta = {100, 100};
        r.set_anchored_position({float(x), float(-y)}); // its top left, from the screen's
        auto& i = o.add_component<Image>();
        if (picture) i.set_sprite(picture);
        else i.set_color({0.1f, 0.8f, 0.2f, 1});
    };
    image("A", 100, 100, red);
    image("B", 150, 150, nullptr); // over A
    image("C", 200, 200, red);     // over B
    image("D", 600, 100, red);     // clear of everything: joins C
    image("E", 600, 400, nullptr); // clear of C and D: joins B
    image("F", 900, 100, blue);    // clear of everything since: a run of the page's
    image("G", 900, 400, white);   // another picture on the page: joins F
    const Picture p = draw(world);
    const auto is_red = [](Rgb c) { return c.r > 200 && c.g < 60; };
    const auto is_green = [](Rgb c) { return c.g > 180 && c.r < 60; };
    EXPECT_TRUE(is_red(p.at(120, 120))) << "A";
    EXPECT_TRUE(is_green(p.at(170, 170))) << "B over A";
    EXPECT_TRUE(is_red(p.at(220, 220))) << "C over B";
    EXPECT_TRUE(is_green(p.at(230, 180))) << "B beside C";
    EXPECT_TRUE(is_red(p.at(650, 150))) << "D";
    EXPECT_TRUE(is_green(p.at(650, 450))) << "E";
    const Rgb f = p.at(950, 150);
    EXPECT_TRUE(f.b > 200 && f.r < 60 && f.g < 60) << "F";
    EXPECT_GT(p.at(950, 450).brightness(), 720) << "G";
    EXPECT_EQ(renderer->last_frame().canvas_draws, 4) << "A; B and E; C and D; F and G";
}

// More small pictures than the page holds in one frame: those drawn before it fills show, and
// so do those after, from the page begun again.
TEST_F(Render, PicturesPastAFullPageShowAsTheirOwn) {
    World world;
    GameObject& canvas = stretched(world, "Canvas", nullptr);
    constexpr int count = 30; // 25 of 200 × 200 fill the page
    std::vector<Rgb> colours;
    for (int k = 0; k < count; ++k) {
        auto s = std::make_shared<Sprite>();
        s->name = "tile";
        s->width = s->height = 200;
        const Rgb c{40 + 7 * k, 250 - 7 * k, (k * 53) % 256};
        colours.push_back(c);
        for (int i = 0; i < 200 * 200; ++i)
            s->rgba.insert(s->rgba.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g), static_cast<unsigned char>(c.b), 255});
        GameObject& o = world.create_object("Tile", &canvas.transform(), true);
        auto& r = static_cast<RectTransform&>(o.transform());
        r.anchor_min = r.anchor_max = r.pivot = {0, 1};
        r.size_delta = {60, 60};
        r.set_anchored_position({float(20 + 70 * (k % 10)), float(-(20 + 70 * (k / 10)))});
        o.add_component<Image>().set_sprite(s);
    }
    for (int frame = 0; frame < 2; ++frame) {
        const Picture p = draw(world);
        for (int k = 0; k < count; ++k) {
            const Rgb c = p.at(50 + 70 * (k % 10), 50 + 70 * (k / 10));
            EXPECT_NEAR(c.r, colours[std::size_t(k)].r, 2) << "tile " << k << ", frame " << frame;
            EXPECT_NEAR(c.g, colours[std::size_t(k)].g, 2) << "tile " << k << ", frame " << frame;
            EXPECT_NEAR(c.b, colours[std::size_t(k)].b, 2) << "tile " << k << ", frame " << frame;
        }
    }
}

// A text in a size not drawn before makes its glyphs mid-frame; what was batched before it
// still draws with its own texture.
TEST_F(Render, ANewTextSizeLeavesWhatCameBeforeItAsItWas) {
    World world;
    GameObject& canvas = stretched(world, "Canvas", nullptr);
    GameObject& back = stretched(world, "Backdrop", &canvas.transform());
    back.add_component<Image>().set_color({0.2f, 0.6f, 0.3f, 1});
    auto& label = world.create_object("Label", &canvas.transform(), true).add_component<Text>();
    label.set_text("Hello");
    label.set_font_size(37);
    const Picture p = draw(world);
    for (auto [x, y] : {std::pair{10, 10}, {W / 2, H - 10}, {W - 10, H / 2}}) {
        EXPECT_NEAR(p.at(x, y).r, 51, 3) << x << "," << y;
        EXPECT_NEAR(p.at(x, y).g, 153, 3) << x << "," << y;
    }
}

// Texts kept from frame to frame are drawn anew as soon as their words, place, colour or size
// change, and as they were when the change is undone.
TEST_F(Render, AChangedTextIsDrawnAnewAndAnUndoneChangeAsBefore) {
    World world;
    GameObject& canvas = stretched(world, "Canvas", nullptr);
    GameObject& holder = world.create_object("Holder", &canvas.transform(), true);
    auto& box = static_cast<RectTransform&>(holder.transform());
    box.size_delta = {400, 120};
    auto& label = world.create_object("Label", &holder.transform(), true).add_component<Text>();
    static_cast<RectTransform&>(label.transform()).size_delta = {400, 120};
    label.set_text("Range 211 m");
    label.set_font_size(40);
    const Color ink = label.color();
    draw(world);
    const Picture first = draw(world);
    const std::function<void(bool)> changes[] = {
        [&](bool on) { label.set_text(on ? "Range 212 m" : "Range 211 m"); },
        [&](bool on) { box.set_anchored_position(on ? glm::vec2(30, 0) : glm::vec2(0, 0)); }, // the parent moves
        [&](bool on) { label.set_color(on ? Color{1, 0.2f, 0.2f, 1} : ink); },
        [&](bool on) { label.set_font_size(on ? 30 : 40); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i](true);
        EXPECT_NE(draw(world).rgba, first.rgba) << "change " << i;
        changes[i](false);
        EXPECT_EQ(draw(world).rgba, first.rgba) << "change " << i << " undone";
    }
}

// The check mark a completed level's tile shows has a glyph of its own; a character outside
// the atlas's list draws as the '?' it stands for.
TEST_F(Render, TheCheckMarkDrawsItsOwnGlyphAndAMissingCharacterAQuestionMark) {
    const auto picture_of = [&](const char* words) {
        World world;
        GameObject& canvas = stretched(world, "Canvas", nullptr);
        stretched(world, "Backdrop", &canvas.transform()).add_component<Image>().set_color({0, 0, 0, 1});
        auto& label = stretched(world, "Label", &canvas.transform()).add_component<Text>();
        label.set_text(words);
        label.set_font_size(96);
        label.set_color({1, 1, 1, 1});
        label.set_alignment(TextAnchor::middle_center);
        return draw(world);
    };
    const auto differing = [](const Picture& a, const Picture& b) {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += std::abs(int(a.at(x, y).r) - int(b.at(x, y).r)) > 60;
        return n;
    };
    const Picture check = picture_of("\u2713"), question = picture_of("?"), euro = picture_of("\u20ac");
    EXPECT_GT(differing(check, question), 200) << "the check mark is not a '?'";
    EXPECT_GT(differing(check, picture_of(" ")), 200) << "and not blank";
    EXPECT_EQ(differing(euro, question), 0) << "a character the atlas lacks draws as '?'";
}

// Drawing allocates nothing of ours once the scene's meshes are uploaded: not the texts, not
// the scenery's instances in view, not the terrain's chunks, not the scope, not a mesh asset.
TEST_F(Render, FramesAfterTheFirstAllocateNothing) {
    World world;
    GameObject& eye = hunting_ground(world, 4.f);
    deer(world, 0, world.find_first<TerrainCollider>()->height_at(0, -28), -28);
    auto& block = world.create_object("Block").add_component<MeshRenderer>();
    block.transform().set_position({2, 0, -30});
    block.primitive = Primitive::mesh;
    block.mesh = cube_asset(1.5f, {0.8f, 0.8f, 0.2f}); // uploaded by the first frame
    // Out of view at first, turned to below: uploaded with the rest all the same.
    auto& aside = world.create_object("Aside").add_component<MeshRenderer>();
    eye.transform().rotate_local({0, 80.f, 0}); // where the turn ends
    const glm::vec3 ahead = eye.transform().position() + eye.transform().forward() * 25.f;
    eye.transform().rotate_local({0, -80.f, 0});
    aside.transform().set_position({ahead.x, world.find_first<TerrainCollider>()->height_at(ahead.x, ahead.z), ahead.z});
    aside.primitive = Primitive::mesh;
    aside.mesh = cube_asset(2.f, {0.2f, 0.3f, 0.8f});
    auto& scenery = world.create_object("Scenery").add_component<Scenery>();
    for (int i = 0; i < 200; ++i)
        for (auto* list : {&scenery.pines, &scenery.grass})
            list->insert(list->end(), {float(i % 20) * 6 - 60, 0, float(i / 20) * 6 - 30, float(i * 37 % 360), 1});
    scenery.instances_changed();
    GameObject& canvas = stretched(world, "Canvas", nullptr);
    GameObject& overlay = world.create_object("GamePlay", &canvas.transform(), true);
    world.create_object("BulletEffect", &overlay.transform(), true).set_active(false);
    GameObject& sign = world.create_object("ScopeOverlay", &overlay.transform(), true);
    sign.add_component<Image>();
    sign.add_component<ScopeSignMarker>();
    GameObject& label = world.create_object("Label", &overlay.transform(), true);
    auto& text = label.add_component<Text>();
    text.set_text("Wind 8.3 — Range 211 m\nsecond line of a longer text that wraps");
    draw(world);
    const int meshes_at_first = renderer->last_frame().meshes;
    draw(world);
    bool seen_aside = false;
    for (int frame = 0; frame < 10; ++frame) {
        eye.transform().rotate_local({0, 9.f, 0}); // other chunks and instances come into view
        world.step(1.0 / 60.0);
        test_support::AllocationCounter counter;
        renderer->draw(world, W, H);
        EXPECT_EQ(counter.count(), 0u) << "frame " << frame;
        seen_aside = seen_aside || renderer->last_frame().meshes > meshes_at_first;
    }
    EXPECT_TRUE(renderer->last_frame().scope);
    EXPECT_TRUE(seen_aside) << "the turn brought the mesh aside into view";
    EXPECT_GT(renderer->last_frame().scenery, 0);
    EXPECT_GT(renderer->last_frame().shadows, 1) << "the animal's and the trees'";
}

// Trees bend in the wind while the view holds still, without being placed and sent again, and
// the ground in view is not worked out again; what is drawn is what a fresh renderer draws.
// A view that moves works the ground out again, and the trees when another set is in view.
TEST_F(Render, AStillViewSwaysTheTreesWithoutPlacingThemOrPlanningTheGroundAgain) {
    World world;
    GameObject& eye = hunting_ground(world, 0.f);
    auto& scenery = world.create_object("Scenery").add_component<Scenery>();
    for (int i = 0; i < 6; ++i) scenery.pines.insert(scenery.pines.end(), {float(i) * 4 - 10, 0, -22, float(i * 50), 1.3f});
    scenery.instances_changed();
    draw(world);
    EXPECT_TRUE(renderer->last_frame().terrain_planned);
    EXPECT_TRUE(renderer->last_frame().scenery_placed);
    const Picture before = draw(world);
    EXPECT_FALSE(renderer->last_frame().terrain_planned);
    EXPECT_FALSE(renderer->last_frame().scenery_placed);
    world.step(0.9); // the wind has moved on
    const Picture after = draw(world);
    EXPECT_FALSE(renderer->last_frame().terrain_planned);
    EXPECT_FALSE(renderer->last_frame().scenery_placed);
    EXPECT_EQ(renderer->last_frame().scenery, 6);
    int bent = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) bent += std::abs(before.at(x, y).brightness() - after.at(x, y).brightness()) > 40;
    EXPECT_GT(bent, 30) << "the tree tops moved";
    {
        frontend::Renderer fresh;
        fresh.draw(world, W, H);
        const Picture p{frontend::read_pixels(W, H)};
        EXPECT_EQ(p.rgba, after.rgba) << "kept from the frame before, drawn as if new";
    }
    eye.transform().rotate_local({0, 3.f, 0});
    draw(world);
    EXPECT_TRUE(renderer->last_frame().terrain_planned);
    EXPECT_FALSE(renderer->last_frame().scenery_placed) << "the same six trees";
    eye.transform().rotate_local({0, 35.f, 0});
    draw(world);
    EXPECT_TRUE(renderer->last_frame().scenery_placed);
    EXPECT_LT(renderer->last_frame().scenery, 6);
}

TEST_F(Render, ALevelOfTheRealSceneDrawsWithoutAllocating) {
    app::register_all_types();
    app::GameSession session({default_content_dir()});
    World& world = session.world();
    world.system<UiSystem>().set_screen_size(W, H);
    session.run_for(4.0);
    game::GameManager::Instance().currentLevel = 15;
    game::GameManager::UI->Show(game::SCREEN_NAME::LOADING);
    for (int i = 0; i < 600 && world.scenes().current_index() != 2; ++i) session.step();
    session.run_for(1.0);
    ASSERT_EQ(world.scenes().current_index(), 2);
    const Picture p = draw(world);
    EXPECT_TRUE(sky_like(p.at(W / 4, 10))) << "beside the advert banner at the top";
    EXPECT_GT(renderer->last_frame().terrain_triangles, 0);
    EXPECT_GT(renderer->last_frame().meshes, 20) << "the rifle and the animals";
    EXPECT_GT(renderer->last_frame().scenery, 0);
    EXPECT_GT(renderer->last_frame().shadows, 0);
    for (int frame = 0; frame < 5; ++frame) {
        session.step();
        test_support::AllocationCounter counter;
        renderer->draw(world, W, H);
        EXPECT_EQ(counter.count(), 0u) << "frame " << frame;
    }
}

// Each kind alone at 40 m through the scope, flank on: the pixels its parts should cover
// show it, and those a box would fill and a body does not (the air under the belly between
// the legs, the corners beyond a rounded rump and chest) show the sky.
TEST_F(Render, AnAnimalAtFortyMetresThroughTheScopeShowsItsBodyLegsAndHead) {
    app::register_all_types();
    app::GameSession session({default_content_dir()});
    World& world = session.world();
    world.system<UiSystem>().set_screen_size(W, H);
    session.run_for(4.0);
    game::GameManager::Instance().currentLevel = 1;
    game::GameManager::UI->Show(game::SCREEN_NAME::LOADING);
    for (int i = 0; i < 600 && world.scenes().current_index() != 2; ++i) session.step();
    session.run_for(1.0);
    ASSERT_EQ(world.scenes().current_index(), 2);
    // Nothing else in the view: no ground, no herd, no rifle, no canvas.
    for (auto* t : world.find_all<TerrainCollider>()) t->game_object().set_active(false);
    for (auto* s : world.find_all<Scenery>()) s->game_object().set_active(false);
    for (auto* e : world.find_all<game::Enemy>()) e->game_object().set_active(false);
    for (auto* m : world.find_all<MeshRenderer>())
        if (m->mesh && m->mesh->name == "meshes/rifle") m->game_object().set_active(false);
    // The first gun's 4× (where a finger on the zoom slider puts it); then the canvas (the
    // scope's vignette with it) off, so only the animal is in the picture.
    world.find_object("Canvas/GamePlay/ZoomingSlider")->get_component<Slider>()->set_value(2.5f);
    session.run_for(1.0); // the view eases in
    Camera& view = *Camera::main();
    ASSERT_LT(view.field_of_view, 20.f);
    if (GameObject* canvas = world.find_object("Canvas")) canvas->set_active(false);
    session.step();
    ASSERT_LT(view.field_of_view, 20.f) << "still through the scope";
    const glm::vec3 eye = view.transform().position();
    glm::vec3 ahead = view.transform().forward();
    ahead.y = 0;
    ahead = glm::normalize(ahead);

    for (const char* kind : {"deer", "boar", "wolf"}) {
        SCOPED_TRACE(kind);
        auto made = Resources::get().load_template(std::string("animals/") + kind);
        ASSERT_TRUE(made);
        GameObject& animal = engine::instantiate(*made);
        animal.get_component<game::Enemy>()->set_enabled(false);
        Transform& model = *animal.transform().find("Model");
        const glm::vec3 body_at = model.find("Body")->local_position();
        // 40 m ahead, its body's middle at eye height, flank on.
        animal.transform().set_position(eye + ahead * 40.f - glm::vec3(0, body_at.y, 0));
        animal.transform().look_at(animal.transform().position() + glm::vec3(ahead.z, 0, -ahead.x));
        const Picture p = draw(world);
        const BoxCollider& body = *model.find("Body")->game_object().get_component<BoxCollider>();
        const glm::vec3 half = body.size * 0.5f;
        auto pixel = [&](glm::vec3 local) {
            const glm::vec3 s = view.world_to_screen_point(model.transform_point(local), {W, H});
            return glm::ivec2(int(s.x), H - 1 - int(s.y));
        };
        // The sky of the same row far to the side, where nothing stands.
        auto shows_animal = [&](glm::vec3 local) {
            const glm::ivec2 at = pixel(local);
            const Rgb c = p.at(at.x, at.y), sky = p.at(20, at.y);
            return std::abs(c.r - sky.r) + std::abs(c.g - sky.g) + std::abs(c.b - sky.b) > 40;
        };
        EXPECT_TRUE(shows_animal(body_at)) << "the body";
        EXPECT_TRUE(shows_animal(model.find("Head")->local_position())) << "the head";
        // Down each leg, the middle of its mesh at that depth (legs bend at the knee and hock).
        for (const char* leg : {"Leg FL", "Leg BL"}) {
            const Transform& hip = *model.find(leg);
            const MeshAsset& mesh = *hip.game_object().get_component<MeshRenderer>()->mesh;
            const float length = hip.local_position().y;
            for (float down : {0.4f, 0.8f}) {
                glm::vec3 sum{0.f};
                int n = 0;
                for (const glm::vec3& v : mesh.positions)
                    if (std::abs(v.y + down * length) < 0.12f * length) sum += v, ++n;
                ASSERT_GT(n, 0) << leg;
                const glm::vec3 at = model.inverse_transform_point(hip.transform_point(sum / float(n)));
                EXPECT_TRUE(shows_animal(at)) << leg << " " << down;
            }
        }
        const float legs_z = model.find("Leg FL")->local_position().z;
        EXPECT_FALSE(shows_animal({0, 0.3f * (body_at.y - half.y), 0})) << "under the belly";
        EXPECT_FALSE(shows_animal({0, 0.3f * (body_at.y - half.y), legs_z * 0.5f})) << "between the legs";
        EXPECT_FALSE(shows_animal(body_at + glm::vec3(0, half.y, -half.z) * 0.94f)) << "the rump's top corner";
        EXPECT_FALSE(shows_animal(body_at + glm::vec3(0, -half.y, half.z) * 0.94f)) << "the chest's lower corner";
        world.destroy(animal);
        session.step();
    }
}

// A ground's look paints the sky, the fog and the ground in its colours; once it is gone the
// renderer's own air comes back.
TEST_F(Render, TheScenesLookGivesTheSkyFogAndGroundTheirColours) {
    World world;
    hunting_ground(world, -8.f); // looking a little up: sky above, ground below
    const Picture before = draw(world);
    const Rgb sky_before = before.at(W / 2, 20), ground_before = before.at(W / 2, H - 20);
    ASSERT_TRUE(sky_like(sky_before));
    ASSERT_TRUE(ground_like(ground_before));

    GameObject& ground = world.create_object("Snowy Hills");
    auto& look = ground.add_component<EnvironmentLook>();
    look.zenith = look.horizon = {0.9f, 0.5f, 0.3f};   // a red dawn
    look.ground_low = look.ground_high = {0.95f, 0.95f, 0.97f}; // snow
    look.sun_direction = {0.f, 2.f, 0.f};           // any length: it points up
    const Picture dawn = draw(world);
    const Rgb sky = dawn.at(W / 2, 20), snow = dawn.at(W / 2, H - 20);
    EXPECT_GT(sky.r, sky.b + 60) << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_GT(snow.brightness(), ground_before.brightness() + 150) << snow.r << " " << snow.g << " " << snow.b;
    EXPECT_LT(std::abs(snow.r - snow.b), 40) << "white, not green";

    ground.set_active(false);
    const Picture after = draw(world);
    const Rgb sky_after = after.at(W / 2, 20), ground_after = after.at(W / 2, H - 20);
    EXPECT_LT(std::abs(sky_after.brightness() - sky_before.brightness()), 6);
    EXPECT_LT(std::abs(ground_after.g - ground_before.g), 6);
}

// Adverts asked for, then drawn as they arrive and show: the banner going up, the full-screen
// card with its title, countdown and close control in their own text sizes.
TEST_F(Render, AnAdvertArrivingAndShownDrawsWithoutAllocating) {
    World world;
    world.system<UiSystem>().set_screen_size(W, H);
    test_support::serve_every_advert(world, 0.2, 2);
    ads::BannerView banner("b", ads::AdSize::banner, ads::AdPosition::top);
    ads::InterstitialAd interstitial("i");
    banner.load({});
    interstitial.load({});
    renderer->draw(world, W, H);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            world.step(1.0 / 60.0);
            renderer->draw(world, W, H);
        }
    };
    std::size_t allocations;
    bool card_drawn = false;
    {
        test_support::AllocationCounter counter;
        frames(30);
        interstitial.show();
        frames(60 * 3);
        card_drawn = world.find_object("AdOverlay/Card/Close")->active_in_hierarchy();
        ads::AdService::of(world).close_presentation();
        frames(10);
        allocations = counter.count();
    }
    EXPECT_TRUE(banner.is_loaded());
    EXPECT_TRUE(card_drawn);
    EXPECT_EQ(allocations, 0u);
}

// What the window loop does once a second, over a few seconds of frames at 60: the rate's
// line on a stream and the window's title.
TEST_F(Render, TheLoopsReportOfTheRateEverySecondAllocatesNothing) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    frontend::FrameRateReport rate;
    // A first second before counting: the stream makes its buffer once.
    for (int frame = 0; frame <= 60; ++frame)
        if (rate.frame(frame / 60.0, out)) window_->set_title(rate.title());
    int seconds = 0;
    std::size_t allocations;
    {
        test_support::AllocationCounter counter;
        for (int frame = 61; frame <= 60 * 6; ++frame)
            if (rate.frame(frame / 60.0 + 1e-6, out)) {
                window_->set_title(rate.title());
                ++seconds;
            }
        allocations = counter.count();
    }
    EXPECT_EQ(seconds, 5);
    EXPECT_STREQ(rate.title(), "Brannoch - 60 fps");
    std::rewind(out);
    char line[32] = "";
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    EXPECT_STREQ(line, "fps 60\n");
    std::fclose(out);
    EXPECT_EQ(allocations, 0u);
}

} // namespace

// Leaving out the ground behind hills, the sky behind the ground and the skirts between
// chunks drawn alike changes no pixel: on each ground, looking four ways and through the
// scope, the picture is the one drawn with every chunk in view whole.
TEST_F(Render, GroundLeftOutIsGroundNoOneCouldSee) {
    app::register_all_types();
    app::GameSession session({default_content_dir()});
    World& world = session.world();
    world.system<UiSystem>().set_screen_size(W, H);
    int left_out = 0;
    for (int level : {5, 10, 15}) {
        session.start_level(level);
        session.run_for(1.0);
        auto* look = world.find_first<shooting::LookController>();
        ASSERT_NE(look, nullptr);
        for (int view = 0; view < 5; ++view) {
            if (view == 4) world.find_object("Canvas/GamePlay/ZoomingSlider")->get_component<Slider>()->set_value(2.f);
            else look->turn_now(90.f, view == 2 ? -8.f : 2.f);
            session.run_for(0.3);
            renderer->leave_out_hidden = false;
            renderer->draw(world, W, H);
            const Picture whole{frontend::read_pixels(W, H)};
            const int all_triangles = renderer->last_frame().terrain_triangles;
            renderer->leave_out_hidden = true;
            renderer->draw(world, W, H);
            const Picture culled{frontend::read_pixels(W, H)};
            left_out += all_triangles - renderer->last_frame().terrain_triangles;
            int differ = 0;
            for (std::size_t i = 0; i < whole.rgba.size(); i += 4)
                for (int k = 0; k < 3; ++k)
                    if (std::abs(int(whole.rgba[i + std::size_t(k)]) - int(culled.rgba[i + std::size_t(k)])) > 8) {
                        ++differ;
                        break;
                    }
            EXPECT_LE(differ, W * H / 5000) << "level " << level << ", view " << view;
        }
        world.find_object("Canvas/GamePlay/ZoomingSlider")->get_component<Slider>()->set_value(-1.f);
    }
    EXPECT_GT(left_out, 1000) << "terrain triangles left out over the views";
}
