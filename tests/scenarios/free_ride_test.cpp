// Free ride: the meadow with its herd, no countdown, no counter and no end; a kill there shows
// what a kill shows and books nothing; and a mission chosen after a free ride is a mission.

#include "hunting_fixture.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "game/core/shooting_tally.hpp"
#include "game/controls/kill_banner.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/enemy.hpp"
#include "game/gameplay/herd_keeper.hpp"
#include "game/gameplay/hit_events.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/look_controller.hpp"

namespace scenario {

namespace {

using game::GAME_STATUS;
using game::SCREEN_NAME;

using FreeRide = Hunting;

TEST_F(FreeRide, IsTheMeadowWithAHerdAndNoCountdownCounterOrEnd) {
    ride_free();
    EXPECT_EQ(gm().GameMode, game::GAME_MODE::FREE_RIDE);
    EXPECT_TRUE(object("Grounds/Meadow").active_in_hierarchy());
    EXPECT_FALSE(object("Grounds/Autumn Forest").active_in_hierarchy());
    EXPECT_FALSE(object("Grounds/Snowy Hills").active_in_hierarchy());
    for (const auto& l : game::GameManager::CONTROLLER->levels) EXPECT_FALSE(l->game_object().active_self());
    const auto herd = world().find_all<game::DamageManager>();
    EXPECT_GE(herd.size(), 5u);
    for (auto* animal : herd) EXPECT_TRUE(animal->transform().is_child_of(object("FreeRide").transform()));
    const glm::vec3 spot = object("FreeRide/PlayerSpawningPoint").transform().position();
    EXPECT_LT(glm::distance(game::GameManager::player->transform().position(), spot), 0.01f);

    EXPECT_FALSE(object("Canvas/TimerLabel").get_component<engine::Text>()->enabled()) << "no countdown to show";
    EXPECT_FALSE(object("Canvas/GamePlay/EnemiesCountFrame").active_self()) << "no level to count";
    auto& camera = *world().find_first<shooting::ActionCamera>();
    EXPECT_EQ(camera.choose_preset(int(camera.presets.size())), 1) << "the preset for more than one animal left";

    // A pause and back, as hides the overlay: still neither shows.
    press("Canvas/GamePlay/PauseButton");
    run(0.6);
    press("Canvas/Pause/Resume");
    EXPECT_FALSE(object("Canvas/TimerLabel").get_component<engine::Text>()->enabled());
    EXPECT_FALSE(object("Canvas/GamePlay/EnemiesCountFrame").active_self());

    run(300);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    EXPECT_EQ(current_screen(), SCREEN_NAME::GAME_PLAY);
    EXPECT_FLOAT_EQ(timer().RemainingTime, 0.f);
}

TEST_F(FreeRide, AKillShowsItsBannerAndChangesNoRecord) {
    ride_free();
    // The shooting record counts all play, free rides among them; the progress is what must hold.
    const auto progress = [&] {
        auto keys = store->all();
        std::erase_if(keys, [](const auto& kv) {
            return kv.first == game::ShootingKeys::SHOTS_FIRED || kv.first == game::ShootingKeys::SHOTS_HIT ||
                   kv.first == game::ShootingKeys::HEAD_SHOTS;
        });
        return keys;
    };
    const auto stored = progress();
    auto& events = game::HitEvents::of(world());
    ASSERT_TRUE(hunt_until([&] { return events.raised() > 0 && events.last().kill; }, 120));
    EXPECT_TRUE(object("Canvas/GamePlay/KillBanner/Banner").active_self());
    EXPECT_EQ(text_of("Canvas/GamePlay/KillBanner/Banner/Label"), game::kill_banner_text(events.last()));
    EXPECT_TRUE(log.contains_part(" is not counted"));
    run(5);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    EXPECT_EQ(progress(), stored) << "a kill outside a level books nothing";
}

// The meadow never empties: every animal of the herd brought down, and more, each fallen one's
// place is taken a while later by a newcomer that comes where the player is not looking, and
// the hunt goes on with a shot that brings a newcomer down.
TEST_F(FreeRide, ItsHerdIsRestockedOutOfViewSoTheHuntNeverRunsOut) {
    ride_free();
    const auto standing = [&] { return world().find_all<game::DamageManager>(); };
    const auto* keeps = object("FreeRide").get_component<game::HerdKeeper>();
    ASSERT_NE(keeps, nullptr) << "the place has a keeper of its herd";
    const auto& keeper = *keeps;
    const int herd = int(standing().size());
    ASSERT_EQ(keeper.size(), herd);
    std::vector<engine::Ref<engine::GameObject>> first, known;
    for (auto* a : standing()) first.emplace_back(&a->game_object());
    known = first;
    const auto among = [](const auto& refs, const engine::GameObject* o) {
        return std::any_of(refs.begin(), refs.end(), [&](const auto& r) { return r.get() == o; });
    };
    const auto& eye = *object("Player/Main Camera").get_component<engine::Camera>();
    // Degrees between where the view faces and a point, seen from above.
    const auto off_view = [&](const glm::vec3& p) {
        const glm::vec3 f = eye.transform().forward(), to = p - eye.transform().position();
        return glm::degrees(std::acos(glm::dot(glm::normalize(glm::vec2(f.x, f.z)), glm::normalize(glm::vec2(to.x, to.z)))));
    };
    const float half_view = glm::degrees(std::atan(std::tan(glm::radians(eye.field_of_view / 2)) * eye.aspect()));
    auto& look = *world().find_first<shooting::LookController>();

    const int kills = herd + keeper.bodiesKept + 2; // more newcomers fall than bodies are kept
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        // The first herd before any newcomer, so at the end every animal is one.
        auto herd_now = standing();
        auto victim = std::find_if(herd_now.begin(), herd_now.end(),
                                   [&](auto* a) { return among(first, &a->game_object()); });
        if (victim == herd_now.end()) victim = herd_now.begin();
        ASSERT_NE(victim, herd_now.end());
        (*victim)->ApplyDamage(1000, glm::vec3(0, 0, 1), 100.f, 0);
        ASSERT_EQ(int(standing().size()), herd - 1);
        run(keeper.delay / 2);
        EXPECT_EQ(int(standing().size()), herd - 1) << "a while passes before a newcomer comes";
        look.turn_now(75.f, 0.f); // a player looking round
        ASSERT_TRUE(run_until([&] { return int(standing().size()) == herd; }, 60));
        for (auto* a : standing()) {
            if (among(known, &a->game_object())) continue;
            EXPECT_GT(off_view(a->transform().position()), half_view) << "it came out of view";
            known.emplace_back(&a->game_object());
        }
        EXPECT_EQ(int(known.size()), herd + k + 1);
    }
    EXPECT_EQ(keeper.arrivals(), kills);
    run(3);
    for (auto* a : standing()) {
        EXPECT_FALSE(among(first, &a->game_object()));
        EXPECT_TRUE(a->transform().is_child_of(object("FreeRide/Enemies").transform()));
        EXPECT_TRUE(a->get_component<game::Enemy>()->GroundChecking()) << a->game_object().path() << " stands on the ground";
    }
    // The newcomers' dead bodies are bounded: the oldest went.
    int lying = 0;
    const auto& folder = object("FreeRide/Enemies").transform();
    for (int i = 0; i < folder.child_count(); ++i)
        lying += folder.child(i).game_object().active_self() && !folder.child(i).game_object().get_component<game::DamageManager>();
    EXPECT_EQ(lying, keeper.bodiesKept);

    auto& events = game::HitEvents::of(world());
    const std::size_t before = events.raised();
    ASSERT_TRUE(hunt_until([&] { return events.raised() > before && events.last().kill; }, 120)) << "a newcomer is hunted";
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
}

// No animal appears in sight: with a view that takes in every spot, the newcomer waits, however
// long, and comes once the view leaves a spot out.
TEST_F(FreeRide, ANewcomerWaitsWhileEverySpotIsInView) {
    ride_free();
    auto* keeper = object("FreeRide").get_component<game::HerdKeeper>();
    ASSERT_NE(keeper, nullptr);
    const auto standing = [&] { return int(world().find_all<game::DamageManager>().size()); };
    const int herd = standing();
    const float margin = keeper->viewMargin;
    keeper->viewMargin = 180; // the whole round counts as in view
    world().find_first<game::DamageManager>()->ApplyDamage(1000, glm::vec3(0, 0, 1), 100.f, 0);
    run(keeper->delay * 4);
    EXPECT_EQ(standing(), herd - 1);
    EXPECT_EQ(keeper->arrivals(), 0);
    keeper->viewMargin = margin;
    world().find_first<shooting::LookController>()->turn_now(180.f, 0.f); // the herd behind
    frames(2);
    EXPECT_EQ(standing(), herd);
    EXPECT_EQ(keeper->arrivals(), 1);
}

// By level selection, or by the mode page's way on to the shop's "Start mission".
TEST_F(FreeRide, AMissionChosenAfterAFreeRideIsAMission) {
    const std::vector<std::vector<std::string>> roads = {
        {"Canvas/MainMenu/Play", "Canvas/LevelSelection/Levels/1", "Canvas/LevelSelection/Play",
         "Canvas/LevelSelection/Description/Play", "Canvas/GunShop/StartMission"},
        {"Canvas/MainMenu/Modes", "Canvas/ModeSelection/Back", "Canvas/GunShop/StartMission"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road[1]);
        start();
        ride_free();
        run(1);
        press("Canvas/GamePlay/PauseButton");
        run(0.6);
        press("Canvas/Pause/Menu");
        ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
        frames(2);
        ASSERT_EQ(gm().GameMode, game::GAME_MODE::FREE_RIDE) << "still, till a mission is chosen";
        for (const auto& control : road) press(control);
        ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene; }));
        frames(2);
        EXPECT_EQ(gm().GameMode, game::GAME_MODE::LEVELS);
        EXPECT_TRUE(level().game_object().active_self());
        EXPECT_FALSE(object("FreeRide").active_self());
        EXPECT_FLOAT_EQ(timer().RemainingTime, level().LevelTime);
        EXPECT_TRUE(object("Canvas/TimerLabel").get_component<engine::Text>()->enabled());
        EXPECT_TRUE(object("Canvas/GamePlay/EnemiesCountFrame").active_self());
    }
}

} // namespace

} // namespace scenario
