// The shooting kit on small worlds built in code: scores, the look rules, the touch pad, gun
// readiness and zoom, bullet flight and delivery, and the action camera's hold on time.

#include <gtest/gtest.h>

#include "engine/content/type_registry.hpp"
#include "engine/core/world.hpp"
#include "engine/engine_types.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/bullet.hpp"
#include "shooting/bullet_follow_preset.hpp"
#include "shooting/gun.hpp"
#include "shooting/gun_handler.hpp"
#include "shooting/hit_receiver.hpp"
#include "shooting/look_controller.hpp"
#include "shooting/score_counter.hpp"
#include "shooting/shooting_types.hpp"
#include "shooting/touch_pad.hpp"

namespace {

constexpr double frame = 1.0 / 60.0;

TEST(KillScore, StepsOfTenUnitsAndTheDistanceBonus) {
    struct Case {
        int score;
        float distance;
        std::int64_t expected;
    } cases[] = {
        {10, 600.f, 10 * 61 * 2}, // 1220
        {10, 170.5f, 10 * 18},    // 180
        {50, 55.f, 50 * 6},       // 300: a head kill of a 10-point animal
        {10, 0.f, 10},
        {10, 500.f, 10 * 51},     // the bonus needs strictly more
        {10, 500.5f, 10 * 51 * 2},
        {10, 1000.f, 10 * 101 * 2},
        {10, 1000.5f, 10 * 101 * 5},
        {10, 1500.f, 10 * 151 * 5},
        {10, 1600.f, 10 * 161 * 10},
    };
    for (const Case& c : cases) EXPECT_EQ(shooting::kill_score(c.score, c.distance), c.expected) << c.distance;
}

struct KitWorld : ::testing::Test {
    engine::World world;
    engine::ScriptedInput script;

    void SetUp() override {
        engine::register_engine_types(engine::TypeRegistry::global());
        shooting::register_shooting_types(engine::TypeRegistry::global());
        world.system<engine::Input>().add_source(script);
        world.system<engine::Physics>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(frame);
    }
};

TEST_F(KitWorld, ScoreCounterShowsTheDistancesForThreeSecondsOfGameTime) {
    engine::GameObject& label_object = world.create_object("Label", nullptr, true);
    auto& label = label_object.add_component<engine::Text>();
    auto& counter = world.create_object("Score").add_component<shooting::ScoreCounter>();
    counter.label = &label;
    frames(1);
    EXPECT_FALSE(label_object.active_self());
    counter.add_score(10, 600.f);
    counter.add_score(10, 170.5f);
    EXPECT_EQ(counter.total(), 1220 + 180);
    EXPECT_FLOAT_EQ(counter.last_distance(), 170.5f);
    EXPECT_FLOAT_EQ(counter.longest_distance(), 600.f);
    EXPECT_TRUE(label_object.active_self());
    world.time().set_time_scale(0.5); // game time: twice as many frames
    frames(int(2.9 / 0.5 * 60));
    EXPECT_TRUE(label_object.active_self());
    frames(int(0.2 / 0.5 * 60) + 2);
    EXPECT_FALSE(label_object.active_self());
}

TEST_F(KitWorld, LookClosesAThirdPerFrameWrapsYawAndClampsPitch) {
    engine::GameObject& rig = world.create_object("Rig");
    engine::GameObject& view = world.create_object("View", &rig.transform());
    view.add_component<engine::Camera>();
    auto& look = rig.add_component<shooting::LookController>();
    frames(1);
    look.look = {1.f, 0.f}; // 15 degrees of target yaw this frame
    frames(1);
    look.look = {0.f, 0.f};
    EXPECT_NEAR(look.target_yaw(), 15.f, 1e-4f);
    EXPECT_NEAR(look.yaw(), 5.f, 1e-4f);
    frames(1);
    EXPECT_NEAR(look.yaw(), 5.f + 10.f / 3.f, 1e-4f);
    // The rig turns right (towards +x) for positive yaw.
    EXPECT_GT(rig.transform().forward().x, 0.f);

    look.look = {0.f, 10.f}; // far past the limit
    frames(1);
    look.look = {0.f, 0.f};
    EXPECT_FLOAT_EQ(look.target_pitch(), 60.f);
    frames(60);
    EXPECT_NEAR(look.pitch(), 60.f, 1e-3f);
    EXPECT_GT(view.transform().forward().y, 0.8f); // pitch up looks up

    // A whole turn wraps back without undoing the turn in progress.
    look.look = {30.f, 0.f};
    frames(1);
    look.look = {0.f, 0.f};
    frames(120);
    EXPECT_GT(look.yaw(), -360.f);
    EXPECT_LT(look.yaw(), 360.f);
    EXPECT_NEAR(look.yaw(), look.target_yaw(), 1e-2f);

    // A time scale of 0 holds the view where it is.
    world.time().set_time_scale(0);
    const float before = look.yaw();
    look.look = {1.f, 0.f};
    frames(5);
    EXPECT_FLOAT_EQ(look.yaw(), before);
}

TEST_F(KitWorld, TouchPadTheLastFingerInsideSteersAndAStillFingerHalves) {
    auto& pad = world.create_object("Pad").add_component<shooting::TouchPad>();
    pad.anchor = shooting::TouchPadAnchor::top_left;
    pad.area = {0, 0, 768, 720};
    // y from the bottom for touches; the pad measures from the top.
    script.touch_down(1, {100, 300});
    script.touch_down(2, {400, 300});
    frames(1);
    EXPECT_EQ(pad.drag_vector(true), glm::vec2(0.f));
    script.touch_move(1, {140, 300}); // right
    script.touch_move(2, {370, 320}); // left and up
    frames(1);
    const glm::vec2 v = pad.drag_vector(true);
    EXPECT_EQ(v, glm::vec2(-30.f, -20.f)); // the second finger, up is negative from the top
    EXPECT_TRUE(pad.pressed);
    frames(1); // both fingers rest
    EXPECT_EQ(pad.drag_vector(true), glm::vec2(-15.f, -10.f));
    frames(1);
    EXPECT_EQ(pad.drag_vector(true), glm::vec2(-7.5f, -5.f));
    // A finger outside the area plays no part.
    script.touch_down(3, {1000, 300});
    script.touch_move(3, {1100, 300});
    frames(1);
    EXPECT_EQ(pad.drag_vector(true), glm::vec2(-3.75f, -2.5f));
}

// The aiming finger lifts while another holds the fire button: the pad is no longer pressed.
TEST_F(KitWorld, TouchPadReleasesWhenItsOwnFingerLiftsWhateverElseIsDown) {
    auto& pad = world.create_object("Pad").add_component<shooting::TouchPad>();
    pad.area = {0, 0, 640, 720};
    script.touch_down(1, {100, 300});
    script.touch_down(2, {1000, 300}); // outside
    frames(1);
    pad.drag_vector(true);
    pad.draw();
    ASSERT_TRUE(pad.pressed);
    script.touch_up(1, {100, 300});
    frames(1);
    pad.drag_vector(true);
    pad.draw();
    EXPECT_FALSE(pad.pressed);
    frames(1);
    pad.draw(); // the fire finger alone, still down
    EXPECT_FALSE(pad.pressed);
    script.touch_down(3, {200, 300});
    frames(1);
    pad.drag_vector(true);
    pad.draw();
    EXPECT_TRUE(pad.pressed) << "a new finger inside presses it again";
}

struct Range : KitWorld {
    engine::GameObject* rig = nullptr;
    engine::Camera* camera = nullptr;
    shooting::GunHandler* handler = nullptr;
    shooting::Gun* gun = nullptr;
    std::vector<bool> zooms;

    void SetUp() override {
        KitWorld::SetUp();
        rig = &world.create_object("Rig");
        engine::GameObject& view = world.create_object("Main Camera", &rig->transform());
        view.set_tag("MainCamera");
        view.transform().set_local_position({0, 1.7f, 0});
        camera = &view.add_component<engine::Camera>();
        rig->add_component<shooting::LookController>();
        handler = &rig->add_component<shooting::GunHandler>();
        engine::GameObject& g = world.create_object("Gun", &view.transform());
        gun = &g.add_component<shooting::Gun>();
        gun->spread = 0;
        gun->bullet_template = std::make_shared<engine::CodeTemplate>("bullet", [](engine::World& w, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& b = w.create_object("Bullet", parent);
            b.set_layer(engine::layers::ignore_raycast);
            b.add_component<shooting::Bullet>();
            return b;
        });
        handler->guns = {gun};
        handler->on_zoom_changed = [this](bool z) { zooms.push_back(z); };
        frames(1);
    }
};

TEST_F(Range, FiresOnlyWhenReadyThenCyclesTheBoltAndReloadsAnEmptyMagazine) {
    gun->magazine_size = 2;
    gun->bolt_time = 0.5f;
    gun->reload_time = 1.f;
    gun->on_created(); // refill with the new size
    ASSERT_NE(handler->fire(), nullptr);
    EXPECT_EQ(handler->fire(), nullptr); // within the fire interval and the bolt
    frames(int(0.45 * 60));
    EXPECT_EQ(handler->fire(), nullptr); // still cycling
    frames(5);
    ASSERT_NE(handler->fire(), nullptr); // the last cartridge
    frames(int(0.6 * 60));
    EXPECT_EQ(handler->fire(), nullptr); // reloading
    EXPECT_TRUE(gun->reloading());
    frames(int(1.0 * 60) + 2);
    EXPECT_NE(handler->fire(), nullptr);
    EXPECT_EQ(gun->shots_fired(), 3);
    // An inactive gun never fires.
    frames(120);
    gun->game_object().set_active(false);
    EXPECT_EQ(handler->fire(), nullptr);
}

TEST_F(Range, ZoomToggleByIndexTheLastEntryIsUnzoomed) {
    gun->zoom_fov_levels = {30, 20, 15, 60};
    struct Case {
        int index;
        bool zooming;
    } cases[] = {{0, true}, {2, true}, {3, false}, {-1, false}, {7, false}, {1, true}};
    for (const Case& c : cases) {
        handler->zoom_toggle(c.index);
        EXPECT_EQ(gun->zooming(), c.zooming) << c.index;
        EXPECT_EQ(zooms.back(), c.zooming) << c.index;
    }
    // Zoomed at index 1: the view eases a tenth of the way per frame towards 20 degrees, and
    // the look turns slower.
    const float start = camera->field_of_view;
    frames(1);
    EXPECT_NEAR(camera->field_of_view, start + (20.f - start) * 0.1f, 1e-3f);
    frames(120);
    EXPECT_NEAR(camera->field_of_view, 20.f, 0.01f);
    auto* look = rig->get_component<shooting::LookController>();
    EXPECT_NEAR(look->horizontal_multiplier, 0.016f * camera->field_of_view, 1e-3f);
    handler->zoom_toggle(3);
    frames(120);
    EXPECT_NEAR(camera->field_of_view, start, 0.01f);
    EXPECT_FLOAT_EQ(look->horizontal_multiplier, 1.f);
}

struct Receiver : shooting::HitReceiver {
    std::vector<float> distances;
    int damage_messages = 0;
    void on_hit(const engine::RaycastHit& hit, shooting::Bullet& b) override {
        distances.push_back(glm::distance(b.firing_point(), hit.point));
    }
};

TEST_F(Range, BulletsFallAndDriftAsThePathAheadSaysAndHitEveryReceiverOnThePart) {
    // A wall 300 units ahead with two receivers on it.
    engine::GameObject& wall = world.create_object("Wall");
    wall.transform().set_position({0, 1.7f, 300});
    wall.add_component<engine::BoxCollider>().size = {40, 40, 1};
    auto& a = wall.add_component<Receiver>();
    auto& b = wall.add_component<Receiver>();
    gun->muzzle_speed = 300;
    const glm::vec3 wind{2.f, 0, 0};
    shooting::Bullet* bullet = gun->fire(camera->viewport_point_to_ray({0.5f, 0.5f}), wind);
    ASSERT_NE(bullet, nullptr);
    ASSERT_TRUE(bullet->predicted_hit());
    const glm::vec3 predicted = bullet->predicted_hit()->point;
    const glm::vec3 from = bullet->firing_point();
    // About a second of flight: a drop of g/2 and a drift of wind/2.
    EXPECT_NEAR(predicted.y, 1.7f - 9.81f / 2.f, 0.15f);
    EXPECT_NEAR(predicted.x, 1.f, 0.05f);
    frames(90);
    ASSERT_EQ(a.distances.size(), 1u);
    ASSERT_EQ(b.distances.size(), 1u);
    EXPECT_NEAR(a.distances[0], glm::distance(from, predicted), 0.5f); // the flight struck where it looked ahead
    EXPECT_EQ(world.find_first<shooting::Bullet>(), nullptr); // gone after the hit
}

TEST_F(Range, ActionCameraSlowsTimeAndLeavesAPauseAlone) {
    engine::GameObject& cam_object = world.create_object("ActionCamera");
    cam_object.add_component<engine::Camera>();
    auto& action = cam_object.add_component<shooting::ActionCamera>();
    engine::GameObject& preset_object = world.create_object("Preset", &cam_object.transform());
    auto& preset = preset_object.add_component<shooting::BulletFollowPreset>();
    action.presets = {&preset};
    engine::GameObject& target = world.create_object("Target");
    target.transform().set_position({0, 1.7f, 400});
    target.add_component<engine::BoxCollider>().size = {4, 4, 1};
    target.add_component<Receiver>();
    int detections = 0, resets = 0;
    preset.on_first_detection = [&] { ++detections; };
    preset.on_reset = [&] { ++resets; };
    frames(1);

    ASSERT_NE(handler->fire(), nullptr);
    EXPECT_EQ(detections, 1);
    EXPECT_TRUE(action.in_action());
    EXPECT_NEAR(world.time().time_scale(), 0.05, 1e-6);
    frames(30);
    EXPECT_NEAR(world.time().time_scale(), 0.05, 1e-6); // held on real time

    // A pause during the slow motion stays a pause.
    world.time().set_time_scale(0);
    frames(30);
    EXPECT_DOUBLE_EQ(world.time().time_scale(), 0.0);
    world.time().set_time_scale(1); // resume
    frames(2);
    EXPECT_LT(world.time().time_scale(), 0.3); // the slow motion goes on

    // After the hit the camera lets go and time returns to normal.
    for (int i = 0; i < 60 * 40 && (action.in_action() || world.time().time_scale() < 1.0); ++i) frames(1);
    EXPECT_FALSE(action.in_action());
    EXPECT_DOUBLE_EQ(world.time().time_scale(), 1.0);
    frames(60);
    EXPECT_EQ(resets, 1);
    EXPECT_FLOAT_EQ(action.view()->field_of_view, preset.reset_fov);
}

// What a bullet strikes first stops it, receiver or not: a plain wall (a rock, the ground)
// before a deer is what it will hit, so there is no predicted hit and no follow camera, and
// with the way clear the deer behind is the predicted hit.
TEST_F(Range, APlainWallBeforeAReceiverIsWhatTheLookAheadSees) {
    engine::GameObject& cam_object = world.create_object("ActionCamera");
    cam_object.add_component<engine::Camera>();
    auto& action = cam_object.add_component<shooting::ActionCamera>();
    auto& preset = world.create_object("Preset", &cam_object.transform()).add_component<shooting::BulletFollowPreset>();
    action.presets = {&preset};
    int detections = 0;
    preset.on_first_detection = [&] { ++detections; };
    engine::GameObject& target = world.create_object("Deer");
    target.transform().set_position({0, 1.7f, 400});
    target.add_component<engine::BoxCollider>().size = {4, 4, 1};
    target.add_component<Receiver>();
    const struct {
        const char* what;
        bool wall;
    } cases[] = {{"a plain wall halfway", true}, {"nothing in the way", false}}; // the follow camera last
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* wall = nullptr;
        if (c.wall) {
            wall = &world.create_object("Wall");
            wall->transform().set_position({0, 1.7f, 200});
            wall->add_component<engine::BoxCollider>().size = {40, 40, 1};
        }
        frames(1);
        shooting::Bullet* bullet = handler->fire();
        ASSERT_NE(bullet, nullptr);
        if (c.wall) {
            EXPECT_FALSE(bullet->predicted_hit());
            EXPECT_EQ(detections, 0);
            EXPECT_FALSE(action.in_action());
            world.destroy(*wall);
            world.destroy(bullet->game_object());
            frames(300); // the gun is ready again
        } else {
            ASSERT_TRUE(bullet->predicted_hit());
            EXPECT_EQ(bullet->predicted_hit()->name(), "Deer");
            EXPECT_EQ(detections, 1);
            EXPECT_TRUE(action.in_action());
        }
    }
}

TEST_F(Range, NoPresetsMeansNoActionCamera) {
    engine::GameObject& cam_object = world.create_object("ActionCamera");
    cam_object.add_component<engine::Camera>();
    auto& action = cam_object.add_component<shooting::ActionCamera>();
    frames(1);
    shooting::Bullet* b = handler->fire();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->preset(), nullptr);
    EXPECT_FALSE(action.in_action());
    EXPECT_DOUBLE_EQ(world.time().time_scale(), 1.0);
}

} // namespace
