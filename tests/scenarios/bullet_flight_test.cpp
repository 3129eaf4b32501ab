// Bullets on the real gameplay scene, fired through the player's own controls: the level's wind
// moves them, and the bullet camera that follows one stays outside everything it films while
// the controls fade and keep working.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/gameplay/as_environment.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/enemy.hpp"
#include "game/gameplay/hit_receivers.hpp"
#include "hunting_fixture.hpp"
#include "window_sizes.hpp"
#include "engine/render/effect.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "shooting/look_controller.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/bullet.hpp"
#include "shooting/gun.hpp"
#include "shooting/gun_handler.hpp"

namespace scenario {

namespace {

struct BulletFlight : Game {
    // A finger on a control of the overlay: down and up at its centre.
    void touch(const std::string& path) {
        auto& rect = dynamic_cast<engine::RectTransform&>(object(path).transform());
        const engine::Rect r = world().system<engine::UiSystem>().screen_rect(rect);
        const glm::vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        auto& input = world().system<engine::Input>();
        const int id = input.free_touch_id();
        input.inject(engine::InputEvent::touch_down(id, centre));
        input.inject(engine::InputEvent::touch_up(id, centre));
    }
    // A drag in the look area, `pixels` upwards; then the view settles.
    void drag_up(float pixels) {
        auto& input = world().system<engine::Input>();
        const int id = input.free_touch_id();
        glm::vec2 finger{300, 360};
        input.inject(engine::InputEvent::touch_down(id, finger));
        frames(1);
        for (int i = 0; i < 4; ++i) {
            finger.y += pixels / 4;
            input.inject(engine::InputEvent::touch_move(id, finger));
            frames(1);
        }
        for (int i = 0; i < 12; ++i) {
            input.inject(engine::InputEvent::touch_move(id, finger));
            frames(1);
        }
        input.inject(engine::InputEvent::touch_up(id, finger));
        frames(30);
    }
    std::vector<engine::Collider*> colliders_at(const glm::vec3& p) {
        return world().system<engine::Physics>().overlap_sphere(p, 0.f, engine::layers::all,
                                                                 engine::QueryTriggers::ignore);
    }
};

} // namespace

TEST_F(BulletFlight, TheLevelsWindDriftsTheBulletByHalfItsAccelerationTimesTheFlightTimeSquared) {
    glm::vec3 winds[2];
    const int levels[] = {2, 4};
    for (int k = 0; k < 2; ++k) {
        start();
        play_level(levels[k]);
        const glm::vec3 wind = object("Levels/Level " + std::to_string(levels[k]) + "/Environment")
                                   .get_component<game::AS_Environment>()
                                   ->WindSpeed;
        winds[k] = wind;
        ASSERT_GT(glm::length(wind), 0.1f) << levels[k];
        // Up into the open sky, so nothing stops the bullet before its lifetime ends.
        drag_up(16);
        touch("Canvas/GamePlay/FireButton");
        ASSERT_TRUE(run_until([&] { return world().find_first<shooting::Bullet>() != nullptr; }, 1));
        glm::vec3 origin{0.f}, last{0.f}, velocity{0.f};
        while (shooting::Bullet* b = world().find_first<shooting::Bullet>()) {
            origin = b->firing_point();
            last = b->position();
            velocity = b->velocity();
            frames(1);
        }
        // The flight time from the fall alone (the wind blows level): dy = vy t + g t² / 2.
        const float g = -world().system<engine::Physics>().gravity().y;
        const float dy = last.y - origin.y;
        const float t = (-velocity.y + std::sqrt(velocity.y * velocity.y + 2 * g * dy)) / g;
        ASSERT_GT(t, 2.f) << levels[k];
        // Along the wind, the path falls short of the straight line of its last velocity by
        // the drift: (v t - d) = w t² / 2.
        const glm::vec3 across = glm::normalize(wind);
        const float drift = glm::dot(velocity, across) * t - glm::dot(last - origin, across);
        const float expected = 0.5f * glm::length(wind) * t * t;
        EXPECT_NEAR(drift, expected, 0.01f * expected) << "level " << levels[k] << " after " << t << " s";
    }
    // Two levels whose winds blow along different axes.
    EXPECT_LT(std::abs(glm::dot(glm::normalize(winds[0]), glm::normalize(winds[1]))), 0.1f);
}

TEST_F(BulletFlight, TheBulletCameraStaysOutsideEveryColliderWhileTheControlsFadeAndStillFire) {
    play_level(1);
    world().find_first<engine::TerrainCollider>()->game_object().set_active(false);
    auto all = world().find_all<game::DamageManager>();
    game::DamageManager& animal = *all.front();
    for (auto* dm : all)
        if (dm != &animal) dm->game_object().set_active(false);
    if (auto* e = animal.get_component<game::Enemy>()) e->set_enabled(false);
    engine::Camera& view = *engine::Camera::main();
    const glm::vec3 eye = view.transform().position();
    glm::vec3 ahead = view.transform().forward();
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    animal.transform().set_position(eye + ahead * 60.f - glm::vec3(0, 1.15f, 0));
    animal.transform().look_at(animal.transform().position() + glm::vec3(ahead.z, 0, -ahead.x));
    // Its body's middle at eye height, whichever animal it is.
    engine::Collider& body_part =
        *animal.game_object().get_component_in_children<game::Hit_Body>()->get_component<engine::Collider>();
    const glm::vec3 body = body_part.bounds().center;
    animal.transform().set_position(animal.transform().position() + glm::vec3(0, eye.y - body.y, 0));
    // Standing: its controller's last move is no move.
    if (auto* cc = animal.get_component<engine::CharacterController>()) cc->move(glm::vec3(0.f));
    animal.hp = 1000; // it stays to be shot again
    // A rock beside the line of fire, where the camera would stand to watch the hit.
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), ahead));
    engine::GameObject& rock = world().create_object("Rock");
    rock.transform().set_position(animal.transform().position() + glm::vec3(0, eye.y - animal.transform().position().y, 0) - ahead * 4.f - right * 3.f);
    rock.add_component<engine::BoxCollider>().size = glm::vec3(3.f);

    // The bolt and the fire interval run on game time, which the slow motion all but stops:
    // shortened, the rifle is ready again while the follow still runs.
    shooting::Gun& gun = *world().find_first<shooting::GunHandler>()->current_gun();
    gun.bolt_time = 0.f;
    gun.fire_interval = 0.01f;

    auto& action = *world().find_first<shooting::ActionCamera>();
    auto& fire_group = *object("Canvas/GamePlay/FireButton").get_component<engine::CanvasGroup>();
    int followed = 0, frames_in_action = 0;
    bool was = false, faded = false, second_shot = false;
    // The animal's body is under the crosshair as the level starts: a press fires at it.
    for (int i = 0; i < 60 * 60 && followed < 2; ++i) {
        if (!action.in_action() && gun.is_ready() && world().time().time_scale() > 0.9) touch("Canvas/GamePlay/FireButton");
        session->step();
        if (!action.in_action()) {
            if (was) ++followed;
            was = false;
            continue;
        }
        was = true;
        ++frames_in_action;
        const glm::vec3 p = action.transform().position();
        const auto inside = colliders_at(p);
        EXPECT_TRUE(inside.empty()) << "frame " << i << ": the bullet camera is inside "
                                    << inside.front()->game_object().path();
        // Once the bullet has struck, the camera watches from a few metres off, the rock beside
        // the shot notwithstanding.
        if (world().find_first<shooting::Bullet>() == nullptr) {
            const glm::vec3 middle = body_part.bounds().center;
            EXPECT_GT(glm::distance(p, middle), 2.f) << "frame " << i;
        }
        if (fire_group.alpha() < 0.5f) faded = true;
        // The fire button still fires and the slider still zooms while the follow runs.
        if (faded && !second_shot && gun.is_ready()) {
            const int before = gun.shots_fired();
            touch("Canvas/GamePlay/FireButton");
            frames(2);
            second_shot = gun.shots_fired() == before + 1;
            EXPECT_EQ(object("Canvas/GamePlay/ZoomingSlider").get_component<engine::CanvasGroup>()->alpha(),
                      fire_group.alpha());
            const int index = gun.zoom_index();
            touch("Canvas/GamePlay/ZoomingSlider");
            frames(2);
            EXPECT_NE(gun.zoom_index(), index);
        }
    }
    EXPECT_GE(followed, 1) << gun.shots_fired() << " shots, animal hp " << animal.hp;
    EXPECT_GT(frames_in_action, 60);
    EXPECT_TRUE(faded);
    EXPECT_TRUE(second_shot);
    EXPECT_TRUE(fire_group.interactable());
}

} // namespace scenario

namespace scenario {

namespace {

// A shot followed by the bullet camera, frame by frame, as a player would read it.
struct FollowedShot : Hunting {
    std::vector<engine::Collider*> colliders_at(const glm::vec3& p) {
        return world().system<engine::Physics>().overlap_sphere(p, 0.f, engine::layers::all,
                                                                 engine::QueryTriggers::ignore);
    }
    enum class Setup {
        hunt, // the hunter picks an animal of the level and shoots it
        ride, // the same in a free ride, by way of the menus
        skim, // a still animal 40 m off, the shot a little above the highest ground on its way
        wall, // the same at eye height, a wall along the path on the camera's side
        rock, // the same, a rock over the path where the camera would stand to watch the hit
    };

    engine::TerrainCollider& terrain() { return *world().find_first<engine::TerrainCollider>(); }

    // The animal alone and still, its body's middle at `at`, sideways on to `ahead`.
    game::DamageManager& still_animal_at(const glm::vec3& at, const glm::vec3& ahead) {
        auto all = world().find_all<game::DamageManager>();
        game::DamageManager& one = *all.front();
        for (auto* dm : all)
            if (dm != &one) dm->game_object().set_active(false);
        if (auto* e = one.get_component<game::Enemy>()) e->set_enabled(false);
        one.transform().set_position(at);
        one.transform().look_at(at + glm::vec3(ahead.z, 0, -ahead.x));
        const glm::vec3 body = body_of(one).bounds().center;
        one.transform().set_position(at + (at - body));
        if (auto* cc = one.get_component<engine::CharacterController>()) cc->move(glm::vec3(0.f));
        one.hp = 1000;
        return one;
    }

    // The animal's body: its largest part that takes body hits.
    static engine::Collider& body_of(game::DamageManager& animal) {
        engine::Collider* best = nullptr;
        for (auto* part : animal.game_object().get_components_in_children<game::Hit_Body>()) {
            auto* c = part->get_component<engine::Collider>();
            const glm::vec3 s = c->bounds().size();
            if (!best || s.x * s.y * s.z > best->bounds().size().x * best->bounds().size().y * best->bounds().size().z) best = c;
        }
        return *best;
    }

    // The eye moved to `eye` and turned onto `mark`; then the fire button.
    void shoot_from(const glm::vec3& eye, const glm::vec3& mark) {
        engine::Transform& view = engine::Camera::main()->transform();
        engine::Transform& rig = object("Player").transform();
        rig.set_position(rig.position() + (eye - view.position()));
        const glm::vec3 to = mark - eye, ahead = view.forward();
        const float yaw_by = glm::degrees(std::atan2(to.x, to.z) - std::atan2(ahead.x, ahead.z));
        const float pitch = glm::degrees(std::atan2(to.y, glm::length(glm::vec2(to.x, to.z))));
        world().find_first<shooting::LookController>()->turn_now(yaw_by, pitch);
        world().find_first<shooting::GunHandler>()->current_gun()->spread = 0.f;
        frames(2);
        press("Canvas/GamePlay/FireButton");
    }

    // Of a box in the world, the share of the screen its outline covers from the camera
    // (all of it when the box reaches behind the camera's near plane).
    static float screen_share(const engine::Camera& cam, const engine::Bounds& box, const glm::vec2& screen) {
        glm::vec2 lo{1e9f}, hi{-1e9f};
        int behind = 0;
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 corner = box.center + box.extents * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
            const glm::vec3 s = cam.world_to_screen_point(corner, screen);
            if (s.z <= cam.near_clip) {
                ++behind;
                continue;
            }
            lo = glm::min(lo, glm::vec2(s));
            hi = glm::max(hi, glm::vec2(s));
        }
        if (behind == 8) return 0.f;
        if (behind > 0) return 1.f;
        lo = glm::clamp(lo, glm::vec2(0.f), screen);
        hi = glm::clamp(hi, glm::vec2(0.f), screen);
        return (hi.x - lo.x) * (hi.y - lo.y) / (screen.x * screen.y);
    }
};

} // namespace

// On each ground, in a free ride, and with the ground, a wall or a rock close by, at every
// window shape: in every frame of the follow the bullet covers under 3 % of the screen, the
// camera is outside every collider and at least its clearance above the ground, and the animal
// the bullet will strike is in view ahead of it for most of the flight; with a rock where it
// would watch the hit from, the camera ends where the rock does not stand between it and the hit.
TEST_F(FollowedShot, TheBulletStaysSmallTheAnimalInViewAndTheCameraInTheOpen) {
    const struct Case {
        const char* what;
        int level; // 0: a free ride
        Setup setup;
    } cases[] = {{"meadow", 3, Setup::hunt},       {"autumn forest", 7, Setup::hunt}, {"snowy hills", 12, Setup::hunt},
                 {"free ride", 0, Setup::ride},     {"skimming the meadow", 1, Setup::skim},
                 {"a wall beside the path", 8, Setup::wall}, {"a rock over the hit", 13, Setup::rock}};
    for (const Case& c : cases) {
        for (const glm::vec2 size : window_sizes) {
            const std::string shape = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
            SCOPED_TRACE(std::string(c.what) + " at " + shape);
            start();
            world().system<engine::UiSystem>().set_screen_size(int(size.x), int(size.y));
            if (c.setup == Setup::ride) {
                ride_free();
                ASSERT_EQ(gm().GameMode, game::GAME_MODE::FREE_RIDE);
            } else {
                play_level(c.level);
            }
            auto& action = *world().find_first<shooting::ActionCamera>();
            engine::Camera& cam = *action.view();
            engine::Collider* rock = nullptr;
            if (c.setup == Setup::hunt || c.setup == Setup::ride) {
                ASSERT_TRUE(hunt_until([&] { return action.in_action(); }, 120));
            } else {
                const glm::vec3 eye = engine::Camera::main()->transform().position();
                glm::vec3 ahead = engine::Camera::main()->transform().forward();
                ahead = glm::normalize(glm::vec3(ahead.x, 0, ahead.z));
                const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), ahead));
                constexpr float range = 40.f;
                glm::vec3 from = eye;
                if (c.setup == Setup::skim) {
                    // Just over the highest ground on the way.
                    float top = -1e9f;
                    for (float d = 0; d <= range; d += 0.25f) {
                        const glm::vec3 p = eye + ahead * d;
                        top = std::max(top, terrain().height_at(p.x, p.z));
                    }
                    from.y = top + 0.4f;
                }
                const glm::vec3 mark = from + ahead * range;
                still_animal_at(mark, ahead);
                if (c.setup == Setup::wall) {
                    engine::GameObject& wall = world().create_object("Wall");
                    wall.transform().set_position(from + ahead * (range * 0.5f) + right * 0.55f);
                    wall.transform().look_at(wall.transform().position() + ahead);
                    wall.add_component<engine::BoxCollider>().size = glm::vec3(0.4f, 4.f, range * 0.7f);
                }
                if (c.setup == Setup::rock) {
                    // An overhang across the last metres of the path, just over the bullet: every
                    // spot the camera would watch the hit from is inside it.
                    engine::GameObject& stone = world().create_object("Rock");
                    stone.transform().set_position(mark - ahead * 4.5f + glm::vec3(0, 1.9f, 0));
                    stone.transform().look_at(stone.transform().position() + ahead);
                    auto& box = stone.add_component<engine::BoxCollider>();
                    box.size = glm::vec3(8.f, 3.f, 3.f);
                    rock = &box;
                }
                shoot_from(from, mark);
                ASSERT_TRUE(action.in_action());
            }
            shooting::Bullet* bullet = world().find_first<shooting::Bullet>();
            ASSERT_NE(bullet, nullptr);
            ASSERT_TRUE(bullet->predicted_hit());
            auto* target = bullet->predicted_hit()->game_object->get_component_in_parent<game::DamageManager>();
            ASSERT_NE(target, nullptr);
            const glm::vec3 struck = bullet->predicted_hit()->point;
            engine::Collider& body = body_of(*target);
            const glm::vec2 screen = world().system<engine::UiSystem>().screen_size();

            int flight = 0, in_view = 0, frame = 0;
            float largest = 0.f, farthest = 0.f;
            glm::vec3 last{0.f};
            while (action.in_action() && frame < 60 * 30) {
                ++frame;
                const glm::vec3 p = action.transform().position();
                last = p;
                const auto inside = colliders_at(p);
                ASSERT_TRUE(inside.empty()) << "frame " << frame << ": inside " << inside.front()->game_object().path();
                ASSERT_GE(p.y, terrain().height_at(p.x, p.z) + action.avoid_clearance - 1e-3f) << "frame " << frame;
                if (bullet && world().find_first<shooting::Bullet>() == bullet && !action.watching()) {
                    ++flight;
                    const auto* look = bullet->get_component<engine::MeshRenderer>();
                    const float share = screen_share(cam, look->bounds(), screen);
                    largest = std::max(largest, share);
                    EXPECT_LT(share, 0.03f) << "frame " << frame;
                    // Its middle clear of the view's edge by a tenth of the way there, so the body shows.
                    const glm::vec3 s = cam.world_to_screen_point(body.bounds().center, screen);
                    const glm::vec2 off = glm::abs(glm::vec2(s) / screen * 2.f - 1.f);
                    in_view += s.z > cam.near_clip && off.x <= 0.9f && off.y <= 0.9f;
                    if (s.z > cam.near_clip) farthest = std::max({farthest, off.x, off.y});
                } else {
                    bullet = nullptr;
                }
                session->step();
            }
            EXPECT_GT(flight, 20) << "a flight followed";
            EXPECT_GE(in_view, flight * 7 / 10) << in_view << " of " << flight << " frames";
            EXPECT_GT(largest, 0.0001f) << "the bullet shows";
            std::printf("%-24s %-9s body in view %3d %% of %3d frames (at most %2.0f %% of the way to the edge), "
                        "largest bullet cover %.2f %%\n",
                        c.what, shape.c_str(), flight ? in_view * 100 / flight : 0, flight, farthest * 100.f, largest * 100.f);
            if (rock) {
                // The last view is of the hit, from the open side of the rock.
                auto seen = world().system<engine::Physics>().raycast(last, glm::normalize(struck - last), glm::distance(last, struck),
                                                                      engine::layers::all, engine::QueryTriggers::ignore);
                EXPECT_TRUE(!seen || seen->collider.get() != rock) << "the rock hides the hit";
            }
        }
    }
}

} // namespace scenario

namespace scenario {

// A killing shot, at every window shape: at the strike the time runs at a tenth, the camera
// watches the animal from a few metres off (the spray of the hit and the whole body in view),
// and it stays on it until the reset half a second of game time after the bullet is gone, by
// when the body is well into its fall.
TEST_F(FollowedShot, AtTheStrikeTheCameraWatchesTheHitAndTheAnimalStartToFall) {
    for (const glm::vec2 size : window_sizes) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        start();
        world().system<engine::UiSystem>().set_screen_size(int(size.x), int(size.y));
        play_level(2);
        auto& action = *world().find_first<shooting::ActionCamera>();
        engine::Camera& cam = *action.view();
        const glm::vec3 eye = engine::Camera::main()->transform().position();
        glm::vec3 ahead = engine::Camera::main()->transform().forward();
        ahead = glm::normalize(glm::vec3(ahead.x, 0, ahead.z));
        const glm::vec3 mark = eye + ahead * 90.f;
        game::DamageManager& animal = still_animal_at(mark, ahead);
        animal.hp = 1;
        engine::Transform& dead = animal.deadbodyreplace->transform();
        shoot_from(eye, mark);
        ASSERT_TRUE(action.in_action());
        ASSERT_TRUE(run_until([&] { return world().find_first<shooting::Bullet>() == nullptr; }, 30));
        const double struck = world().time().time();
        ASSERT_TRUE(dead.game_object().active_self()) << "killed";
        frames(1);
        EXPECT_NEAR(world().time().time_scale(), 0.1, 1e-6);
        EXPECT_TRUE(action.watching());
        const glm::vec2 screen = world().system<engine::UiSystem>().screen_size();
        // The spray flies on over the dead body, in view.
        int sprays = 0;
        for (engine::Effect* e : engine::Effect::live())
            if (e->kind == engine::EffectKind::spray && e->transform().is_child_of(dead)) {
                ++sprays;
                const glm::vec3 s = cam.world_to_screen_point(e->transform().position(), screen);
                EXPECT_TRUE(s.z > 1.f && s.x > 0 && s.x < screen.x && s.y > 0 && s.y < screen.y);
            }
        EXPECT_EQ(sprays, 1);
        // Head to tail and hoof to antler on screen while it is watched: no part of the outline of
        // what it draws is further off the centre than the view's edge.
        auto reach = [&] {
            float r = 0.f;
            for (const auto* part : dead.game_object().get_components_in_children<engine::MeshRenderer>()) {
                const engine::Bounds box = part->bounds();
                for (int k = 0; k < 8; ++k) {
                    const glm::vec3 corner =
                        box.center + box.extents * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
                    const glm::vec3 s = cam.world_to_screen_point(corner, screen);
                    if (s.z <= cam.near_clip) return 1e9f;
                    const glm::vec2 off = glm::abs(glm::vec2(s) / screen * 2.f - 1.f);
                    r = std::max({r, off.x, off.y});
                }
            }
            return r;
        };
        float widest = 0.f;
        const engine::Transform& model = *dead.find("Model");
        auto fallen = [&] {
            return glm::degrees(std::acos(std::clamp(glm::dot(model.rotation() * glm::vec3(0, 1, 0), dead.rotation() * glm::vec3(0, 1, 0)), -1.f, 1.f)));
        };
        int watched = 0;
        float fell = 0.f;
        while (action.in_action() && watched < 60 * 30) {
            ++watched;
            const glm::vec3 middle = dead.position() + glm::vec3(0, 0.6f, 0);
            const glm::vec3 s = cam.world_to_screen_point(middle, screen);
            ASSERT_TRUE(s.z > 1.f && s.x > 0 && s.x < screen.x && s.y > 0 && s.y < screen.y) << "frame " << watched;
            fell = fallen();
            widest = std::max(widest, reach());
            frames(1);
        }
        std::printf("the struck body at %4.0fx%-4.0f reaches %3.0f %% of the way to the view's edge\n", size.x, size.y,
                    widest * 100.f);
        EXPECT_LE(widest, 1.f) << "of the way to the view's edge";
        const double watched_for = world().time().time() - struck;
        EXPECT_GE(watched_for, 0.5 - 1e-3) << "game seconds on the animal";
        EXPECT_LT(watched_for, 0.6) << "the reset gives the view back";
        EXPECT_GT(fell, 30.f) << "degrees into its fall";
        EXPECT_FLOAT_EQ(cam.field_of_view, 60.f);
    }
}

} // namespace scenario
