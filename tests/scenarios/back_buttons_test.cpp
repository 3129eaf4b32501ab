// Each page's own way back is marked, so Escape (which presses it) leads where the page's
// Back does; where a dialogue covers the page, its own close answers instead.

#include "tests/scenarios/game_fixture.hpp"

#include "engine/ui/controls.hpp"

namespace {

using game::SCREEN_NAME;

// Adds nothing to the fixture, but gives these tests their own suite name and the case table a
// type to take in its `open` functions.
struct BackButtons : scenario::Game {};

// Runs every case in one session: open the page, press the shown back control once, then compare
// the current screen and what is still visible. No key event is sent; `press_shown` is called
// directly with the control kind.
TEST_F(BackButtons, EscapeOnEachPageTakesItsOwnWayBack) {
    ASSERT_TRUE(run_until([&] { return scene() == scenario::menu_scene; }));
    frames(3);
    struct Case {
        const char* page;
        // A plain function pointer, which only lambdas without captures convert to, so the fixture
        // comes in as an argument.
        void (*open)(BackButtons&);
        SCREEN_NAME after;
        const char* still_shown; // what stays up, if anything
    } cases[] = {
        {"level selection", [](BackButtons& t) { game::GameManager::UI->Show(SCREEN_NAME::LEVEL_SELECTION); (void)t; },
         SCREEN_NAME::MAIN_MENU, nullptr},
        {"a level's description",
         [](BackButtons& t) {
             game::GameManager::UI->Show(SCREEN_NAME::LEVEL_SELECTION);
             t.frames(2);
             t.press("Canvas/LevelSelection/Levels/1");
             t.press("Canvas/LevelSelection/Play");
             // The description is opened from the level selection, yet a single back press is
             // expected to end on the main menu, not on the selection beneath.
             EXPECT_TRUE(engine::shown(t.world(), "Canvas/LevelSelection/Description"));
         },
         SCREEN_NAME::MAIN_MENU, nullptr},
        {"the gun shop", [](BackButtons&) { game::GameManager::UI->Show(SCREEN_NAME::SELECTION_MENU); },
         SCREEN_NAME::MAIN_MENU, nullptr},
        {"the shop's message",
         [](BackButtons& t) {
             game::GameManager::UI->Show(SCREEN_NAME::SELECTION_MENU);
             t.frames(2);
             // Switched on directly, without a purchase to trigger it. Back must close only this
             // dialogue, so the expected screen is the shop itself.
             t.object("Canvas/GunShop/Dialogue").set_active(true);
         },
         SCREEN_NAME::SELECTION_MENU, "Canvas/GunShop"},
        {"the characters page",
         [](BackButtons& t) {
             t.press("Canvas/MainMenu/Characters");
             EXPECT_TRUE(engine::shown(t.world(), "Canvas/Characters"));
         },
         SCREEN_NAME::MAIN_MENU, nullptr},
        {"the trophies page",
         [](BackButtons& t) {
             t.press("Canvas/MainMenu/Trophies");
             EXPECT_EQ(t.current_screen(), SCREEN_NAME::TROPHIES);
         },
         SCREEN_NAME::MAIN_MENU, nullptr},
        {"the mode selection", [](BackButtons&) { game::GameManager::UI->Show(SCREEN_NAME::MODE_SELECTION); },
         SCREEN_NAME::MAIN_MENU, nullptr},
        {"the settings panel",
         [](BackButtons& t) {
             t.press("Canvas/MainMenu/SettingsButton");
             EXPECT_TRUE(engine::shown(t.world(), "Canvas/MainMenu/Settings"));
         },
         SCREEN_NAME::MAIN_MENU, nullptr},
    };
    for (const Case& c : cases) {
        c.open(*this);
        frames(30);
        ASSERT_TRUE(engine::press_shown(world(), engine::ControlKind::back)) << c.page;
        frames(30);
        EXPECT_EQ(current_screen(), c.after) << c.page;
        if (c.still_shown) {
            EXPECT_TRUE(engine::shown(world(), c.still_shown)) << c.page;
        }
        // The screen value alone can't prove that an overlay closed: in the shop's message case it
        // is SELECTION_MENU before and after the press. These checks look at the objects
        // themselves.
        EXPECT_FALSE(engine::shown(world(), "Canvas/MainMenu/Settings")) << c.page << ": the settings panel closed";
        EXPECT_FALSE(engine::shown(world(), "Canvas/GunShop/Dialogue")) << c.page;
        EXPECT_FALSE(engine::shown(world(), "Canvas/Characters")) << c.page;
        // The message case ends in the shop, while later cases press buttons under
        // Canvas/MainMenu, so each round has to finish on the main menu.
        game::GameManager::UI->Show(SCREEN_NAME::MAIN_MENU);
        frames(30);
    }
    EXPECT_FALSE(engine::press_shown(world(), engine::ControlKind::back)) << "the main menu has no way back";
}

TEST_F(BackButtons, InPlayEscapePausesAndThenResumes) {
    play_level(1);
    frames(30);
    ASSERT_TRUE(engine::press_shown(world(), engine::ControlKind::pause));
    frames(10);
    EXPECT_EQ(current_screen(), SCREEN_NAME::PAUSE);
    // A covered pause control must refuse the press; otherwise a second Escape could pause again
    // instead of reaching the page's back control.
    EXPECT_FALSE(engine::press_shown(world(), engine::ControlKind::pause)) << "the pause button is under the pause page";
    ASSERT_TRUE(engine::press_shown(world(), engine::ControlKind::back));
    frames(10);
    EXPECT_EQ(current_screen(), SCREEN_NAME::GAME_PLAY);
}

} // namespace
