// Bullets on the real gameplay scene, fired through the player's own controls: the level's wind
// moves them, and the bullet camera that follows one stays outside everything it films while
// the controls fade and keep working.

#include <cmath>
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
#include "game_fixture.hpp"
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
