// The hunt on the real gameplay scene: aimed and fired through the player's own controls (the
// look drag, the zoom slider, the fire button), as the autoplay plays it.

#include <algorithm>

#include "app/hunter.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/controls/fps_input_controller_mobile.hpp"
#include "game/controls/gameplay_ui.hpp"
#include "game/gameplay/as_environment.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/enemy.hpp"
#include "game/gameplay/footsteps.hpp"
#include "game/gameplay/hit_events.hpp"
#include "hunting_fixture.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/bullet.hpp"
#include "shooting/gun.hpp"
#include "shooting/gun_handler.hpp"
#include "shooting/score_counter.hpp"

namespace scenario {

namespace {

using game::GAME_STATUS;

struct Hunt : Hunting {
    // The end of the log, for a failure's message.
    std::string log_tail() {
        std::string all;
        for (const auto& t : log.texts())
            if (t != "True" && t != "False") all += t + "\n";
        return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
    }


    engine::Camera& view() { return *engine::Camera::main(); }
    shooting::GunHandler& guns() { return *world().find_first<shooting::GunHandler>(); }
    game::GamePlayUI& overlay() { return *game::GameManager::UI->GetUI<game::GamePlayUI>(game::SCREEN_NAME::GAME_PLAY); }
    bool scope_shown() { return overlay().ZoomFocusSign->active_self(); }
    std::vector<game::DamageManager*> animals() { return world().find_all<game::DamageManager>(); }

    // One animal alone in front of the player, `distance` from the eye with its body at eye
    // height, standing still; the hills and the rest of the herd out of the way.
    game::DamageManager& alone_at(float distance) {
        world().find_first<engine::TerrainCollider>()->game_object().set_active(false);
        auto all = animals();
        game::DamageManager& one = *all.front();
        for (auto* dm : all)
            if (dm != &one) dm->game_object().set_active(false);
        if (auto* e = one.get_component<game::Enemy>()) e->set_enabled(false);
        const glm::vec3 eye = view().transform().position();
        glm::vec3 ahead = view().transform().forward();
        ahead.y = 0;
        ahead = glm::normalize(ahead);
        // Sideways on, so the body's flank faces the shot.
        one.transform().set_position(eye + ahead * distance - glm::vec3(0, 1.15f, 0));
        one.transform().look_at(one.transform().position() + glm::vec3(ahead.z, 0, -ahead.x));
        // Standing: its controller's last move is no move.
        if (auto* cc = one.get_component<engine::CharacterController>()) cc->move(glm::vec3(0.f));
        return one;
    }

    // A finger on the zoom slider at the point of that value.
    void touch_slider(float value) {
        engine::GameObject& o = object("Canvas/GamePlay/ZoomingSlider");
        auto& slider = *o.get_component<engine::Slider>();
        const engine::Rect r = world().system<engine::UiSystem>().screen_rect(dynamic_cast<engine::RectTransform&>(o.transform()));
        const float t = (value - slider.min_value()) / (slider.max_value() - slider.min_value());
        const glm::vec2 p{r.x + r.width / 2, r.y + r.height * t};
        auto& input = world().system<engine::Input>();
        const int id = input.free_touch_id();
        input.inject(engine::InputEvent::touch_down(id, p));
        input.inject(engine::InputEvent::touch_up(id, p));
        frames(2);
    }

    bool touch_controls_enabled() { return object("Player").get_component<game::FPSInputControllerMobile>()->enabled(); }
};

} // namespace

TEST_F(Hunt, AimedShotsBringTheAnimalsDownAndTheLastKillCompletesTheLevel) {
    play_level(1);
    const int total = level().TotalEnemies();
    ASSERT_GT(total, 0);
    EXPECT_EQ(text_of("Canvas/GamePlay/EnemiesCountFrame/Count"), std::to_string(total) + " / " + std::to_string(total));
    ASSERT_TRUE(hunt_until([&] { return level().RemainingEnemies() < total; }, 120));
    EXPECT_EQ(text_of("Canvas/GamePlay/EnemiesCountFrame/Count"),
              std::to_string(total - 1) + " / " + std::to_string(total));
    EXPECT_TRUE(log.contains("deadnimation"));
    ASSERT_TRUE(hunt_until([&] { return gm().gameStatus == GAME_STATUS::SUCCESS; }, 300));
    EXPECT_EQ(current_screen(), game::SCREEN_NAME::LEVEL_COMPLETE);
    EXPECT_GE(gm().levelStars, 1);
    EXPECT_GT(world().find_first<shooting::ScoreCounter>()->total(), 0);
    EXPECT_FALSE(touch_controls_enabled()); // the completion routine took them away
}

TEST_F(Hunt, TheScoreOfAKillGrowsWithTheRangeOfTheShot) {
    // 10 points × (distance / 10 + 1) × the bonus; × 5 for the head.
    struct Case {
        float distance;
        std::int64_t score;
    } cases[] = {{605.f, 1220}, {175.f, 180}, {56.f, 300}};
    for (const Case& c : cases) {
        start();
        play_level(1);
        game::DamageManager& deer = alone_at(c.distance);
        deer.Score = 10;
        deer.hp = 10; // one hit of gun 1 kills: the score is about the shot's range
        auto& counter = *world().find_first<shooting::ScoreCounter>();
        ASSERT_TRUE(hunt_until([&] { return !deer.game_object().active_self(); }, 120)) << c.distance << log_tail();
        EXPECT_EQ(counter.total(), c.score) << "shot from " << deer.distancedamage;
        EXPECT_NEAR(counter.last_distance(), c.distance, 1.5f);
    }
}

TEST_F(Hunt, FourHeadHitsOrTenBodyHitsKillAHundredPointAnimal) {
    struct Case {
        float distance; // close enough for the head, or not
        int hits;
        int last_hp;
    } cases[] = {{60.f, 4, -20}, {220.f, 10, 0}};
    for (const Case& c : cases) {
        start();
        play_level(1);
        game::DamageManager& deer = alone_at(c.distance);
        deer.hp = 100;
        int hits = 0, hp = 100;
        ASSERT_TRUE(hunt_until([&] {
            if (deer.hp != hp) {
                ++hits;
                hp = deer.hp;
            }
            return !deer.game_object().active_self();
        }, 240)) << c.distance;
        EXPECT_EQ(hits, c.hits) << c.distance;
        EXPECT_EQ(deer.hp, c.last_hp) << c.distance;
    }
}

// The lead for the wind puts the bullet where the hunter aims: on a still deer at 260 m in a
// strong wind across the shot from either side, behind it or against it, or none, the hits
// land on the middle of the body. Unled, this wind takes a bullet 0.8 m aside, off the deer.
TEST_F(Hunt, LeadingForTheWindHitsTheBodyWhereAimed) {
    hunter.head_range = 100.f; // body shots
    const struct {
        float right, ahead; // the wind, units per second², across the shot and along it
    } winds[] = {{12.f, 0.f}, {-12.f, 0.f}, {0.f, 12.f}, {0.f, -12.f}, {0.f, 0.f}};
    constexpr int shots = 4;
    for (const auto& w : winds) {
        SCOPED_TRACE("wind " + std::to_string(w.right) + " right, " + std::to_string(w.ahead) + " ahead");
        start();
        play_level(12);
        game::DamageManager& deer = alone_at(260.f);
        deer.hp = 1000000; // it stands through every shot
        const glm::vec3 eye = view().transform().position();
        const glm::vec3 body = deer.transform().find("Model/Body")->game_object().get_component<engine::Collider>()->bounds().center;
        glm::vec3 ahead = body - eye;
        ahead.y = 0;
        ahead = glm::normalize(ahead);
        const glm::vec3 right{ahead.z, 0, -ahead.x};
        for (auto* env : world().find_all<game::AS_Environment>()) env->WindSpeed = right * w.right + ahead * w.ahead;
        auto& events = game::HitEvents::of(world());
        glm::vec2 sum{0.f};
        for (int i = 0; i < shots; ++i) {
            const std::size_t before = events.raised();
            ASSERT_TRUE(hunt_until([&] { return events.raised() > before; }, 60)) << "shot " << i << log_tail();
            // Across the shot and up: the bullet strikes the flank facing it, so not along.
            const glm::vec3 off = events.last().point - body;
            const glm::vec2 miss{glm::dot(off, right), off.y};
            EXPECT_LT(std::abs(miss.x), 0.25f) << "shot " << i << " lands " << miss.x << " to the right";
            EXPECT_LT(std::abs(miss.y), 0.2f) << "shot " << i << " lands " << miss.y << " up";
            sum += miss;
        }
        EXPECT_LT(glm::length(sum / float(shots)), 0.1f)
            << "the hits lie " << sum.x / shots << " to the right and " << sum.y / shots << " up on average";
    }
}

TEST_F(Hunt, TheZoomSliderPicksTheMagnificationAndTheScope) {
    play_level(1);
    shooting::Gun& gun = *guns().current_gun();
    ASSERT_EQ(gun.zoom_fov_levels.size(), 4u); // gun 1: 2x, 3x, 4x, unzoomed
    // The slider runs from -1 (unzoomed) to the strongest entry, and starts unzoomed.
    auto& slider = *object("Canvas/GamePlay/ZoomingSlider").get_component<engine::Slider>();
    EXPECT_FLOAT_EQ(slider.min_value(), -1.f);
    EXPECT_FLOAT_EQ(slider.max_value(), 2.f);
    EXPECT_FLOAT_EQ(slider.value(), -1.f);
    EXPECT_EQ(text_of("Canvas/GamePlay/ZoomingSlider/Handle Slide Area/Handle/Label"), "1x");
    EXPECT_FLOAT_EQ(gun.zoom_fov_levels[2], *std::min_element(gun.zoom_fov_levels.begin(), gun.zoom_fov_levels.end()));
    EXPECT_FALSE(scope_shown());
    struct Case {
        float value;
        int index;
        const char* label;
        bool zoomed;
    } cases[] = {{2.f, 2, "4x", true},   {1.5f, 2, "4x", true}, {0.f, 0, "2x", true}, // whole steps: 1.5 is 2
                 {-1.f, -1, "1x", false}, {3.f, 2, "4x", true},  // past the top: the top
                 {-0.5f, 0, "2x", true},  {-2.f, -1, "1x", false}};
    for (const Case& c : cases) {
        // Exact values, as the wheel's steps give them; a finger lands near them.
        object("Canvas/GamePlay/ZoomingSlider").get_component<engine::Slider>()->set_value(c.value);
        frames(1);
        EXPECT_EQ(gun.zoom_index(), c.index) << c.value;
        EXPECT_EQ(text_of("Canvas/GamePlay/ZoomingSlider/Handle Slide Area/Handle/Label"), c.label) << c.value;
        EXPECT_EQ(scope_shown(), c.zoomed) << c.value;
        EXPECT_TRUE(log.contains(c.zoomed ? "True" : "False"));
    }
    EXPECT_EQ(game::zoom_index_for(-0.5f), 0);
}

TEST_F(Hunt, TheBulletCameraHidesTheScopeAndItComesBackHalfASecondAfterTheBullet) {
    play_level(1);
    alone_at(120.f);
    hunter.zoom_value = 1.f;
    auto& action = *world().find_first<shooting::ActionCamera>();
    ASSERT_TRUE(hunt_until([&] { return action.in_action(); }, 60)) << log_tail();
    EXPECT_FALSE(scope_shown()); // a body part is on the bullet's path
    ASSERT_TRUE(run_until([&] { return world().find_first<shooting::Bullet>() == nullptr; }, 60));
    const double gone = world().time().time();
    ASSERT_TRUE(run_until([&] { return scope_shown(); }, 60));
    EXPECT_NEAR(world().time().time() - gone, 0.5, 0.05);
    EXPECT_FLOAT_EQ(action.view()->field_of_view, 60.f);
}

TEST_F(Hunt, TheBulletCameraStagesTheLastAnimalWithTheFirstPreset) {
    play_level(1);
    auto& action = *world().find_first<shooting::ActionCamera>();
    ASSERT_EQ(action.presets.size(), 2u);
    struct Case {
        int remaining;
        std::string preset;
    } cases[] = {{3, "Every Animal"}, {2, "Every Animal"}, {1, "Last Animal"}};
    for (const Case& c : cases) {
        level().SetRemainingEnemies(c.remaining);
        run_until([&] { return guns().current_gun()->is_ready(); }, 10);
        press("Canvas/GamePlay/FireButton");
        auto* bullet = world().find_first<shooting::Bullet>();
        ASSERT_NE(bullet, nullptr) << c.remaining;
        ASSERT_NE(bullet->preset(), nullptr);
        EXPECT_EQ(bullet->preset()->game_object().name(), c.preset) << c.remaining;
        run_until([&] { return world().find_first<shooting::Bullet>() == nullptr && world().time().time_scale() == 1.0; }, 60);
    }
}

TEST_F(Hunt, APauseDuringTheSlowMotionFreezesTheGame) {
    play_level(1);
    alone_at(150.f);
    auto& action = *world().find_first<shooting::ActionCamera>();
    ASSERT_TRUE(hunt_until([&] { return action.in_action(); }, 60)) << log_tail();
    ASSERT_LT(world().time().time_scale(), 0.5);
    press("Canvas/GamePlay/PauseButton");
    frames(90);
    EXPECT_EQ(world().time().time_scale(), 0.0);
    const float left = timer().RemainingTime;
    frames(120);
    EXPECT_EQ(timer().RemainingTime, left);
    press("Canvas/Pause/Resume");
    ASSERT_TRUE(run_until([&] { return !action.in_action() && world().time().time_scale() == 1.0; }, 60));
}

TEST_F(Hunt, TheTouchControlsStopAtGameOverAndComeBackWithTheContinue) {
    play_level(1);
    EXPECT_TRUE(touch_controls_enabled());
    timer().RemainingTime = 1;
    ASSERT_TRUE(run_until([&] { return gm().gameStatus == GAME_STATUS::GAME_OVER; }, 10));
    EXPECT_FALSE(touch_controls_enabled());
    gm().gameStatus = GAME_STATUS::GAME_PLAY;
    game::GameManager::CONTROLLER->ResumeAfterGameOver();
    EXPECT_TRUE(touch_controls_enabled());
}

TEST_F(Hunt, TwoFingersInTheLookAreaTheLastOneSteers) {
    play_level(1);
    auto& look = *world().find_first<shooting::LookController>();
    auto& input = world().system<engine::Input>();
    input.inject(engine::InputEvent::touch_down(1, {100, 300}));
    input.inject(engine::InputEvent::touch_down(2, {400, 300}));
    frames(1);
    input.inject(engine::InputEvent::touch_move(1, {160, 300})); // right
    input.inject(engine::InputEvent::touch_move(2, {380, 300})); // left: this one steers
    frames(1);
    EXPECT_LT(look.look.x, 0.f);
    EXPECT_FLOAT_EQ(look.look.x, -20.f * 0.05f);
}

// The last kill and the time running out land in the same frame, after an earlier level visit
// left its routines' slots behind: the routine started first (the kill's) wins.
TEST_F(Hunt, AKillInTheFrameTheTimeRunsOutStillCompletesTheLevel) {
    play_level(1);
    level().SetRemainingEnemies(-1); // an over-kill: two completion routines
    run(3);
    press("Canvas/LevelComplete/Restart");
    frames(2);
    ASSERT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    // Down to the last second, then the kill early in the frame in which the countdown hits
    // zero (a bullet's hit lands before the routines run).
    level().SetRemainingEnemies(1);
    timer().RemainingTime = 2;
    struct Killer : engine::Component {
        float seen = -1;
        double changed_at = 0;
        bool done = false;
        void on_frame() override {
            game::Timer& t = *game::GameManager::TIMER;
            const double now = world().time().time();
            if (!done && t.RemainingTime == 1 && seen == 1 && now + 1e-9 >= changed_at + 1.0) {
                done = true;
                game::Level& l = game::GameManager::CONTROLLER->CurrentLevel();
                l.SetRemainingEnemies(l.RemainingEnemies() - 1);
            }
        }
        void on_late_frame() override {
            game::Timer& t = *game::GameManager::TIMER;
            if (t.RemainingTime != seen) {
                seen = t.RemainingTime;
                changed_at = world().time().time();
            }
        }
    };
    auto& killer = world().create_object("Killer").add_component<Killer>();
    ASSERT_TRUE(run_until([&] { return killer.done; }, 5));
    ASSERT_EQ(timer().RemainingTime, 0);
    ASSERT_EQ(level().RemainingEnemies(), 0);
    run(3);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::SUCCESS);
    EXPECT_EQ(current_screen(), game::SCREEN_NAME::LEVEL_COMPLETE);
}

// Every hit on an animal sounds at the player's ear, whatever the range: the hit's own tick,
// another for the head, and a kill's chime in place of either; the thump at the point of
// impact still plays there and carries to hunting ranges.
TEST_F(Hunt, AHitIsConfirmedAtTheEarAndAKillSoundsApart) {
    struct Case {
        const char* what;
        float distance; // close enough for the head, or not
        int hp;
        game::HitPart part;
        bool kill;
        const char* clip;
    } cases[] = {{"head hit", 60.f, 1000, game::HitPart::head, false, "sounds/head_confirm"},
                 {"body hit", 220.f, 1000, game::HitPart::body, false, "sounds/hit_confirm"},
                 {"body kill", 220.f, 10, game::HitPart::body, true, "sounds/kill_confirm"}};
    const char* confirmations[] = {"sounds/head_confirm", "sounds/hit_confirm", "sounds/kill_confirm"};
    for (const Case& c : cases) {
        start();
        play_level(1);
        game::DamageManager& deer = alone_at(c.distance);
        deer.hp = c.hp;
        auto& counter = *world().find_first<shooting::ScoreCounter>();
        auto& events = game::HitEvents::of(world());
        engine::RecordingAudioBackend& heard = *world().system<engine::AudioSystem>().recorder();
        heard.clear();
        const std::size_t before = events.raised();
        ASSERT_TRUE(hunt_until([&] { return events.raised() > before; }, 120)) << c.what << log_tail();
        const game::HitReport hit = events.last();
        EXPECT_EQ(hit.part, c.part) << c.what;
        EXPECT_EQ(hit.kill, c.kill) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 2.f) << c.what;
        EXPECT_EQ(hit.points, c.kill ? counter.total() : 0) << c.what;
        if (c.kill) {
            EXPECT_GT(hit.points, 0);
        }
        for (const char* clip : confirmations) EXPECT_EQ(heard.count(clip), clip == std::string(c.clip) ? 1u : 0u) << c.what << " " << clip;
        // The confirmation is plain, at the listener; the thump is where the bullet struck.
        bool confirmed = false, thump = false;
        for (std::size_t i = 0; i < heard.kept(); ++i) {
            const engine::PlayedSound& p = heard.recent(i);
            if (p.clip == c.clip) {
                confirmed = true;
                EXPECT_EQ(p.spatial_blend, 0.f) << c.what;
                EXPECT_GT(p.volume, 0.5f) << c.what;
            }
            if (p.clip == "sounds/hit_flesh") {
                thump = true;
                EXPECT_NEAR(glm::distance(p.position, hit.point), 0.f, 0.01f) << c.what;
                EXPECT_EQ(p.spatial_blend, 1.f);
                // Heard at the range of the shot: −13 dB at 220 m, where 1 / distance from 1 m
                // made it −47 dB.
                EXPECT_GE(p.rolloff.gain(c.distance), 0.2f) << c.what;
            }
        }
        EXPECT_TRUE(confirmed) << c.what;
        EXPECT_TRUE(thump) << c.what;
    }
}

// Completion plays the jingle and game over the sting, each as its page shows; neither plays
// at the start of a level.
TEST_F(Hunt, TheLevelsEndIsHeardAJingleForAWinAStingForGameOver) {
    play_level(1);
    engine::RecordingAudioBackend& heard = *world().system<engine::AudioSystem>().recorder();
    frames(30);
    EXPECT_EQ(heard.count("sounds/win_jingle"), 0u);
    EXPECT_EQ(heard.count("sounds/lose_sting"), 0u);
    kill_all();
    ASSERT_TRUE(run_until([&] { return current_screen() == game::SCREEN_NAME::LEVEL_COMPLETE; }, 5));
    frames(2);
    EXPECT_EQ(heard.count("sounds/win_jingle"), 1u);
    EXPECT_EQ(heard.count("sounds/lose_sting"), 0u);

    run(3);
    press("Canvas/LevelComplete/Restart");
    frames(2);
    ASSERT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    heard.clear();
    timer().RemainingTime = 1;
    ASSERT_TRUE(run_until([&] { return current_screen() == game::SCREEN_NAME::GAME_OVER; }, 5));
    frames(2);
    EXPECT_EQ(heard.count("sounds/lose_sting"), 1u);
    EXPECT_EQ(heard.count("sounds/win_jingle"), 0u);
}

// The running herd is heard from where each animal is: every animal's call within 150 m and
// not beyond the far end of the fade, its steps up close and gone by 60 m.
TEST_F(Hunt, AnimalsAreHeardFromWhereTheyAreCallsFromAfarAndStepsUpClose) {
    play_level(2); // a wolf and a deer
    engine::RecordingAudioBackend& heard = *world().system<engine::AudioSystem>().recorder();
    std::size_t calls = 0;
    for (std::size_t i = 0; i < heard.kept(); ++i) {
        const engine::PlayedSound& p = heard.recent(i);
        if (p.clip.find("_call") == std::string::npos) continue;
        ++calls;
        EXPECT_EQ(p.spatial_blend, 1.f);
        EXPECT_GE(p.rolloff.gain(150.f), 0.3f) << p.source;
        EXPECT_EQ(p.rolloff.gain(260.f), 0.f) << p.source;
    }
    EXPECT_EQ(calls, animals().size()); // the wolf and the deer each call as the level starts
    heard.clear();
    run(6);
    ASSERT_GT(heard.count("sounds/footstep"), 0u);
    const auto herd = animals();
    for (std::size_t i = 0; i < heard.kept(); ++i) {
        const engine::PlayedSound& p = heard.recent(i);
        if (p.clip != "sounds/footstep") continue;
        EXPECT_EQ(p.spatial_blend, 1.f);
        EXPECT_EQ(p.rolloff.gain(5.f), 1.f);
        EXPECT_LT(p.rolloff.gain(50.f), 0.25f);
        EXPECT_EQ(p.rolloff.gain(60.f), 0.f);
        float nearest = 1e9f;
        for (auto* dm : herd) nearest = std::min(nearest, glm::distance(dm->transform().position(), p.position));
        EXPECT_LT(nearest, 30.f) << p.source; // at an animal that has moved on a little since
    }
}

} // namespace scenario
