// Steady frames of a level being played allocate nothing: the animals moving, the countdown,
// the overlay's readouts, bullets in flight; nor do a player's presses on the overlay, the
// shots among them.

#include <gtest/gtest.h>

#include <cmath>

#include "app/session.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/content/resources.hpp"
#include "engine/core/world.hpp"
#include "engine/render/effect.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/player.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/enemy.hpp"
#include "game/gameplay/hit_receivers.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/bullet.hpp"
#include "shooting/look_controller.hpp"
#include "shooting/gun.hpp"
#include "shooting/gun_handler.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/press.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/audio/audio_system.hpp"
#include "game/screens/ui_manager.hpp"
#include "tests/support/alloc_counter.hpp"

namespace {

// The heaviest level two seconds in, with the rifle's bullet and a spot above the player to
// fire it from.
struct Hunt {
    app::GameSession session{{engine::default_content_dir()}};
    engine::World& w = start();
    std::shared_ptr<const engine::ObjectTemplate> bullet = engine::Resources::get().require<engine::ObjectTemplate>("bullets/rifle");
    const glm::vec3 eye = game::GameManager::player->transform().position() + glm::vec3(0, 2, 0);

    engine::World& start() {
        session.start_level(15);
        session.run_for(2.0);
        return session.world();
    }
};

TEST(LevelAllocations, SteadyFramesOfTheHuntAllocateNothing) {
    Hunt hunt;
    auto& [session, w, bullet, eye] = hunt;
    for (int i = 0; i < 20; ++i) {
        const float a = float(i) * 0.31f;
        w.instantiate(*bullet).get_component<shooting::Bullet>()->launch(eye, {std::sin(a), 0.3f, std::cos(a)}, 300.f, {});
    }
    session.run_for(0.5); // the bullets' first steps
    ASSERT_EQ(w.find_all<shooting::Bullet>().size(), 20u);
    test_support::AllocationCounter counter;
    session.run_for(2.0); // a countdown tick among them
    EXPECT_EQ(counter.count(), 0u);
}

// Frames with fifty impacts alive, their dust still rising and their marks on the ground, while
// more bullets strike and leave theirs.
TEST(LevelAllocations, FramesWithFiftyImpactsAliveAllocateNothing) {
    Hunt hunt;
    auto& [session, w, bullet, eye] = hunt;
    int fired = 0;
    auto into_the_ground = [&](int n) {
        for (int i = 0; i < n; ++i, ++fired) {
            const float a = float(fired) * 0.37f;
            w.instantiate(*bullet).get_component<shooting::Bullet>()->launch(eye, {std::sin(a), -0.4f, std::cos(a)}, 300.f, {});
        }
    };
    auto impacts = [&] {
        int n = 0;
        for (engine::Effect* e : engine::Effect::live()) n += &e->game_object().world() == &w && e->kind == engine::EffectKind::mark;
        return n;
    };
    into_the_ground(60); // room for what follows is made once
    session.run_for(1.0);
    session.run_for(7.5); // and gone again
    into_the_ground(50);
    session.run_for(0.5);
    ASSERT_EQ(impacts(), 50);
    test_support::AllocationCounter counter;
    into_the_ground(10);
    session.run_for(1.0);
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_EQ(impacts(), 60);
}

// What a player's fingers do on the overlay, once each has been done: pausing and resuming
// through the buttons, dragging the zoom slider, dragging the look pad; all with the window's
// overlay pass running (the look pad draws its knob from on_gui).
TEST(LevelAllocations, PressesOnTheOverlayAndItsDrawingAllocateNothing) {
    app::GameSession session({engine::default_content_dir()});
    session.start_level(3);
    engine::World& w = session.world();
    w.set_overlay_enabled(true);
    session.run_for(2.0);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) session.step();
    };
    auto button = [&](const char* path) -> engine::Button& {
        engine::GameObject* o = w.find_object(path);
        if (!o || !o->get_component<engine::Button>()) throw std::runtime_error(std::string("no button ") + path);
        return *o->get_component<engine::Button>();
    };
    engine::Slider& zoom = *w.find_object("Canvas/GamePlay/ZoomingSlider")->get_component<engine::Slider>();
    game::SCREEN_NAME paused_on = game::SCREEN_NAME::GAME_PLAY;
    auto pause_and_resume = [&] {
        engine::press(button("Canvas/GamePlay/PauseButton"));
        frames(2);
        paused_on = game::GameManager::UI->CurrentScreen;
        engine::press(button("Canvas/Pause/Resume"));
        frames(2);
    };
    auto zoom_to = [&](float value) {
        engine::drag_slider(zoom, value);
        frames(2);
    };
    auto look_around = [&] {
        engine::Input& input = w.system<engine::Input>();
        const int id = input.free_touch_id();
        glm::vec2 at{300, 360};
        input.inject(engine::InputEvent::touch_down(id, at));
        for (int i = 0; i < 30; ++i) {
            at.x += 4;
            input.inject(engine::InputEvent::touch_move(id, at));
            session.step();
        }
        input.inject(engine::InputEvent::touch_up(id, at));
        frames(2);
    };
    // A shot: the bullet is made from its template, flies and is gone before the next.
    auto shoot = [&] {
        engine::press(button("Canvas/GamePlay/FireButton"));
        frames(150);
    };
    auto shots = [&] {
        int n = 0;
        for (shooting::Gun* g : w.find_all<shooting::Gun>()) n += g->shots_fired();
        return n;
    };
    // Once each first: the first press of a control may fill caches.
    pause_and_resume();
    zoom_to(0);
    zoom_to(3);
    look_around();
    // The ring is drawn only unzoomed: the scope's surround is not its place.
    zoom_to(-1);
    look_around();
    zoom_to(3);
    shoot();
    shoot();
    const float yaw = game::GameManager::player->transform().euler_angles().y;
    const std::size_t clicks = w.system<engine::AudioSystem>().recorder()->count("sounds/click");

    std::size_t pausing, zooming, looking;
    {
        test_support::AllocationCounter counter;
        pause_and_resume();
        pausing = counter.count();
    }
    EXPECT_EQ(paused_on, game::SCREEN_NAME::PAUSE);
    EXPECT_EQ(game::GameManager::UI->CurrentScreen, game::SCREEN_NAME::GAME_PLAY);
    EXPECT_EQ(w.system<engine::AudioSystem>().recorder()->count("sounds/click"), clicks + 2);
    {
        test_support::AllocationCounter counter;
        zoom_to(1);
        zooming = counter.count();
    }
    EXPECT_FLOAT_EQ(zoom.value(), 1.f);
    EXPECT_TRUE(w.find_object("Canvas/GamePlay/ScopeOverlay")->active_self()) << "zoomed in";
    {
        test_support::AllocationCounter counter;
        look_around();
        looking = counter.count();
    }
    EXPECT_NE(game::GameManager::player->transform().euler_angles().y, yaw) << "the drag turned the view";
    zoom_to(-1);
    {
        test_support::AllocationCounter counter;
        look_around();
        looking += counter.count();
    }
    EXPECT_FALSE(w.system<engine::Gui>().quads().empty()) << "the look pad drew its knob";
    zoom_to(1);
    const int shots_before = shots();
    std::size_t shooting;
    {
        test_support::AllocationCounter counter;
        shoot();
        shooting = counter.count();
    }
    EXPECT_EQ(shots(), shots_before + 1) << "the press fired";
    EXPECT_EQ(pausing, 0u);
    EXPECT_EQ(zooming, 0u);
    EXPECT_EQ(looking, 0u);
    EXPECT_EQ(shooting, 0u);
}

// The first shot of a run: the bullet built from its template, the shot's sound started,
// the bullet gone after its flight; nothing was fired before.
TEST(LevelAllocations, TheFirstShotAllocatesNothing) {
    app::GameSession session({engine::default_content_dir()});
    session.start_level(3);
    engine::World& w = session.world();
    w.set_overlay_enabled(true);
    session.run_for(2.0);
    engine::Button& fire = *w.find_object("Canvas/GamePlay/FireButton")->get_component<engine::Button>();
    const std::size_t sounds = w.system<engine::AudioSystem>().recorder()->played_count();
    std::size_t allocations;
    {
        test_support::AllocationCounter counter;
        engine::press(fire);
        for (int i = 0; i < 150; ++i) session.step(); // the flight, the bolt, the bullet destroyed
        allocations = counter.count();
    }
    int shots = 0;
    for (shooting::Gun* g : w.find_all<shooting::Gun>()) shots += g->shots_fired();
    EXPECT_EQ(shots, 1) << "the press fired";
    EXPECT_GT(w.system<engine::AudioSystem>().recorder()->played_count(), sounds) << "the shot sounded";
    EXPECT_TRUE(w.find_all<shooting::Bullet>().empty()) << "the bullet is gone";
    EXPECT_EQ(allocations, 0u);
}

// A shot the bullet camera follows, from the press to the view given back: the follow beside
// the bullet, the slow motion, the strike watched and the animal's stagger. (The frame of the
// strike itself makes the hit's decal.)
TEST(LevelAllocations, AFollowedShotAllocatesNothingButTheStrike) {
    app::GameSession session({engine::default_content_dir()});
    session.start_level(3);
    engine::World& w = session.world();
    session.run_for(1.0);
    // One animal alone and still 60 m ahead, its body under the crosshair.
    auto animals = w.find_all<game::DamageManager>();
    game::DamageManager& animal = *animals.front();
    for (auto* dm : animals)
        if (dm != &animal) dm->game_object().set_active(false);
    animal.get_component<game::Enemy>()->set_enabled(false);
    animal.hp = 100000;
    engine::Transform& view = engine::Camera::main()->transform();
    glm::vec3 ahead = view.forward();
    ahead = glm::normalize(glm::vec3(ahead.x, 0, ahead.z));
    const glm::vec3 mark = view.position() + ahead * 60.f;
    animal.transform().set_position(mark);
    animal.transform().look_at(mark + glm::vec3(ahead.z, 0, -ahead.x));
    const glm::vec3 body = animal.game_object().get_component_in_children<game::Hit_Body>()->get_component<engine::Collider>()->bounds().center;
    animal.transform().set_position(mark + (mark - body));
    animal.get_component<engine::CharacterController>()->move(glm::vec3(0.f));
    const glm::vec3 to = mark - view.position();
    w.find_first<shooting::LookController>()->turn_now(0.f, glm::degrees(std::atan2(to.y, glm::length(glm::vec2(to.x, to.z)))));
    session.step();
    auto& action = *w.find_first<shooting::ActionCamera>();
    engine::Button& fire = *w.find_object("Canvas/GamePlay/FireButton")->get_component<engine::Button>();
    shooting::Gun& gun = *w.find_first<shooting::GunHandler>()->current_gun();
    gun.spread = 0.f; // the same spot twice
    // The press, the frames until it fires, the follow and the slow motion to their end; the
    // allocations of every frame but the strike's.
    struct Shot {
        bool followed = false;
        std::size_t allocations = 0;
    };
    auto followed_shot = [&] {
        Shot shot;
        const int shots = gun.shots_fired();
        {
            test_support::AllocationCounter counter;
            engine::press(fire);
            for (int i = 0; i < 10 && gun.shots_fired() == shots; ++i) session.step();
            shot.allocations += counter.count();
        }
        shot.followed = action.in_action();
        for (int i = 0; i < 60 * 20 && (action.in_action() || w.time().time_scale() < 1.0); ++i) {
            const bool flying = w.find_first<shooting::Bullet>() != nullptr;
            test_support::AllocationCounter counter;
            session.step();
            if (!flying || w.find_first<shooting::Bullet>() != nullptr) shot.allocations += counter.count();
        }
        return shot;
    };
    ASSERT_TRUE(followed_shot().followed); // the first may fill caches
    for (int i = 0; i < 240; ++i) session.step(); // the bolt, the recoil settling
    const int hp = animal.hp;
    const Shot shot = followed_shot();
    EXPECT_TRUE(shot.followed);
    EXPECT_LT(animal.hp, hp) << "it was hit";
    EXPECT_EQ(shot.allocations, 0u);
}

} // namespace
