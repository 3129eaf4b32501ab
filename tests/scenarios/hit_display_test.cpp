// What the player sees of a hit and a kill on the real gameplay scene, shot through the player's
// own controls: the marker at the crosshair, the kill banner and the points by the counter, the
// effects where the bullet struck; and the map in the corner that follows the herd.

#include <cmath>
#include <cstdio>

#include "app/hunter.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/effect.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/slider.hpp"
#include "game/gameplay/as_environment.hpp"
#include "shooting/look_controller.hpp"
#include "game/controls/hit_marker.hpp"
#include "game/controls/kill_banner.hpp"
#include "game/controls/mini_map.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/enemy.hpp"
#include "game/gameplay/hit_events.hpp"
#include "game/gameplay/hit_receivers.hpp"
#include "game/gameplay/stagger.hpp"
#include "hunting_fixture.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/hit_receiver.hpp"
#include "shooting/score_counter.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/environment_look.hpp"

namespace scenario {

namespace {

using game::GAME_STATUS;

struct HitDisplay : Hunting {

    // One deer alone and still in front of the player, its body at eye height, sideways on;
    // the hills and the rest of the herd out of the way.
    game::DamageManager& alone_at(float distance) {
        world().find_first<engine::TerrainCollider>()->game_object().set_active(false);
        auto all = world().find_all<game::DamageManager>();
        game::DamageManager& one = *all.front();
        for (auto* dm : all)
            if (dm != &one) dm->game_object().set_active(false);
        if (auto* e = one.get_component<game::Enemy>()) e->set_enabled(false);
        engine::Transform& eye = engine::Camera::main()->transform();
        glm::vec3 ahead = eye.forward();
        ahead.y = 0;
        ahead = glm::normalize(ahead);
        one.transform().set_position(eye.position() + ahead * distance - glm::vec3(0, 1.15f, 0));
        one.transform().look_at(one.transform().position() + glm::vec3(ahead.z, 0, -ahead.x));
        if (auto* cc = one.get_component<engine::CharacterController>()) cc->move(glm::vec3(0.f));
        return one;
    }

    bool active(const std::string& path) { return object(path).active_self(); }
    glm::vec2 anchored(const std::string& path) {
        return dynamic_cast<engine::RectTransform&>(object(path).transform()).anchored_position();
    }
};

// Where an animal belongs on the map: north up, 600 m across its 228 pixels, at the edge when
// beyond it.
glm::vec2 expected_on_map(const glm::vec3& animal, const glm::vec3& player) {
    glm::vec2 p = glm::vec2(animal.x - player.x, animal.z - player.z) * (228.f / 600.f);
    const float far = std::max(std::abs(p.x), std::abs(p.y));
    if (far > 108.f) p *= 108.f / far;
    return p;
}

} // namespace

// A hit shows its marker at the crosshair at once, the head's unlike the body's, for a third
// of a second of the player's time, slow motion or not; the spray and the wound are where the
// bullet went in, and the wound stays on the animal. The animal lives: it staggers away from the
// shot and dips, is back on its feet within half a second, and walks on (or stands) as before;
// no kill banner shows.
TEST_F(HitDisplay, ABodyHitAndAHeadHitEachShowTheirOwnMarkerForAThirdOfASecond) {
    struct Case {
        const char* what;
        float distance; // close enough for the head, or not
        game::HitPart part;
        const char* shown;
        const char* hidden;
        float walk_speed; // 0: it stands
    } cases[] = {{"head", 60.f, game::HitPart::head, "Canvas/GamePlay/HitMarkers/Head", "Canvas/GamePlay/HitMarkers/Body", 0.f},
                 {"body", 220.f, game::HitPart::body, "Canvas/GamePlay/HitMarkers/Body", "Canvas/GamePlay/HitMarkers/Head", 0.5f}};
    for (const Case& c : cases) {
        start();
        play_level(1);
        game::DamageManager& deer = alone_at(c.distance);
        deer.hp = 1000;
        // Walking slowly across the view and a little away (with the hills gone, on no ground),
        // or standing.
        auto& walk = *deer.get_component<game::Enemy>();
        if (c.walk_speed > 0) {
            walk.GravityMult = 0.f;
            const glm::vec3 at = deer.transform().position();
            const glm::vec3 way = glm::normalize(deer.transform().forward() * 2.f + glm::vec3(0, 0, 1));
            deer.transform().look_at(at + way); // already facing where it goes
            walk.initialPosition = at;
            walk.targetPosition = at + way * 30.f;
            walk.Speed = c.walk_speed;
            walk.RunPose = "Walk";
            walk.set_enabled(true);
        }
        auto& stagger = *deer.game_object().get_component_in_children<game::Stagger>();
        engine::Transform& model = stagger.transform();
        const glm::vec3 rest = model.local_position();
        auto& events = game::HitEvents::of(world());
        EXPECT_FALSE(active(c.shown)) << c.what;
        ASSERT_TRUE(hunt_until([&] { return events.raised() > 0; }, 120)) << c.what;
        const double hit_at = world().time().time();
        glm::vec3 shot = events.last().point - engine::Camera::main()->transform().position();
        shot = glm::normalize(glm::vec3(shot.x, 0, shot.z));
        ASSERT_EQ(events.last().part, c.part) << c.what;
        EXPECT_TRUE(active(c.shown)) << c.what;
        EXPECT_FALSE(active(c.hidden)) << c.what;
        EXPECT_TRUE(world().find_first<game::HitMarker>()->showing());
        // The wound sits on the struck part of this deer, and the spray with it.
        int wounds = 0, sprays = 0;
        for (engine::Effect* e : engine::Effect::live()) {
            if (&e->game_object().world() != &world()) continue;
            if (!e->transform().is_child_of(deer.transform())) continue;
            EXPECT_NEAR(glm::distance(e->transform().position(), events.last().point), 0.f, 0.01f) << c.what;
            wounds += e->kind == engine::EffectKind::wound;
            sprays += e->kind == engine::EffectKind::spray;
        }
        EXPECT_EQ(wounds, 1) << c.what;
        EXPECT_EQ(sprays, 1) << c.what;
        frames(15); // a quarter of a second
        EXPECT_TRUE(active(c.shown)) << c.what;
        frames(6);
        EXPECT_FALSE(active(c.shown)) << c.what << ": gone after 0.3 s";
        EXPECT_FALSE(active(c.hidden)) << c.what;
        // The stagger, seen in the bullet camera's slow motion: away from the shot and down.
        EXPECT_TRUE(stagger.staggering()) << c.what;
        EXPECT_GT(glm::dot(stagger.offset(), shot), 0.02f) << c.what;
        EXPECT_LT(stagger.offset().y, -0.005f) << c.what;
        EXPECT_GT(glm::distance(model.local_position(), rest), 0.02f) << c.what << ": the model is moved";
        ASSERT_TRUE(run_until([&] { return world().time().time() >= hit_at + 0.5; }, 30));
        EXPECT_FALSE(stagger.staggering()) << c.what;
        EXPECT_LT(glm::distance(model.local_position(), rest), 1e-4f) << c.what << ": back on its feet";
        // Alive, walking on as its mode says, no kill shown.
        EXPECT_FALSE(world().find_first<game::KillBanner>()->showing()) << c.what;
        EXPECT_FALSE(active("Canvas/GamePlay/KillBanner/Banner")) << c.what;
        EXPECT_GT(deer.hp, 0);
        ASSERT_TRUE(deer.game_object().active_in_hierarchy()) << c.what;
        EXPECT_EQ(walk.state, 0);
        EXPECT_EQ(walk.enabled(), c.walk_speed > 0) << c.what;
        const glm::vec3 before = deer.transform().position();
        const double from = world().time().time();
        ASSERT_TRUE(run_until([&] { return world().time().time() >= from + 1.0; }, 30));
        const float walked = glm::distance(glm::vec2(deer.transform().position().x, deer.transform().position().z),
                                           glm::vec2(before.x, before.z));
        EXPECT_NEAR(walked, c.walk_speed * float(world().time().time() - from), 0.1f) << c.what << ": it walks on, or stands";
        EXPECT_EQ(events.raised(), 1u);
    }
}

// A kill slides its banner in with the part, the range in metres and the points the counter
// added, over the bullet camera's view, while the look pad's ring is not drawn; the points rise
// by the animals-left counter. The wound goes with the animal.
TEST_F(HitDisplay, AKillShowsTheBannerWithItsPartRangeAndPointsOverTheBulletCamera) {
    struct Case {
        const char* what;
        float distance;
        int hp;
        const char* part;
    } cases[] = {{"body kill", 220.f, 10, "Body shot"}, {"head kill", 60.f, 30, "Head shot"}};
    for (const Case& c : cases) {
        start();
        play_level(1);
        world().set_overlay_enabled(true); // the look pad draws its ring, as in the window
        game::DamageManager& deer = alone_at(c.distance);
        deer.hp = c.hp;
        auto& events = game::HitEvents::of(world());
        auto& counter = *world().find_first<shooting::ScoreCounter>();
        auto& action = *world().find_first<shooting::ActionCamera>();
        EXPECT_FALSE(active("Canvas/GamePlay/KillBanner/Banner"));
        frames(1);
        EXPECT_FALSE(world().system<engine::Gui>().quads().empty()) << "the look ring, before the shot";
        ASSERT_TRUE(hunt_until([&] { return events.raised() > 0; }, 120)) << c.what;
        const game::HitReport kill = events.last();
        ASSERT_TRUE(kill.kill) << c.what;
        EXPECT_NEAR(kill.distance, c.distance, 2.f) << c.what;
        const std::string points = "+" + std::to_string(counter.total());
        EXPECT_EQ(text_of("Canvas/GamePlay/KillBanner/Banner/Label"),
                  std::string(c.part) + " \u00b7 " + std::to_string(std::lround(kill.distance)) + " m \u00b7 " + points +
                      " shot points")
            << c.what;
        EXPECT_GT(counter.total(), 0);
        EXPECT_EQ(text_of("Canvas/GamePlay/KillBanner/Points"), points) << c.what;
        EXPECT_TRUE(active("Canvas/GamePlay/KillBanner/Points"));
        ASSERT_TRUE(active("Canvas/GamePlay/KillBanner/Banner"));
        const glm::vec2 entering = anchored("Canvas/GamePlay/KillBanner/Banner");
        // The bullet camera has the view: the marker and the banner show, the ring does not.
        EXPECT_TRUE(action.in_action()) << c.what;
        frames(1);
        EXPECT_TRUE(world().system<engine::Gui>().quads().empty()) << c.what << ": the look ring";
        frames(44); // three quarters of a second
        const glm::vec2 settled = anchored("Canvas/GamePlay/KillBanner/Banner");
        EXPECT_LT(entering.x, settled.x - 100.f) << c.what << ": it slid in from the left";
        EXPECT_TRUE(active("Canvas/GamePlay/KillBanner/Banner"));
        EXPECT_FALSE(deer.game_object().active_in_hierarchy());
        for (engine::Effect* e : engine::Effect::live())
            EXPECT_FALSE(e->kind == engine::EffectKind::wound && &e->game_object().world() == &world()) << "no wound is left";
        frames(50); // past 1.5 s
        EXPECT_FALSE(active("Canvas/GamePlay/KillBanner/Banner")) << c.what;
        EXPECT_FALSE(active("Canvas/GamePlay/KillBanner/Points")) << c.what;
        EXPECT_EQ(anchored("Canvas/GamePlay/KillBanner/Banner"), settled) << "back home for the next";
    }
}

// A shot into the ground leaves a puff of dust and a small mark where it struck, facing out of
// the ground; the puff is soon over, the mark stays a while, and both go after eight seconds.
TEST_F(HitDisplay, AShotIntoTheGroundLeavesDustAndAMarkThatGoInTime) {
    play_level(1);
    // Look down at the meadow a few metres ahead: a finger dragged down the look area.
    auto& input = world().system<engine::Input>();
    glm::vec2 at{300, 500};
    input.inject(engine::InputEvent::touch_down(1, at));
    for (int i = 0; i < 40; ++i) {
        at.y -= 6;
        input.inject(engine::InputEvent::touch_move(1, at));
        frames(1);
    }
    input.inject(engine::InputEvent::touch_up(1, at));
    frames(30);
    ASSERT_LT(engine::Camera::main()->transform().forward().y, -0.3f);
    press("Canvas/GamePlay/FireButton");
    auto impacts = [&] {
        std::vector<engine::Effect*> out;
        for (engine::Effect* e : engine::Effect::live())
            if (&e->game_object().world() == &world() && e->game_object().name() == "Impact") out.push_back(e);
        return out;
    };
    ASSERT_TRUE(run_until([&] { return !impacts().empty(); }, 2));
    auto* terrain = world().find_first<engine::TerrainCollider>();
    int puffs = 0, marks = 0;
    for (engine::Effect* e : impacts()) {
        const glm::vec3 p = e->transform().position();
        EXPECT_NEAR(p.y, terrain->height_at(p.x, p.z), 0.05f);
        EXPECT_GT(glm::dot(e->transform().forward(), terrain->normal_at(p.x, p.z)), 0.99f) << "facing out of the ground";
        puffs += e->kind == engine::EffectKind::puff;
        marks += e->kind == engine::EffectKind::mark;
    }
    EXPECT_EQ(puffs, 1);
    EXPECT_EQ(marks, 1);
    run(2);
    for (engine::Effect* e : impacts()) EXPECT_EQ(e->over(), e->kind == engine::EffectKind::puff) << int(e->kind);
    run(6.5);
    EXPECT_TRUE(impacts().empty());
}

// The aim aids: a small mark at the centre while the scope is down, the range in metres to
// what the crosshair is on through the scope, and the wind's strength with its arrow turned to
// where it blows as the player faces.
TEST_F(HitDisplay, TheCentreMarkTheRangeInMetresAndTheWindBesideTheView) {
    play_level(4);
    for (auto* dm : world().find_all<game::DamageManager>()) dm->game_object().set_active(false); // the ground alone ahead
    // The crosshair a little down, on the ground ahead.
    world().find_first<shooting::LookController>()->look = {0.f, -0.1f};
    frames(1);
    frames(30);
    EXPECT_TRUE(active("Canvas/GamePlay/Readouts/CentreMark"));
    EXPECT_FALSE(active("Canvas/GamePlay/Readouts/Range"));
    object("Canvas/GamePlay/ZoomingSlider").get_component<engine::Slider>()->set_value(0.f);
    frames(2);
    EXPECT_FALSE(active("Canvas/GamePlay/Readouts/CentreMark")) << "the scope has its own crosshair";
    ASSERT_TRUE(active("Canvas/GamePlay/Readouts/Range"));
    const std::string range = text_of("Canvas/GamePlay/Readouts/Range");
    int metres = -1;
    ASSERT_EQ(std::sscanf(range.c_str(), "Range %d m", &metres), 1) << range;
    EXPECT_EQ(range, "Range " + std::to_string(metres) + " m");
    // Where the line of sight meets the ground, walked in half metres.
    const engine::Transform& eye = engine::Camera::main()->transform();
    auto* terrain = world().find_first<engine::TerrainCollider>();
    float along = 0;
    while (along < 2000 && (eye.position() + eye.forward() * along).y > terrain->height_at((eye.position() + eye.forward() * along).x,
                                                                                          (eye.position() + eye.forward() * along).z))
        along += 0.5f;
    EXPECT_NEAR(float(metres), along, 2.f) << "the ground under the crosshair";

    glm::vec3 wind{0.f};
    for (auto* env : world().find_all<game::AS_Environment>()) wind = env->WindSpeed;
    ASSERT_GT(glm::length(wind), 0.5f);
    char expected[32];
    std::snprintf(expected, sizeof expected, "Wind %.1f", double(glm::length(wind)));
    EXPECT_EQ(text_of("Canvas/GamePlay/Readouts/Wind"), expected);
    // The arrow's picture points right; turned counter-clockwise on screen by where the wind
    // blows against the view: straight ahead is up, to the right is right.
    const glm::vec3 f = engine::Camera::main()->transform().forward();
    const glm::vec2 screen_wind{glm::dot(wind, glm::normalize(glm::vec3(f.z, 0, -f.x))), glm::dot(wind, glm::normalize(glm::vec3(f.x, 0, f.z)))};
    const float turn = glm::radians(object("Canvas/GamePlay/Readouts/WindArrow").transform().local_euler_angles().z);
    const glm::vec2 arrow{std::cos(turn), std::sin(turn)};
    EXPECT_GT(glm::dot(arrow, glm::normalize(screen_wind)), 0.999f);
}

// Through the scope the range reads what the aim is on, steadily: with the crosshair a hair
// beside an animal's rump and the scope swaying, it reads the animal all along, never the
// ground behind it; a clear miss reads the ground.
TEST_F(HitDisplay, TheRangeReadsWhatTheAimIsOnSteadily) {
    struct Case {
        const char* what;
        float beyond_edge; // degrees past the body's edge
        bool on_animal;
    } cases[] = {{"a hair beside the rump", 0.15f, true}, {"a clear miss", 3.f, false}};
    for (const Case& c : cases) {
        start();
        play_level(1);
        auto all = world().find_all<game::DamageManager>();
        game::DamageManager& deer = *all.front();
        for (auto* dm : all)
            if (dm != &deer) dm->game_object().set_active(false);
        if (auto* e = deer.get_component<game::Enemy>()) e->set_enabled(false);
        auto* terrain = world().find_first<engine::TerrainCollider>();
        engine::Transform& eye_t = engine::Camera::main()->transform();
        glm::vec3 ahead = eye_t.forward();
        ahead.y = 0;
        ahead = glm::normalize(ahead);
        glm::vec3 spot = eye_t.position() + ahead * 40.f;
        spot.y = terrain->height_at(spot.x, spot.z);
        deer.transform().set_position(spot);
        deer.transform().look_at(spot + glm::vec3(ahead.z, 0, -ahead.x)); // sideways on
        frames(2);
        const glm::vec3 eye = eye_t.position();
        const glm::vec3 body = deer.game_object().get_component_in_children<game::Hit_Body>()->transform().position();
        auto& physics = world().system<engine::Physics>();
        const auto on_deer = [&](const glm::vec3& dir) {
            auto hit = physics.raycast(eye, dir, 2000.f);
            return hit && hit->game_object->get_component_in_parent<shooting::HitReceiver>() != nullptr;
        };
        const auto turned = [&](float degrees) {
            return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * glm::normalize(body - eye);
        };
        ASSERT_TRUE(on_deer(turned(0))) << c.what;
        float edge = 0;
        while (edge < 10 && on_deer(turned(edge))) edge += 0.02f;
        const glm::vec3 aim = turned(edge + c.beyond_edge);
        ASSERT_FALSE(on_deer(aim));
        const auto ground = physics.raycast(eye, aim, 2000.f);
        ASSERT_TRUE(ground) << "the ground lies behind";
        ASSERT_GT(ground->distance, 55.f);
        const glm::vec3 f = eye_t.forward();
        auto& look = *world().find_first<shooting::LookController>();
        look.turn_now(glm::degrees(std::atan2(aim.x, aim.z) - std::atan2(f.x, f.z)), glm::degrees(std::asin(aim.y)));
        object("Canvas/GamePlay/ZoomingSlider").get_component<engine::Slider>()->set_value(0.f);
        frames(30); // the view turned, the scope up and swaying
        const float expected = c.on_animal ? glm::distance(eye, body) : ground->distance;
        for (int i = 0; i < 240; ++i) {
            frames(1);
            ASSERT_TRUE(active("Canvas/GamePlay/Readouts/Range")) << c.what << " frame " << i;
            int metres = -1;
            ASSERT_EQ(std::sscanf(text_of("Canvas/GamePlay/Readouts/Range").c_str(), "Range %d m", &metres), 1);
            ASSERT_NEAR(float(metres), expected, 3.f) << c.what << " frame " << i;
        }
    }
}

// Each hunting ground has its own map: the ground's picture takes the colours of the ground
// being played (by their shares of red, green and blue, which the light leaves alone).
TEST_F(HitDisplay, TheMapTakesTheLookOfEachGround) {
    const struct {
        int level;
        const char* ground;
    } cases[] = {{1, "Grounds/Meadow"}, {6, "Grounds/Autumn Forest"}, {11, "Grounds/Snowy Hills"}};
    const auto shares = [](glm::vec3 c) { return c / (c.r + c.g + c.b); };
    for (const auto& c : cases) {
        start();
        play_level(c.level);
        press("Canvas/GamePlay/MiniMap");
        auto& map = *world().find_first<game::MiniMap>();
        ASSERT_TRUE(map.shown());
        const auto& picture = map.ground->sprite();
        ASSERT_NE(picture, nullptr);
        glm::dvec3 sum{0.0};
        for (std::size_t i = 0; i + 3 < picture->rgba.size(); i += 4)
            sum += glm::dvec3(picture->rgba[i], picture->rgba[i + 1], picture->rgba[i + 2]);
        const glm::vec3 seen = shares(glm::vec3(sum));
        std::string nearest;
        float best = 1e9f;
        for (const char* ground : {"Grounds/Meadow", "Grounds/Autumn Forest", "Grounds/Snowy Hills"}) {
            const auto* look = object(ground).get_component<engine::EnvironmentLook>();
            const glm::vec3 own = shares(look->ground_low + look->ground_high);
            if (glm::distance(own, seen) < best) best = glm::distance(own, seen), nearest = ground;
        }
        EXPECT_EQ(nearest, c.ground) << "level " << c.level;
        EXPECT_LT(best, 0.06f) << "level " << c.level; // the grounds lie 0.1 and more apart
    }
}

// An animal past the map's range sits on its rim (6 pixels in from the edge of the 228-pixel
// map), in its own direction; one within range sits at its scaled place.
TEST_F(HitDisplay, AnAnimalBeyondTheMapsRangeSitsOnItsRim) {
    play_level(5);
    press("Canvas/GamePlay/MiniMap");
    auto& map = *world().find_first<game::MiniMap>();
    const glm::vec3 player = game::GameManager::player->transform().position();
    const struct {
        glm::vec2 offset; // metres east and north of the player
        bool on_rim;
    } cases[] = {{{0, 5000}, true},    {{900, 0}, true},   {{-700, -700}, true}, {{1200, -400}, true},
                 {{0, -301}, true},    {{100, -50}, false}, {{-250, 250}, false}};
    for (const auto& c : cases) {
        const glm::vec2 p = map.map_point(player + glm::vec3(c.offset.x, 0, c.offset.y));
        const glm::vec2 scaled = c.offset * (228.f / 600.f);
        if (c.on_rim) {
            EXPECT_NEAR(std::max(std::abs(p.x), std::abs(p.y)), 108.f, 0.01f) << c.offset.x << "," << c.offset.y;
            EXPECT_GT(glm::dot(glm::normalize(p), glm::normalize(scaled)), 0.9999f) << "in its direction";
        } else {
            EXPECT_NEAR(p.x, scaled.x, 0.01f);
            EXPECT_NEAR(p.y, scaled.y, 0.01f);
        }
    }
}

// The "Map" control shows the map in its corner and hides it again; while it shows, every live
// animal of the level has a mark where it stands, the marks move with the herd and a killed
// animal's goes. Play goes on: the countdown runs, nothing pauses.
TEST_F(HitDisplay, TheMapMarksTheLiveAnimalsFollowsThemAndPlayGoesOn) {
    play_level(5);
    auto& map = *world().find_first<game::MiniMap>();
    EXPECT_FALSE(active("Canvas/GamePlay/MiniMapView/Panel"));
    press("Canvas/GamePlay/MiniMap");
    ASSERT_TRUE(active("Canvas/GamePlay/MiniMapView/Panel"));
    const glm::vec3 player = game::GameManager::player->transform().position();
    auto check_marks = [&](const char* when) {
        std::vector<game::DamageManager*> live;
        for (auto* dm : world().find_all<game::DamageManager>())
            if (dm->hp > 0) live.push_back(dm);
        ASSERT_EQ(map.marks_shown(), int(live.size())) << when;
        int shown = 0;
        for (int i = 1; i <= 16; ++i) {
            const std::string mark = "Canvas/GamePlay/MiniMapView/Panel/Mark " + std::to_string(i);
            if (!active(mark)) continue;
            ++shown;
            const glm::vec2 at = anchored(mark);
            float nearest = 1e9f;
            for (auto* dm : live) nearest = std::min(nearest, glm::distance(at, expected_on_map(dm->transform().position(), player)));
            EXPECT_LT(nearest, 0.5f) << when << ": " << mark;
        }
        EXPECT_EQ(shown, int(live.size())) << when;
    };
    check_marks("shown");
    EXPECT_GE(map.marks_shown(), 4);
    std::vector<glm::vec2> before;
    for (int i = 1; i <= map.marks_shown(); ++i) before.push_back(anchored("Canvas/GamePlay/MiniMapView/Panel/Mark " + std::to_string(i)));
    const float time_left = timer().RemainingTime;
    run(4);
    check_marks("four seconds on");
    float moved = 0;
    for (int i = 1; i <= map.marks_shown(); ++i)
        moved = std::max(moved, glm::distance(before[std::size_t(i - 1)], anchored("Canvas/GamePlay/MiniMapView/Panel/Mark " + std::to_string(i))));
    EXPECT_GT(moved, 0.5f) << "the herd moved and its marks with it";
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    EXPECT_LT(timer().RemainingTime, time_left) << "the countdown runs under the map";
    EXPECT_EQ(current_screen(), game::SCREEN_NAME::GAME_PLAY);

    const int marks = map.marks_shown();
    world().find_all<game::DamageManager>().front()->ApplyDamage(1000, glm::vec3(0.f), 100.f, 0);
    frames(1);
    EXPECT_EQ(map.marks_shown(), marks - 1);
    check_marks("after a kill");

    press("Canvas/GamePlay/MiniMap");
    EXPECT_FALSE(active("Canvas/GamePlay/MiniMapView/Panel"));
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
}

} // namespace scenario
