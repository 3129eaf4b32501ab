// What the pages show beside their rules, played on the real scenes: the level-complete
// page's stars lit one by one, the overlay's drawings hidden behind the pause and result pages
// while the countdown's object keeps running, a won level's tile with its mark and best time,
// the shop's figures and models as the guns the player carries, the modal message pop-up,
// the full-screen switch, and the hunting ground behind the menu.

#include "tests/scenarios/game_fixture.hpp"

#include "engine/animation/animation.hpp"
#include "engine/app/application.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_view.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/screens/level_complete.hpp"
#include "game/screens/menu_backdrop.hpp"
#include "game/screens/page_dressing.hpp"
#include "shooting/gun.hpp"
#include "shooting/score_counter.hpp"
#include "shooting/touch_pad.hpp"

using namespace scenario;
using game::SCREEN_NAME;

namespace {

// Both helpers look their object up by path again on each call, so no reference is carried over a
// change of scene. overlay_drawings_shown() is true only with both drawings on; its being false
// would not prove both hidden, so the tests check each one when they expect them gone.
struct Pages : Game {
    engine::Component& timer_text() { return *object("Canvas/TimerLabel").get_component<engine::Text>(); }
    engine::Component& look_pad() { return *object("Player").get_component<shooting::TouchPad>(); }
    bool overlay_drawings_shown() { return timer_text().enabled() && look_pad().enabled(); }
};

TEST_F(Pages, TheLevelCompletePageLightsTheEarnedStarsOneByOneWithTheCountdownHiddenNotStopped) {
    play_level(1);
    EXPECT_TRUE(overlay_drawings_shown());
    // The countdown runs on through the two-second wait after the last kill, so about 23 of the 60
    // seconds are left when the stars are counted.
    run(35); // 25 of 60 seconds left: some of the stars
    kill_all();
    run(2.5);
    ASSERT_EQ(current_screen(), SCREEN_NAME::LEVEL_COMPLETE);
    const int earned = gm().levelStars;
    // More than one star, or "one by one" would mean nothing; fewer than eight, or there would be
    // no unlit star to compare with.
    ASSERT_GT(earned, 1);
    ASSERT_LT(earned, 8);
    auto* row = object("Canvas/LevelComplete/Stars").get_component<game::StarRow>();
    ASSERT_EQ(row->stars.size(), 8u);
    // Time stands still on the page; the stars come on real time.
    int seen_lit = 0;
    // The limit of 240 steps makes a row that stalls fail at the comparison below instead of
    // hanging the test. A frame that lights nothing new passes; only a falling count is an error.
    for (int frame = 0; frame < 4 * 60 && row->lit() < earned; ++frame) {
        session->step();
        EXPECT_GE(row->lit(), seen_lit) << "they only come on";
        seen_lit = row->lit();
    }
    EXPECT_EQ(row->lit(), earned);
    // The loop stops as soon as the earned number is lit, so a star too many could only show in
    // the time after it.
    run(2);
    EXPECT_EQ(row->lit(), earned) << "and no more than were earned";
    int lit_pictures = 0;
    // Each comparison adds 1 or 0, which counts the stars by the colour they really have, apart
    // from what lit() reports.
    for (const auto& star : row->stars) lit_pictures += star->color() == row->litColor;
    EXPECT_EQ(lit_pictures, earned);
    // Lit, the gold star; unlit, the hollow outline, as on the level tiles' bars.
    for (std::size_t i = 0; i < row->stars.size(); ++i)
        EXPECT_EQ(row->stars[i]->sprite()->name, int(i) < earned ? "ui/star" : "ui/star_outline") << i;
    // The countdown's label is not drawn over the page, but its object is there and running.
    EXPECT_FALSE(timer_text().enabled());
    // The Timer sits on the same object as the label's Text. Hiding must therefore switch off the
    // Text alone: deactivating the object would take the countdown down with it.
    EXPECT_TRUE(object("Canvas/TimerLabel").active_in_hierarchy());
    EXPECT_TRUE(object("Canvas/TimerLabel").get_component<game::Timer>()->is_active_and_enabled());
    EXPECT_FALSE(object("Canvas/ScoreLabel").get_component<engine::Text>()->enabled());
}

// The results name their figures apart: the time this run used, the points its shots scored
// (the kill banners' figures, summed), and the total score over every level played.
TEST_F(Pages, TheResultsNameTheTimeUsedTheShotPointsAndTheTotalScore) {
    play_level(1);
    // The two scores go straight into the counter, with no shot fired. The expected figure is the
    // sum of these two alone, so the kill_all() below must add no shot points of its own.
    auto& counter = *world().find_first<shooting::ScoreCounter>();
    counter.add_score(10, 120.f);
    counter.add_score(50, 620.f);
    // 12 seconds here and the two-second wait after the last kill make the 00:14 expected below.
    // The rest of the 3.5 seconds does not count, because the countdown has stopped by then.
    run(12);
    kill_all();
    run(3.5);
    ASSERT_EQ(current_screen(), SCREEN_NAME::LEVEL_COMPLETE);
    // Each row names a caption object, its value object and the text the value must show. The
    // table is built only now, with the page open, because the total score is read back from the
    // store after the level has been booked.
    const struct {
        const char* caption;
        const char* value;
        std::string shown;
    } rows[] = {{"TimeCaption", "CompletionTime", "00:14"},
                {"ShotPointsCaption", "ShotPoints", std::to_string(shooting::kill_score(10, 120.f) + shooting::kill_score(50, 620.f))},
                {"ScoreCaption", "Score", std::to_string(store->get_int("SCORES"))},
                {"CoinsCaption", "Coins", std::to_string(500 * level().TotalEnemies())}};
    // Matched to the rows by index, so the two lists must keep the same order.
    const char* captions[] = {"Time used", "Shot points", "Total score", "Coins earned"};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(text_of(std::string("Canvas/LevelComplete/") + rows[i].caption), captions[i]);
        EXPECT_EQ(text_of(std::string("Canvas/LevelComplete/") + rows[i].value), rows[i].shown) << rows[i].value;
    }
    EXPECT_NE(text_of("Canvas/LevelComplete/ShotPoints"), text_of("Canvas/LevelComplete/Score")) << "two figures";
}

// The chosen level's description says what its tile's time is: the best time left, once won.
TEST_F(Pages, TheLevelDescriptionNamesTheBestTimeLeft) {
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    // The store is written only after the menu's first frame, so that the first run's
    // initialisation cannot overwrite it. Level 1 gets a record of 50 seconds and level 2 none,
    // which is why its line must be empty.
    store->set_int("LEVEL", 3);
    store->set_int("LEVEL_STARS1", 6);
    store->set_int("LEVEL_REMAINING_TIME1", 50);
    press("Canvas/MainMenu/Play");
    const struct {
        int level;
        const char* line;
    } cases[] = {{1, "Best time left 00:50"}, {2, ""}};
    // Each round ends by going back and through the main menu's Play, so that the next level is
    // chosen from the same page as the first.
    for (const auto& c : cases) {
        press("Canvas/LevelSelection/Levels/" + std::to_string(c.level));
        press("Canvas/LevelSelection/Play");
        EXPECT_EQ(text_of("Canvas/LevelSelection/Description/Record"), c.line) << c.level;
        press("Canvas/LevelSelection/Description/Back");
        press("Canvas/MainMenu/Play");
    }
}

TEST_F(Pages, PauseAndGameOverHideTheOverlaysDrawingsAndAContinueBringsThemBack) {
    play_level(1);
    press("Canvas/GamePlay/PauseButton");
    EXPECT_EQ(current_screen(), SCREEN_NAME::PAUSE);
    // The label and the look ring are checked one at a time, so that a failure tells which of them
    // is still drawn.
    EXPECT_FALSE(timer_text().enabled());
    EXPECT_FALSE(look_pad().enabled()) << "the look ring is not drawn over the pause page";
    press("Canvas/Pause/Resume");
    EXPECT_TRUE(overlay_drawings_shown());

    // The time runs out: the countdown's object hosts the game over, behind a hidden label.
    timer().RemainingTime = 1.f;
    // Five seconds cover the one second left, the two-second wait before the game is over, and the
    // page's arrival.
    run(5);
    ASSERT_EQ(current_screen(), SCREEN_NAME::GAME_OVER);
    EXPECT_FALSE(timer_text().enabled());
    EXPECT_EQ(text_of("Canvas/GameOver/Heading"), "Game over");
    // The handler for a finished video is called directly, so no advertisement has to be loaded or
    // shown for the continue.
    engine::invoke_handler(*object("Canvas/GameOver").get_component<game::GameOver>(), "OnRewardedVideoAdCompletedGameOver");
    run(1);
    EXPECT_EQ(current_screen(), SCREEN_NAME::GAME_PLAY);
    EXPECT_TRUE(overlay_drawings_shown());
    // The continue must have put time back on a countdown that had run out; how much is not asked
    // here.
    EXPECT_GT(timer().RemainingTime, 0.f);
}

TEST_F(Pages, AWonLevelsTileShowsItsMarkAndBestTimeEvenWithOneOrTwoStars) {
    // The seconds are shown as minutes and seconds: 125 is 2 * 60 + 5, hence 02:05. One star is
    // enough for the mark, and level 4, with none, shows neither mark nor time although LEVEL is
    // already past it.
    const struct {
        int level, stars, seconds;
        bool marked;
        const char* best;
    } cases[] = {
        {1, 8, 125, true, "02:05 left"}, {2, 1, 45, true, "00:45 left"}, {3, 2, 7, true, "00:07 left"}, {4, 0, 0, false, ""},
    };
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    // After the first run's initialisation, as completed levels leave the store.
    store->set_int("LEVEL", 5);
    for (const auto& c : cases) {
        store->set_int("LEVEL_STARS" + std::to_string(c.level), c.stars);
        store->set_int("LEVEL_REMAINING_TIME" + std::to_string(c.level), c.seconds);
    }
    press("Canvas/MainMenu/Play");
    for (const auto& c : cases) {
        const std::string tile = "Canvas/LevelSelection/Levels/" + std::to_string(c.level);
        SCOPED_TRACE(tile);
        EXPECT_EQ(object(tile + "/Done").active_self(), c.marked);
        EXPECT_EQ(object(tile + "/Best").active_self(), c.marked);
        if (c.marked) {
            EXPECT_EQ(text_of(tile + "/Best"), c.best);
        }
    }
}

TEST_F(Pages, TheShopsFiguresAndModelsAreTheGunsThePlayerCarries) {
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    // The figures are copied as text because play_level() below leaves the menu scene, and the
    // shop's labels go with it.
    struct Shown {
        std::string damage, zoom, speed, magazine;
        const engine::MeshAsset* model;
    };
    std::vector<Shown> shop;
    for (int n = 1; n <= 5; ++n) {
        const std::string figures = "Canvas/GunShop/Guns/Gun " + std::to_string(n) + "/Figures/";
        shop.push_back({text_of(figures + "Damage/Value"), text_of(figures + "Zoom/Value"),
                        text_of(figures + "Muzzle speed/Value"), text_of(figures + "Magazine/Value"),
                        object("Canvas/GunShop/Guns/Gun " + std::to_string(n) + "/Model")
                            .get_component<engine::MeshView>()->mesh.get()});
    }
    // All ten pairs are compared. Without this, five guns sharing one model would still pass the
    // check by name further down.
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) EXPECT_NE(shop[a].model, shop[b].model) << "guns " << a + 1 << " and " << b + 1;
    play_level(1);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("gun " + std::to_string(n));
        const std::string path = "Player/Main Camera/Gun " + std::to_string(n);
        const auto* gun = object(path).get_component<shooting::Gun>();
        // The top magnification is worked out from the gun's own zoom levels. For instance, a
        // first level of 20 and four levels give 60 / 20 = 3, then 3 + 4 - 2 = 5, shown as
        // "2x-5x". Rounding matters: 60 / 20.5 is 2.93, which a plain cast would cut to 2.
        const int magnification = int(std::lround(60.0 / gun->zoom_fov_levels.front())) + int(gun->zoom_fov_levels.size()) - 2;
        EXPECT_EQ(shop[n - 1].damage, std::to_string(gun->damage));
        EXPECT_EQ(shop[n - 1].zoom, "2x-" + std::to_string(magnification) + "x");
        // The cast drops the fraction, so a speed of 853.9 would be expected as "853 m/s".
        EXPECT_EQ(shop[n - 1].speed, std::to_string(int(gun->muzzle_speed)) + " m/s");
        EXPECT_EQ(shop[n - 1].magazine, std::to_string(gun->magazine_size));
        EXPECT_EQ(object(path + "/Rifle").get_component<engine::MeshRenderer>()->mesh->name, shop[n - 1].model->name);
    }
}

TEST_F(Pages, TheShopsMessageTakesEveryTouchTillItCloses) {
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    auto& ui = world().system<engine::UiSystem>();
    // This must be the same size that centre() passes to screen_rect(), or the points would not
    // fall on the controls they are taken from.
    ui.set_screen_size(1280, 720);
    game::GameManager::UI->Show(SCREEN_NAME::SELECTION_MENU);
    // The page needs time to slide in; centres measured on the way would be wrong once it stands
    // still.
    run(0.6);
    press("Canvas/GunShop/Next");
    auto centre = [&](const std::string& path) {
        const engine::Rect r = static_cast<engine::RectTransform&>(object(path).transform()).screen_rect({1280, 720});
        return glm::vec2(r.x + r.width / 2, r.y + r.height / 2);
    };
    // Both points are taken before the message opens and used again while it is up, so the same
    // touch can be compared with and without it.
    const glm::vec2 buy = centre("Canvas/GunShop/Guns/Gun 2/Buy");
    const glm::vec2 back = centre("Canvas/GunShop/Back");
    // This proves that the point really hits the Buy button while nothing covers it. Without it,
    // the check under the message could pass merely because the point was off the mark.
    EXPECT_EQ(&ui.control_at(buy)->game_object(), &object("Canvas/GunShop/Guns/Gun 2/Buy"));
    press("Canvas/GunShop/Guns/Gun 2/Buy"); // no coins: the message
    ASSERT_TRUE(object("Canvas/GunShop/Dialogue").active_self());
    for (const glm::vec2 p : {buy, back, glm::vec2(5, 5)}) {
        const engine::Selectable* hit = ui.control_at(p);
        // A point with no control under it passes too. What must not happen is that a control of
        // the page behind the message answers.
        EXPECT_TRUE(!hit || hit->transform().is_child_of(object("Canvas/GunShop/Dialogue").transform()))
            << "at " << p.x << "," << p.y << ": " << (hit ? hit->game_object().path() : "");
    }
    EXPECT_EQ(&ui.control_at(centre("Canvas/GunShop/Dialogue/Close"))->game_object(), &object("Canvas/GunShop/Dialogue/Close"));
    press("Canvas/GunShop/Dialogue/Close");
    EXPECT_EQ(&ui.control_at(buy)->game_object(), &object("Canvas/GunShop/Guns/Gun 2/Buy"));
}

TEST_F(Pages, TheSettingsSwitchTurnsFullScreenOnAndOff) {
    // The application is one shared object that outlives a single test, so a full-screen state
    // left by an earlier one has to be cleared first.
    engine::Application::get().reset();
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    press("Canvas/MainMenu/SettingsButton");
    const std::string value = "Canvas/MainMenu/Settings/FullScreen/Value";
    EXPECT_EQ(text_of(value), "WINDOW");
    const std::size_t before = clicks();
    press("Canvas/MainMenu/Settings/FullScreen");
    EXPECT_TRUE(engine::Application::get().full_screen());
    EXPECT_EQ(text_of(value), "FULL");
    // One press, one click sound: the switch must not sound twice.
    EXPECT_EQ(clicks(), before + 1);
    press("Canvas/MainMenu/Settings/FullScreen");
    EXPECT_FALSE(engine::Application::get().full_screen());
    EXPECT_EQ(text_of(value), "WINDOW");
}

TEST_F(Pages, BehindTheMenuTheCameraGlidesRoundTheGrazingDeer) {
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The deer's place is read once and serves for both camera positions, which relies on it
    // staying where it grazes.
    const glm::vec3 deer = object("Grazing Deer").transform().position();
    const glm::vec3 first = camera->transform().position();
    run(5);
    const glm::vec3 later = camera->transform().position();
    // This is the straight line between two points five seconds apart, so the bounds allow an
    // average of 0.2 to 2 units a second along it.
    EXPECT_GT(glm::length(later - first), 1.f) << "it moves";
    EXPECT_LT(glm::length(later - first), 10.f) << "slowly";
    const float radius = camera->game_object().get_component<game::BackdropFlight>()->radius;
    // Only x and z are measured, so the camera's height does not count. Being near the radius at
    // both moments, after having moved, is what makes the path a circle round the deer.
    for (const glm::vec3& at : {first, later}) EXPECT_NEAR(glm::length(glm::vec2(at.x - deer.x, at.z - deer.z)), radius, 0.5f);
    // Looking at the deer: it stands in the middle of the view.
    const glm::vec3 seen = camera->world_to_screen_point(deer + glm::vec3(0, 1, 0), {1280, 720});
    // The middle of a view 1280 wide is 640. Depth is checked as well, because a point behind the
    // camera can also come out near the middle.
    EXPECT_NEAR(seen.x, 640, 40);
    EXPECT_GT(seen.z, 0);
    EXPECT_TRUE(object("Grazing Deer/Model").get_component<engine::Animation>()->is_playing());
}

} // namespace
