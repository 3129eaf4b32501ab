// Free ride: the meadow with its herd, no countdown, no counter and no end; a kill there shows
// what a kill shows and books nothing; and a mission chosen after a free ride is a mission.

#include "hunting_fixture.hpp"

#include "engine/core/transform.hpp"
#include "game/core/shooting_tally.hpp"
#include "game/controls/kill_banner.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/hit_events.hpp"
#include "shooting/action_camera.hpp"

namespace scenario {

namespace {

using game::GAME_STATUS;
using game::SCREEN_NAME;

struct FreeRide : Hunting {
    // From the main menu, as a player goes: Modes, Free ride.
    void ride() {
        ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
        frames(1);
        press("Canvas/MainMenu/Modes");
        press("Canvas/ModeSelection/FreeRide");
        ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene; }));
        frames(2);
    }
};

TEST_F(FreeRide, IsTheMeadowWithAHerdAndNoCountdownCounterOrEnd) {
    ride();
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
    ride();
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

// By level selection, or by the mode page's way on to the shop's "Start mission".
TEST_F(FreeRide, AMissionChosenAfterAFreeRideIsAMission) {
    const std::vector<std::vector<std::string>> roads = {
        {"Canvas/MainMenu/Play", "Canvas/LevelSelection/Levels/1", "Canvas/LevelSelection/Play",
         "Canvas/LevelSelection/Description/Play", "Canvas/GunShop/StartMission"},
        {"Canvas/MainMenu/Modes", "Canvas/ModeSelection/Back", "Canvas/GunShop/StartMission"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road[1]);
        start();
        ride();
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
