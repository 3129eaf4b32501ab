// The menu scene played by presses: main menu, settings, modes, level selection, gun shop,
// and the whole road into a level and back.

#include "tests/scenarios/game_fixture.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/app/application.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/toggle.hpp"
#include "game/screens/level_selection.hpp"
#include "game/screens/loading_screen.hpp"
#include "game/screens/main_menu.hpp"
#include "game/screens/selection_menu.hpp"
#include "shooting/gun_handler.hpp"

using namespace scenario;
using game::GAME_STATUS;
using game::SCREEN_NAME;

namespace {

// Object paths from the root of the menu scene. The settings panel is a child of the main menu
// page, so it can be active itself and still not be shown while that page is off.
const std::string main_menu = "Canvas/MainMenu", settings = "Canvas/MainMenu/Settings",
                  levels = "Canvas/LevelSelection", shop = "Canvas/GunShop", modes = "Canvas/ModeSelection";

// Each test starts with the menu scene loaded and one frame run. The helpers drive the pages by
// presses, and the tests read the outcome from the game manager, the store, the log and the
// objects.
struct Menu : Game {
    void SetUp() override {
        Game::SetUp();
        // The application object is shared by the whole process and records opened links and the
        // quit request. Clearing it before and after each test keeps one test's presses out of
        // another's checks.
        engine::Application::get().reset();
        to_menu();
    }
    void TearDown() override {
        engine::Application::get().reset();
        Game::TearDown();
    }
    // A failed ASSERT leaves only the function it stands in, so these helpers return void, and a
    // caller that must not go on wraps them in ASSERT_NO_FATAL_FAILURE.
    void to_menu() {
        ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
        frames(1);
    }
    // True only if the object and all its parents are active. Where a test cares about the
    // object's own flag under a hidden page, it asks active_self() instead.
    bool shown(const std::string& path) { return object(path).active_in_hierarchy(); }
    // A press on any control (button or toggle).
    void tap(const std::string& path) {
        // Looks for the common base of buttons and toggles, so one helper serves both. A wrong
        // path fails with the control's name instead of a null dereference.
        auto* control = object(path).get_component<engine::Selectable>();
        if (!control) throw std::runtime_error(path + " is not a control");
        engine::press(*control);
        // A press clicks in its second frame, so the effect can be checked as soon as this
        // returns.
        frames(2);
    }
    // The object must carry an Image. An image without a picture gives an empty string, so a
    // comparison with a picture's name fails cleanly instead of crashing.
    std::string sprite_of(const std::string& path) {
        const auto& s = object(path).get_component<engine::Image>()->sprite();
        return s ? s->name : "";
    }
    float scale_of(const std::string& path) { return object(path).transform().local_scale().x; }
    std::string gun(int n) { return shop + "/Guns/Gun " + std::to_string(n); }
    // Walks the road from the main menu to the shop by way of level 1, so the current level is 1
    // afterwards, whatever it was before. Start it from the main menu page.
    void to_shop() {
        press(main_menu + "/Play");
        press(levels + "/Levels/1");
        press(levels + "/Play");
        press(levels + "/Description/Play");
        ASSERT_EQ(current_screen(), SCREEN_NAME::SELECTION_MENU);
    }
    // Every animal down, the results page, and Continue back to the menu scene.
    void clear_level_and_continue() {
        kill_all();
        // Success does not come in the same step as the last kill, so the status is waited for
        // before the results page is used.
        ASSERT_TRUE(run_until([&] { return gm().gameStatus == GAME_STATUS::SUCCESS; }, 5));
        run(1);
        press("Canvas/LevelComplete/Continue");
        ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }, 1));
        frames(1);
    }
    // From the shop: on to gun `n`, buy it, close the dialogue, equip it and start; true once
    // the level has come and run two frames.
    bool carry_gun_into_level(int n) {
        // The shop opens on gun 1 in a fresh menu, so gun n is n - 1 presses away: two for gun 3.
        // The stored coins must already cover the price, and the shop must not have been left on
        // another gun.
        for (int i = 1; i < n; ++i) press(shop + "/Next");
        press(gun(n) + "/Buy");
        // Buying brings up the dialogue with its result, which is closed before the shop is used
        // further.
        press(shop + "/Dialogue/Close");
        press(gun(n) + "/Equip");
        press(shop + "/StartMission");
        // Returns false instead of asserting, because ASSERT macros cannot be used in a function
        // that returns a value. Callers wrap the call in ASSERT_TRUE.
        if (!run_until([&] { return scene() == gameplay_scene; })) return false;
        frames(2);
        return true;
    }
};

TEST_F(Menu, FirstRunShowsOnlyLevelOneUnlockedAndTheFirstStarFrames) {
    EXPECT_EQ(text_of(main_menu + "/TopBar/Score"), "0");
    EXPECT_EQ(text_of(main_menu + "/TopBar/Coins"), "0");
    press(main_menu + "/Play");
    EXPECT_EQ(current_screen(), SCREEN_NAME::LEVEL_SELECTION);
    EXPECT_TRUE(gm().adShownOnLevelSelection);
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        const std::string button = levels + "/Levels/" + std::to_string(n);
        EXPECT_EQ(shown(button + "/Lock"), n > 1);
        // Level 1 draws its bar from its own series of pictures and the other levels share the
        // second. With no stars stored, each shows frame 1.
        EXPECT_EQ(sprite_of(button + "/PBar/Bar"), n == 1 ? "lvl_1_progress bar_anim1" : "lvl_2_progress bar_anim1");
    }
    // Play stays hidden until an open level has been picked.
    EXPECT_FALSE(shown(levels + "/Play"));
}

// The frame is the number of stars less one, and never below 1: 8 stars give frame 7, 5 give 4, 3
// give 2, and both 2 stars and no key give 1. The INT_MIN row catches a subtraction made before
// the lower limit is applied, which would overflow.
TEST_F(Menu, StarBarsFollowTheStoredStars) {
    struct Row {
        int level;
        std::optional<int> stars; // none: no key
        const char* picture;
    };
    const Row rows[] = {{1, 8, "lvl_1_progress bar_anim7"}, {2, 3, "lvl_2_progress bar_anim2"},
                        {3, 2, "lvl_2_progress bar_anim1"}, {4, std::nullopt, "lvl_2_progress bar_anim1"},
                        {5, 5, "lvl_2_progress bar_anim4"}, {6, INT_MIN, "lvl_2_progress bar_anim1"}};
    for (const Row& r : rows)
        if (r.stars) store->set_int("LEVEL_STARS" + std::to_string(r.level), *r.stars);
    // Opens levels 1 to 4. Levels 5 and 6 stay locked although they have stars stored, which shows
    // that the bar and the lock are worked out separately.
    store->set_int("LEVEL", 4);
    press(main_menu + "/Play");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        const std::string button = levels + "/Levels/" + std::to_string(r.level);
        EXPECT_EQ(sprite_of(button + "/PBar/Bar"), r.picture);
        EXPECT_EQ(shown(button + "/Lock"), r.level > 4);
    }
}

// Whatever "LEVEL" holds (lost, 0, negative), level 1 stays open and playable, and completing it
// opens level 2.
TEST_F(Menu, LevelOneIsOpenWhateverTheStoredLevel) {
    // A missing key is a case apart from a stored 0, so it is tried by deleting the key. INT_MIN
    // stands for the worst value the store could return.
    const std::optional<int> stored[] = {std::nullopt, 0, -5, INT_MIN};
    for (const std::optional<int> level : stored) {
        SCOPED_TRACE(level ? std::to_string(*level) : "absent");
        if (level)
            store->set_int("LEVEL", *level);
        else
            store->delete_key("LEVEL");
        // The game is started again with the value already stored, so each round tests a fresh
        // start and not a page left over from the round before.
        start();
        to_menu();
        press(main_menu + "/Play");
        EXPECT_FALSE(shown(levels + "/Levels/1/Lock"));
        EXPECT_TRUE(shown(levels + "/Levels/2/Lock"));
        press(levels + "/Levels/1");
        EXPECT_TRUE(shown(levels + "/Play"));
        EXPECT_EQ(gm().currentLevel, 1);
    }
}

TEST_F(Menu, ALockedPressAfterAnUnlockedOneHidesPlayAndShrinksButKeepsTheLevel) {
    press(main_menu + "/Play");
    const std::size_t before = clicks();
    press(levels + "/Levels/1");
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(gm().currentLevel, 1);
    EXPECT_TRUE(shown(levels + "/Play"));
    EXPECT_TRUE(log.contains("LevelButton---1"));
    // Longer than the growth takes, so the scale read next is the final one and not a step on the
    // way.
    run(1.1);
    EXPECT_NEAR(scale_of(levels + "/Levels/1"), 1.4f, 1e-4f);

    press(levels + "/Levels/3");
    EXPECT_FALSE(shown(levels + "/Play"));
    // Only the Play button goes away. The level picked earlier stays current, so a locked press
    // can never make a locked level the one to be played.
    EXPECT_EQ(gm().currentLevel, 1);
    run(1.1);
    // A level that loses the highlight settles at 1.2, not at the 1.0 of a button that was never
    // picked. Level 3 below still has that 1.0.
    EXPECT_NEAR(scale_of(levels + "/Levels/1"), 1.2f, 1e-4f);
    EXPECT_FLOAT_EQ(scale_of(levels + "/Levels/3"), 1.f) << "a locked button does not grow";
    EXPECT_TRUE(log.contains("3")); // the pressed level, then "LEVEL"
}

TEST_F(Menu, TheSameLevelTwiceEndsHighlighted) {
    store->set_int("LEVEL", 2);
    press(main_menu + "/Play");
    press(levels + "/Levels/2");
    run(1.1);
    // Here the level losing the highlight and the level gaining it are the same. If the shrinking
    // won, the scale would end at 1.2 as in the test above, so 1.4 shows that the growth has the
    // last word.
    press(levels + "/Levels/2");
    run(1.1);
    EXPECT_NEAR(scale_of(levels + "/Levels/2"), 1.4f, 1e-4f);
    EXPECT_EQ(gm().currentLevel, 2);
    EXPECT_TRUE(shown(levels + "/Play"));
}

TEST_F(Menu, PlayShowsTheLevelsDescriptionAndAboveFifteenAnEmptyPanel) {
    press(main_menu + "/Play");
    press(levels + "/Levels/1");
    press(levels + "/Play");
    EXPECT_TRUE(shown(levels + "/Description"));
    EXPECT_TRUE(shown(levels + "/Description/Description 1"));
    // rfind with position 0 can only match at the start, so this checks that the text begins with
    // the mission's heading.
    EXPECT_EQ(text_of(levels + "/Description/Description 1").rfind("Mission 1\n", 0), 0u);

    press(levels + "/Description/Back"); // leaving hides every description
    EXPECT_EQ(current_screen(), SCREEN_NAME::MAIN_MENU);
    // With the page closed, shown() would be false whatever the flags say. The objects' own flags
    // prove that they were switched off and will not reappear when the page is next opened.
    EXPECT_FALSE(object(levels + "/Description/Description 1").active_self());
    EXPECT_FALSE(object(levels + "/Description").active_self());

    press(main_menu + "/Play");
    EXPECT_TRUE(shown(levels + "/Play")) << "the highlight and Play stay from before";
    // There are only 15 level buttons, so a number above them is set directly. The panel must
    // still open, with no description in it and no access past the end of the list.
    gm().currentLevel = 16;
    press(levels + "/Play");
    EXPECT_TRUE(shown(levels + "/Description"));
    for (int n = 1; n <= 15; ++n) EXPECT_FALSE(object(levels + "/Description/Description " + std::to_string(n)).active_self());
}

// What the gameplay scene's file says of level n: its time, its animals by kind, its wind.
struct LevelFacts {
    // A level without the matching component or child keeps these defaults: no time, no animals
    // and no wind, which the description test reads as calm.
    int seconds = 0;
    std::map<std::string, int> kinds;
    float wind = 0;
};

// Reads the facts from the scene's JSON, because the gameplay scene is not loaded while the menu
// is up. The children are recognised by their names, so renaming "Enemies" or "Environment" would
// leave their facts at the defaults.
LevelFacts facts_of(const nlohmann::json& level) {
    LevelFacts f;
    for (const auto& c : level["components"])
        if (c["type"] == "Level") f.seconds = c["fields"]["LevelTime"].get<int>();
    for (const auto& child : level["children"]) {
        if (child["name"] == "Enemies")
            for (const auto& animal : child["children"]) {
                std::string kind = animal["name"].get<std::string>();
                // The kind is the name up to its first space with a small first letter, so an
                // animal named "Wolf 2" counts as "wolf". A name without a space is used whole.
                kind = kind.substr(0, kind.find(' '));
                kind[0] = char(std::tolower(kind[0]));
                ++f.kinds[kind];
            }
        if (child["name"] == "Environment")
            for (const auto& c : child["components"])
                if (c["type"] == "AS_Environment") {
                    const auto& w = c["fields"]["WindSpeed"];
                    // The strength is the length of the horizontal part, from components 0 and 2,
                    // with component 1 left out. Components of 3 and 4 give a wind of 5.
                    f.wind = std::hypot(w[0].get<float>(), w[2].get<float>());
                }
    }
    return f;
}

TEST_F(Menu, EveryDescriptionTellsTheTruthAboutItsLevel) {
    std::ifstream in(engine::default_content_dir() / "scenes/gameplay.json");
    const nlohmann::json gameplay = nlohmann::json::parse(in);
    const nlohmann::json* levels_json = nullptr;
    for (const auto& o : gameplay["objects"])
        if (o["name"] == "Levels") levels_json = &o["children"];
    // Both checks are fatal because the loop below dereferences the pointer and indexes it up to
    // 14.
    ASSERT_NE(levels_json, nullptr);
    ASSERT_EQ(levels_json->size(), 15u);
    press(main_menu + "/Play");
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        const std::string words = text_of(levels + "/Description/Description " + std::to_string(n));
        // Level n is the child at position n - 1, so the order of the levels in the file matters
        // here.
        const LevelFacts f = facts_of((*levels_json)[std::size_t(n - 1)]);
        EXPECT_NE(words.find("Mission " + std::to_string(n) + "\n"), std::string::npos) << words;
        char time[32];
        // Minutes and seconds with two digits each: 150 seconds must read " in 02:30.".
        std::snprintf(time, sizeof time, " in %02d:%02d.", f.seconds / 60, f.seconds % 60);
        EXPECT_NE(words.find(time), std::string::npos) << words;
        int animals = 0;
        for (const auto& [kind, count] : f.kinds) {
            animals += count;
            // Deer and boar are written the same for one or many, so only wolf needs a plural of
            // its own: "1 wolf" but "3 wolves".
            const std::string said = std::to_string(count) + " " + (count > 1 && kind == "wolf" ? "wolves" : kind);
            EXPECT_NE(words.find(said), std::string::npos) << said << " in: " << words;
        }
        // Without this a level whose animals were not found in the file would pass, as the loop
        // above would have nothing to check.
        EXPECT_GT(animals, 0);
        // Below 0.05 the wind would be printed as 0.0 with one decimal, so the text has to say
        // "calm" instead.
        if (f.wind < 0.05f) {
            EXPECT_NE(words.find("calm"), std::string::npos) << words;
        } else {
            char wind[32];
            std::snprintf(wind, sizeof wind, "Wind %.1f", double(f.wind));
            EXPECT_NE(words.find(wind), std::string::npos) << words;
        }
    }
}

TEST_F(Menu, GunTwoNeedsFourThousandCoinsAndAPurchaseLeavesZero) {
    // One coin short of the price, so this tests the exact edge. The second half repeats the
    // purchase with 4000 and must end at 0.
    store->set_int("TOTAL_STARS", 3999);
    to_shop();
    EXPECT_EQ(text_of(shop + "/TopBar/Coins"), "3999");
    press(shop + "/Next");
    EXPECT_TRUE(shown(gun(2)));
    EXPECT_FALSE(shown(gun(1)));
    EXPECT_TRUE(shown(gun(2) + "/Buy"));
    EXPECT_FALSE(shown(gun(2) + "/Equip"));
    const std::size_t before = clicks();
    press(gun(2) + "/Buy");
    EXPECT_EQ(clicks(), before) << "buying does not click";
    EXPECT_TRUE(log.contains("BuyButtonPressed"));
    EXPECT_TRUE(shown(shop + "/Dialogue"));
    EXPECT_EQ(text_of(shop + "/Dialogue/Message"), "Not enough money. watch video to get some!");
    EXPECT_TRUE(shown(shop + "/Dialogue/WatchVideo"));
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 3999);
    // Despite its name, this flag is true once the gun is bought: it is false here and becomes
    // true after the purchase below.
    EXPECT_FALSE(store->get_bool("IS_LOCKED_GUN2"));

    // The watch-video control pays nothing until a real video is tied to it.
    press(shop + "/Dialogue/WatchVideo");
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 3999);
    press(shop + "/Dialogue/Close");
    EXPECT_FALSE(shown(shop + "/Dialogue"));

    press(shop + "/Back");
    // Written while the shop is closed; coming in again must show the new balance.
    store->set_int("TOTAL_STARS", 4000);
    to_shop();
    EXPECT_EQ(text_of(shop + "/TopBar/Coins"), "4000");
    EXPECT_TRUE(shown(gun(2))) << "the shop keeps the gun on display";
    press(gun(2) + "/Buy");
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 0);
    EXPECT_TRUE(store->get_bool("IS_LOCKED_GUN2"));
    EXPECT_EQ(text_of(shop + "/TopBar/Coins"), "0");
    EXPECT_EQ(text_of(shop + "/Dialogue/Message"), "Bought Sucessfully");
    EXPECT_FALSE(shown(shop + "/Dialogue/WatchVideo"));
    EXPECT_TRUE(shown(gun(2) + "/Equip"));
    EXPECT_FALSE(shown(gun(2) + "/Buy"));
    // Gun 3's panel is not on display, so its own flag is read: shown() would be false even if the
    // purchase had switched the button on by mistake.
    EXPECT_FALSE(object(gun(3) + "/Equip").active_self()) << "only that gun's panel changes";
    EXPECT_EQ(gm().selectedGun, 1) << "buying does not equip";
}

TEST_F(Menu, BrowsingStopsAtBothEnds) {
    to_shop();
    press(shop + "/Previous");
    EXPECT_TRUE(shown(gun(1)));
    const auto* menu = object(shop).get_component<game::SelectionMenu>();
    EXPECT_EQ(menu->currentGun, 1);
    // Six presses from gun 1 would reach 7 without a stop. The shop must hold at 5, and its three
    // counters must agree there, so that none of them runs on past the last gun.
    for (int i = 0; i < 6; ++i) press(shop + "/Next");
    EXPECT_TRUE(shown(gun(5)));
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(shown(gun(n)));
    EXPECT_EQ(menu->currentGun, 5);
    EXPECT_EQ(menu->index, 5);
    EXPECT_EQ(menu->previousGun, 5);
}

TEST_F(Menu, EquipMovesTheLabelAndTwiceStaysEquipped) {
    // True marks the gun as owned, so it can be equipped without buying it first.
    store->set_bool("IS_LOCKED_GUN3", true);
    to_shop();
    press(shop + "/Next");
    press(shop + "/Next");
    EXPECT_TRUE(shown(gun(3) + "/Equip"));
    const std::size_t before = clicks();
    press(gun(3) + "/Equip");
    EXPECT_EQ(clicks(), before);
    EXPECT_EQ(gm().selectedGun, 3);
    EXPECT_EQ(text_of(gun(3) + "/Equip/Label"), "EQUIPPED");
    EXPECT_EQ(text_of(gun(1) + "/Equip/Label"), "EQUIP");
    // A second press must not take the gun off again: equipping sets the choice and does not
    // toggle it.
    press(gun(3) + "/Equip");
    EXPECT_EQ(text_of(gun(3) + "/Equip/Label"), "EQUIPPED");
    EXPECT_EQ(gm().selectedGun, 3);
}

TEST_F(Menu, StartMissionWithoutAGunAsksForOne) {
    to_shop();
    // No gun carries the number 0, so this stands for nothing equipped. It is set directly because
    // the shop starts with gun 1 equipped.
    gm().selectedGun = 0;
    press(shop + "/StartMission");
    EXPECT_EQ(current_screen(), SCREEN_NAME::SELECTION_MENU);
    EXPECT_EQ(text_of(shop + "/Dialogue/Message"), "You must equip a gun to start mission");
    EXPECT_FALSE(shown(shop + "/Dialogue/WatchVideo"));
}

TEST_F(Menu, TheShopsVideoRewardPaysFourThousandAndClosesThePopUp) {
    store->set_int("TOTAL_STARS", 150);
    to_shop();
    press(shop + "/Next");
    press(gun(2) + "/Buy");
    ASSERT_TRUE(shown(shop + "/Dialogue"));
    // The handler is called by name, since no press in the shop pays the reward. The pop-up was
    // opened first so that its closing can be seen, and 150 + 4000 makes 4150.
    engine::invoke_handler(*object(shop).get_component<game::SelectionMenu>(), "OnRewardedVideoCompletedShop");
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 4150);
    EXPECT_EQ(text_of(shop + "/TopBar/Coins"), "4150");
    EXPECT_FALSE(shown(shop + "/Dialogue"));
    EXPECT_FALSE(game::GameManager::isVideoShown);
}

TEST_F(Menu, TheShopsVideoRewardStopsAtTheLargestBalance) {
    // Only 100 below the largest 32-bit value, so adding 4000 would overflow into a negative
    // balance. The sum must stop at the limit, both in the store and on the label.
    store->set_int("TOTAL_STARS", INT32_MAX - 100);
    to_shop();
    engine::invoke_handler(*object(shop).get_component<game::SelectionMenu>(), "OnRewardedVideoCompletedShop");
    EXPECT_EQ(store->get_int("TOTAL_STARS"), INT32_MAX);
    EXPECT_EQ(text_of(shop + "/TopBar/Coins"), std::to_string(INT32_MAX));
}

TEST_F(Menu, SettingsCycleAndSwitches) {
    press(main_menu + "/SettingsButton");
    ASSERT_TRUE(shown(settings));
    EXPECT_EQ(text_of(settings + "/Mode/Value"), "EASY");
    EXPECT_EQ(text_of(settings + "/Controls/Value"), "ARCADE");
    EXPECT_EQ(sprite_of(settings + "/Sound/State"), "ui/on");

    const char* modes_seen[] = {"NORMAL", "HARD", "EASY"};
    for (int i = 0; i < 3; ++i) {
        press(settings + "/Mode");
        EXPECT_EQ(text_of(settings + "/Mode/Value"), modes_seen[i]);
        // The modes run 1, 2, 3 and back to 1. Starting from 1, the presses give 2, 3 and then 1,
        // which is why the last one is a case of its own.
        EXPECT_EQ(gm().mode, i == 2 ? 1 : i + 2);
    }
    const char* controls_seen[] = {"SINGLE", "MULTIPLE", "ARCADE"};
    for (const char* words : controls_seen) {
        press(settings + "/Controls");
        EXPECT_EQ(text_of(settings + "/Controls/Value"), words);
    }

    auto& audio = world().system<engine::AudioSystem>();
    // The music switch is checked against the state found here, so the test does not depend on
    // whether the audio starts out paused.
    const bool paused = audio.paused();
    tap(settings + "/Music");
    EXPECT_NE(audio.paused(), paused);
    EXPECT_EQ(sprite_of(settings + "/Music/State"), "ui/off");
    tap(settings + "/Music");
    EXPECT_EQ(audio.paused(), paused);
    EXPECT_EQ(sprite_of(settings + "/Music/State"), "ui/on");

    // The sound switch: its light dims through the actor, and the clicks fall silent.
    tap(settings + "/Sound");
    EXPECT_FALSE(gm().isSound);
    EXPECT_FALSE(object(settings + "/Sound").get_component<engine::Toggle>()->is_on());
    EXPECT_EQ(sprite_of(settings + "/Sound/State"), "ui/off");
    // The light fades over time, so the colour is read only after the fade has ended: 0.35 for
    // off, and 0.85 once the sound is on again.
    run(0.5);
    EXPECT_NEAR(object(settings + "/Sound/Light").get_component<engine::Image>()->color().g, 0.35f, 1e-3f);
    const std::size_t before = clicks();
    press(settings + "/Mode");
    EXPECT_EQ(clicks(), before) << "no click with the sound off";
    object("GameManager").get_component<engine::AudioSource>()->play(); // any effect: silent
    // With the sound off an effect still gets a voice, only at volume 0, so the list must not be
    // empty before its last entry is read.
    ASSERT_FALSE(audio.voices().empty());
    EXPECT_EQ(audio.voices().back().volume, 0.f);
    tap(settings + "/Sound");
    EXPECT_TRUE(gm().isSound);
    object("GameManager").get_component<engine::AudioSource>()->play();
    EXPECT_EQ(audio.voices().back().volume, 1.f);
    run(0.5);
    EXPECT_NEAR(object(settings + "/Sound/Light").get_component<engine::Image>()->color().g, 0.85f, 1e-3f);

    press(main_menu + "/SettingsButton");
    EXPECT_FALSE(shown(settings)) << "the settings button toggles the panel";
    press(main_menu + "/SettingsButton");
    EXPECT_TRUE(shown(settings));
    press(settings + "/Back");
    EXPECT_EQ(current_screen(), SCREEN_NAME::MAIN_MENU);
    EXPECT_TRUE(shown(main_menu));
    EXPECT_FALSE(shown(settings)) << "back closes the panel";
    press(main_menu + "/SettingsButton");
    press(settings + "/Menu");
    EXPECT_FALSE(shown(settings));
}

// The menu scene is loaded afresh after a level: its settings panel and shop show what the
// game holds, and the next presses step from there.
TEST_F(Menu, AfterALevelTheSettingsAndTheShopShowTheRealState) {
    press(main_menu + "/SettingsButton");
    tap(settings + "/Sound");
    tap(settings + "/Music");
    press(settings + "/Mode");
    press(settings + "/Controls");
    // The button toggles the panel, so this closes it. Each choice has now been moved one step:
    // sound and music off, the mode at NORMAL and the controls at SINGLE.
    press(main_menu + "/SettingsButton");
    store->set_int("TOTAL_STARS", 4000);
    to_shop();
    ASSERT_TRUE(carry_gun_into_level(2));
    ASSERT_NO_FATAL_FAILURE(clear_level_and_continue());
    // Continue lands on the level selection page, so one step back is needed to reach the main
    // menu.
    press(levels + "/Back");
    ASSERT_EQ(current_screen(), SCREEN_NAME::MAIN_MENU);

    press(main_menu + "/SettingsButton");
    auto toggle = [&](const char* name) { return object(settings + "/" + name).get_component<engine::Toggle>()->is_on(); };
    EXPECT_FALSE(gm().isSound);
    EXPECT_TRUE(world().system<engine::AudioSystem>().paused());
    for (const char* name : {"Sound", "Music"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sprite_of(settings + "/" + std::string(name) + "/State"), "ui/off");
        EXPECT_FALSE(toggle(name));
    }
    EXPECT_EQ(text_of(settings + "/Mode/Value"), "NORMAL");
    // SINGLE was chosen before the level, but the reloaded panel starts at its first value again.
    EXPECT_EQ(text_of(settings + "/Controls/Value"), "ARCADE") << "the controls choice lives in the panel alone";
    // The first tap must turn the sound on. A switch that showed off but held on inside would need
    // two.
    tap(settings + "/Sound");
    EXPECT_TRUE(gm().isSound);
    EXPECT_TRUE(toggle("Sound"));
    EXPECT_EQ(sprite_of(settings + "/Sound/State"), "ui/on");
    press(settings + "/Mode");
    EXPECT_EQ(gm().mode, 3);
    EXPECT_EQ(text_of(settings + "/Mode/Value"), "HARD");
    press(main_menu + "/SettingsButton");

    press(main_menu + "/Play");
    press(levels + "/Levels/2");
    press(levels + "/Play");
    press(levels + "/Description/Play");
    ASSERT_EQ(current_screen(), SCREEN_NAME::SELECTION_MENU);
    // Gun 2 was equipped before the level, and the reloaded shop must label it so rather than fall
    // back to gun 1.
    EXPECT_EQ(gm().selectedGun, 2);
    EXPECT_EQ(text_of(gun(1) + "/Equip/Label"), "EQUIP");
    EXPECT_EQ(text_of(gun(2) + "/Equip/Label"), "EQUIPPED");
}

// Whichever difficulty was chosen, the panel of the menu loaded afresh after a level shows it.
TEST_F(Menu, TheDifficultyLabelAfterTheMenuReloadsIsTheGamesOwnMode) {
    const struct {
        int presses;
        int mode;
        const char* label;
    } cases[] = {{1, 2, "NORMAL"}, {1, 3, "HARD"}, {1, 1, "EASY"}};
    for (const auto& c : cases) {
        press(main_menu + "/SettingsButton");
        for (int i = 0; i < c.presses; ++i) press(settings + "/Mode");
        ASSERT_EQ(gm().mode, c.mode);
        press(main_menu + "/SettingsButton");
        ASSERT_NO_FATAL_FAILURE(to_shop());
        press(shop + "/StartMission");
        ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene; }));
        frames(2);
        ASSERT_NO_FATAL_FAILURE(clear_level_and_continue());
        // Continue ends on level selection, so the main menu is brought up directly for the next
        // look at the panel.
        game::GameManager::UI->Show(SCREEN_NAME::MAIN_MENU);
        frames(2);
        press(main_menu + "/SettingsButton");
        EXPECT_EQ(text_of(settings + "/Mode/Value"), c.label) << "mode " << c.mode;
        EXPECT_EQ(gm().mode, c.mode);
        // Leaves the panel closed; otherwise the next round's first press would close it instead
        // of opening it.
        press(main_menu + "/SettingsButton");
    }
}

TEST_F(Menu, UnderAnInactiveParentEverySettingsPressActivatesThePanel) {
    auto& menu = *object(main_menu).get_component<game::MainMenu>();
    // The button decides by whether the panel is visible in the hierarchy. Under an inactive
    // parent it never is, so both calls switch it on, where a toggle of its own flag would have
    // switched it off the second time.
    object(main_menu).set_active(false); // the panel is never visible in the hierarchy now
    for (int i = 0; i < 2; ++i) {
        engine::invoke_handler(menu, "OnSettingsButton");
        EXPECT_TRUE(object(settings).active_self());
    }
}

TEST_F(Menu, TheSeventhShowingOfModeSelectionBringsTheCounterBackToZero) {
    std::vector<int> seen;
    // Eight rounds, one more than the cycle, to see the counter start again at 1 after the 0 of
    // the seventh.
    for (int i = 0; i < 8; ++i) {
        press(main_menu + "/Modes");
        ASSERT_EQ(current_screen(), SCREEN_NAME::MODE_SELECTION);
        seen.push_back(gm().interstitialAdCounter);
        press(modes + "/Back"); // to the gun shop
        ASSERT_EQ(current_screen(), SCREEN_NAME::SELECTION_MENU);
        press(shop + "/Back");
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));
}

TEST_F(Menu, ModesLeadToFreeRideOrMissions) {
    press(main_menu + "/Modes");
    press(modes + "/Missions");
    EXPECT_EQ(gm().GameMode, game::GAME_MODE::LEVELS);
    EXPECT_EQ(current_screen(), SCREEN_NAME::LEVEL_SELECTION);
    press(levels + "/Back");
    press(main_menu + "/Modes");
    // Noted before the press, to show that free ride changes the mode but keeps the level and the
    // gun already chosen.
    const int level = gm().currentLevel, gun = gm().selectedGun;
    press(modes + "/FreeRide");
    EXPECT_EQ(gm().GameMode, game::GAME_MODE::FREE_RIDE);
    EXPECT_EQ(current_screen(), SCREEN_NAME::LOADING);
    ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene; }));
    EXPECT_EQ(gm().currentLevel, level);
    EXPECT_EQ(gm().selectedGun, gun);
}

// The mode page's two ways back, each named for where it goes, each with the click.
TEST_F(Menu, TheModePageGoesBackToTheMainMenuOrOnToTheGunShop) {
    struct Case {
        const char* control;
        const char* caption;
        SCREEN_NAME to;
    } cases[] = {{"MainMenuBack", "Back to menu", SCREEN_NAME::MAIN_MENU}, {"Back", "Gun shop", SCREEN_NAME::SELECTION_MENU}};
    for (const Case& c : cases) {
        // Needed when a case that ends in the gun shop is followed by another. In the present
        // order both cases start from the main menu, as the shop comes last.
        if (current_screen() != SCREEN_NAME::MAIN_MENU) press(shop + "/Back");
        press(main_menu + "/Modes");
        ASSERT_EQ(current_screen(), SCREEN_NAME::MODE_SELECTION);
        EXPECT_EQ(text_of(modes + "/" + c.control + "/Label"), c.caption);
        const std::size_t before = clicks();
        press(modes + "/" + c.control);
        EXPECT_EQ(current_screen(), c.to) << c.control;
        EXPECT_EQ(clicks(), before + 1) << c.control;
    }
}

TEST_F(Menu, StoreLinksAndExitClickFirst) {
    std::size_t before = clicks();
    press(main_menu + "/Rate");
    press(main_menu + "/MoreGames");
    EXPECT_EQ(clicks(), before + 2);
    // The application keeps the opened links in order, so this checks both the links themselves
    // and that each press opened exactly one.
    EXPECT_EQ(engine::Application::get().opened(),
              (std::vector<std::string>{"market://details?id=com.velmor.games.brannoch",
                                        "market://search?q=pub:Velmor+Games"}));
    EXPECT_FALSE(engine::Application::get().quit_requested());
    press(main_menu + "/Exit");
    EXPECT_EQ(clicks(), before + 3);
    EXPECT_TRUE(engine::Application::get().quit_requested());
}

TEST_F(Menu, TheWholeRoadIntoALevelAndBackToTheNextByPressesOnly) {
    store->set_int("TOTAL_STARS", 2500); // enough for nothing but gun 1
    press(main_menu + "/Play");
    press(levels + "/Levels/1");
    press(levels + "/Play");
    press(levels + "/Description/Play");
    press(shop + "/StartMission");
    EXPECT_EQ(current_screen(), SCREEN_NAME::LOADING);
    ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene; }));
    EXPECT_TRUE(log.contains("Loading complete"));
    frames(2);
    EXPECT_EQ(gm().currentLevel, 1);
    EXPECT_EQ(gm().selectedGun, 1);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    // Counted while the level is loaded, because the reward is checked after the scene has gone.
    const int animals = level().TotalEnemies();
    ASSERT_NO_FATAL_FAILURE(clear_level_and_continue());
    EXPECT_EQ(current_screen(), SCREEN_NAME::LEVEL_SELECTION);
    // The results page stops time once it has slid in, so the menu must find it running at full
    // speed again.
    EXPECT_EQ(world().time().time_scale(), 1.0);

    // The top bar shows the booked result, and level 2 is open.
    EXPECT_EQ(text_of(levels + "/TopBar/Score"), std::to_string(store->get_int("SCORES")));
    EXPECT_GT(store->get_int("SCORES"), 0);
    // Each animal pays 500 coins on top of the starting 2500, so a level with three would show
    // 4000.
    EXPECT_EQ(text_of(levels + "/TopBar/Coins"), std::to_string(2500 + 500 * animals));
    EXPECT_FALSE(shown(levels + "/Levels/2/Lock"));
    EXPECT_TRUE(shown(levels + "/Levels/3/Lock"));
    // Any picture past the first means that more than 2 stars were booked for the level.
    EXPECT_NE(sprite_of(levels + "/Levels/1/PBar/Bar"), "lvl_1_progress bar_anim1");

    press(levels + "/Levels/2");
    press(levels + "/Play");
    press(levels + "/Description/Play");
    press(shop + "/StartMission");
    ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene; }));
    frames(2);
    EXPECT_EQ(gm().currentLevel, 2);
    EXPECT_TRUE(object("Levels/Level 2").active_self());
}

TEST_F(Menu, TheGunBoughtAndEquippedIsTheOneCarriedIntoTheLevel) {
    store->set_int("TOTAL_STARS", 6000);
    to_shop();
    ASSERT_TRUE(carry_gun_into_level(3));
    auto handlers = world().find_all<shooting::GunHandler>();
    // Fatal, because front() on an empty list would be undefined. It also makes sure that only one
    // handler is carrying a gun in the level.
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers.front()->current_gun_number(), 3);
}

TEST_F(Menu, ContinueInTheFrameTheSlideInEndsLeavesTimeRunning) {
    auto into_level = [&] {
        press(main_menu + "/Play");
        press(levels + "/Levels/1");
        press(levels + "/Play");
        press(levels + "/Description/Play");
        press(shop + "/StartMission");
        ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene; }));
        frames(2);
        kill_all();
        ASSERT_TRUE(run_until([&] { return gm().gameStatus == GAME_STATUS::SUCCESS; }, 5));
    };
    // First: how many frames after the screen shows its slide-in ends and freezes time.
    into_level();
    int k = 0;
    // Time scale 0 marks the end of the slide-in, and k becomes the number of frames until then.
    // The limit of 600 keeps the loop from running for ever if time never stops.
    while (world().time().time_scale() != 0.0 && k < 600) {
        frames(1);
        ++k;
    }
    ASSERT_LT(k, 600);
    press("Canvas/LevelComplete/Continue");
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }, 1));
    frames(1);

    // Again, with the click landing in that very frame (a press clicks in its second frame).
    into_level();
    // The press needs two frames to click, so it is made two frames early: with k = 40, it waits
    // 38 frames and the click falls in the 40th. A k below 2 would make the wait negative.
    ASSERT_GE(k, 2);
    frames(k - 2);
    ASSERT_NE(world().time().time_scale(), 0.0) << "not yet in";
    // The engine's press is called directly so that the frames can be counted here.
    engine::press(*object("Canvas/LevelComplete/Continue").get_component<engine::Button>());
    frames(2);
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }, 1));
    frames(2);
    EXPECT_EQ(world().time().time_scale(), 1.0) << "the menu scene must not start frozen";
    run(1.1);
    EXPECT_EQ(current_screen(), SCREEN_NAME::LEVEL_SELECTION);
}

TEST_F(Menu, AFailedLoadIsReportedAndTheShopStaysUsable) {
    to_shop();
    auto* loading = object("Canvas/Loading").get_component<game::LoadingScreen>();
    // Names a scene that does not exist, so the load itself fails after the loading page is
    // already up.
    loading->sceneName = "nowhere";
    press(shop + "/StartMission");
    ASSERT_TRUE(run_until([&] { return current_screen() == SCREEN_NAME::SELECTION_MENU; }, 2));
    EXPECT_TRUE(log.contains_part("Loading 'nowhere' failed"));
    EXPECT_FALSE(log.contains("Loading complete"));
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::BEGIN);
    EXPECT_EQ(scene(), menu_scene);
    // Keeps running for a while to show that the return to the shop lasts and that no late step of
    // the failed load brings the loading page back.
    frames(30);
    EXPECT_TRUE(shown(shop)) << "the player is back in the shop";
    EXPECT_FALSE(object("Canvas/Loading").active_self());

    // The same loading page is given a good name and used again, so a failure must leave nothing
    // behind that blocks the next try.
    loading->sceneName = "gameplay";
    press(shop + "/StartMission");
    ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene; }));
    EXPECT_TRUE(log.contains("Loading complete"));
}

} // namespace

namespace scenario {

// The demonstrations sit in Extras, out of the road into a hunt: the mode page holds only the two
// modes and its ways back.
TEST_F(Menu, ExtrasLeadToTheWidgetsAndTheBonusFieldAndBack) {
    EXPECT_EQ(world().find_object("Canvas/ModeSelection/Widgets"), nullptr);
    EXPECT_EQ(world().find_object("Canvas/ModeSelection/Bonus"), nullptr);
    struct Case {
        const char* button;
        // The scene's index in the build list, which has to follow any change in the order of the
        // scenes.
        int scene;
    } cases[] = {{"Canvas/Extras/Widgets", 3}, {"Canvas/Extras/Bonus", 4}};
    for (const Case& c : cases) {
        tap("Canvas/MainMenu/Extras");
        ASSERT_TRUE(object("Canvas/Extras").active_in_hierarchy());
        tap(c.button);
        ASSERT_TRUE(run_until([&] { return scene() == c.scene; }, 5)) << c.button;
        // Both demonstration scenes have their way back at this same path, so one line serves both
        // cases.
        tap("Canvas/Back");
        ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }, 5)) << c.button;
        frames(2);
    }
    tap("Canvas/MainMenu/Extras");
    tap("Canvas/Extras/Close");
    EXPECT_FALSE(object("Canvas/Extras").active_self());
    EXPECT_EQ(current_screen(), SCREEN_NAME::MAIN_MENU);
}

} // namespace scenario
