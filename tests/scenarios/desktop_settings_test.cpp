// The desktop's own settings page: every choice is in force as it changes, is kept in the
// store under the desktop's keys once the player lets go, and is what the page shows when the
// menu comes again; Back (and Escape) lead back to the settings panel.

#include "tests/scenarios/game_fixture.hpp"

#include "engine/store/desktop_settings_feed.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/slider.hpp"

namespace {

const std::string desktop = "Canvas/MainMenu/Desktop", settings = "Canvas/MainMenu/Settings";

// Drives the desktop page inside the running menu scene. A setting can be seen in three places,
// and the tests compare them: the live value from engine::desktop_settings(), the value read back
// from the store, and the text on the page's row. They differ for a while after a change, so the
// number of frames run between an act and a check matters.
struct DesktopPage : scenario::Game {
    void SetUp() override {
        scenario::Game::SetUp();
        ASSERT_TRUE(run_until([&] { return scene() == scenario::menu_scene; }));
        frames(1);
    }
    void open() {
        press("Canvas/MainMenu/SettingsButton");
        press(settings + "/Desktop");
        ASSERT_TRUE(engine::shown(world(), desktop));
        ASSERT_FALSE(engine::shown(world(), settings)) << "in the panel's place";
    }
    // The value is in the slider's own units, so 250 shows as "250 %". The two frames match those
    // of press(), so either kind of act leaves the same short time before the checks.
    void slide(const std::string& row, float value) {
        engine::drag_slider(*object(desktop + "/" + row + "/Slider").get_component<engine::Slider>(), value);
        frames(2);
    }
    // Reads the store afresh at each call, so it sees only what has been written, not the live
    // settings.
    engine::DesktopSettings stored() { return engine::DesktopSettings::read(*store); }
};

TEST_F(DesktopPage, EachChoiceTakesEffectAtOnceAndIsStoredOnceLetGo) {
    open();
    // The store starts without desktop settings, so these are the defaults. Each case below must
    // pick a value other than its default, or the "not stored" check would fail.
    EXPECT_EQ(text_of(desktop + "/LookSpeed/Value"), "100 %");
    EXPECT_EQ(text_of(desktop + "/RenderScale/Value"), "AUTO");
    struct Case {
        const char* what;
        // A plain function pointer takes only a lambda without captures, so the fixture is passed
        // in as an argument.
        void (*act)(DesktopPage&);
        bool (*holds)(const engine::DesktopSettings&);
        const char* row;
        const char* shows;
    } cases[] = {
        {"look speed", [](DesktopPage& t) { t.slide("LookSpeed", 400); },
         [](const engine::DesktopSettings& s) { return s.look_sensitivity_percent == 400; }, "LookSpeed", "400 %"},
        {"invert", [](DesktopPage& t) { t.press(desktop + "/InvertLook"); },
         [](const engine::DesktopSettings& s) { return s.invert_look; }, "InvertLook", "ON"},
        {"scope toggle", [](DesktopPage& t) { t.press(desktop + "/Scope"); },
         [](const engine::DesktopSettings& s) { return s.scope_toggle; }, "Scope", "TOGGLE"},
        {"master volume", [](DesktopPage& t) { t.slide("MasterVolume", 0); },
         [](const engine::DesktopSettings& s) { return s.master_volume == 0; }, "MasterVolume", "0 %"},
        {"music volume", [](DesktopPage& t) { t.slide("MusicVolume", 50); },
         [](const engine::DesktopSettings& s) { return s.music_volume == 50; }, "MusicVolume", "50 %"},
        {"effects volume", [](DesktopPage& t) { t.slide("EffectsVolume", 25); },
         [](const engine::DesktopSettings& s) { return s.effects_volume == 25; }, "EffectsVolume", "25 %"},
        {"render scale", [](DesktopPage& t) { t.press(desktop + "/RenderScale"); },
         [](const engine::DesktopSettings& s) { return s.render_scale == engine::RenderScale::Full; }, "RenderScale", "100 %"},
    };
    for (const Case& c : cases) {
        const std::uint64_t version = engine::desktop_settings_version();
        c.act(*this);
        EXPECT_GT(engine::desktop_settings_version(), version) << c.what << ": handed to the window";
        EXPECT_TRUE(c.holds(engine::desktop_settings())) << c.what;
        // Only the two frames of slide() or press() have run since the change, about 0.03 s at 60
        // Hz; the 0.6 s below leaves time for the write.
        EXPECT_FALSE(c.holds(stored())) << c.what << ": not stored while it may still move";
        run(0.6);
        EXPECT_TRUE(c.holds(stored())) << c.what << ": stored once let go";
        EXPECT_EQ(text_of(desktop + "/" + c.row + "/Value"), c.shows) << c.what;
    }
    // The other scales in turn, and round again.
    for (const char* shows : {"75 %", "50 %", "AUTO", "100 %"}) {
        // The table's last case left the scale at 100 %, so four presses go through 75, 50 and
        // AUTO and end at 100 again.
        press(desktop + "/RenderScale");
        EXPECT_EQ(text_of(desktop + "/RenderScale/Value"), shows);
    }
    // Escape presses the page's own Back: the settings panel again.
    ASSERT_TRUE(engine::press_shown(world(), engine::ControlKind::back));
    // The fixture's press() was not used here, so its two frames are run by hand.
    frames(2);
    EXPECT_FALSE(engine::shown(world(), desktop));
    EXPECT_TRUE(engine::shown(world(), settings));
}

TEST_F(DesktopPage, ClosedAtOnceAChangeIsStillKeptAndTheMenuLoadedAgainShowsIt) {
    open();
    slide("LookSpeed", 250);
    press(desktop + "/Back");
    // Just four frames have run since the slide, two for it and two for Back, well short of the
    // 0.6 s allowed above.
    EXPECT_EQ(stored().look_sensitivity_percent, 250) << "closing the page stores what it held";
    // A fresh start on the same store.
    start();
    // start() builds a new session but keeps the store, and does not repeat SetUp's wait for the
    // menu.
    ASSERT_TRUE(run_until([&] { return scene() == scenario::menu_scene; }));
    frames(1);
    open();
    EXPECT_EQ(text_of(desktop + "/LookSpeed/Value"), "250 %");
    EXPECT_FLOAT_EQ(object(desktop + "/LookSpeed/Slider").get_component<engine::Slider>()->value(), 250.f);
}

TEST_F(DesktopPage, TheSoundAndMusicSwitchesStoreNothing) {
    press("Canvas/MainMenu/SettingsButton");
    // Taken after the panel is open, so that only the switches' own effect is compared, over every
    // key in the store.
    const auto before = store->all();
    for (const char* name : {"Sound", "Music"}) {
        engine::press(*object(settings + "/" + name).get_component<engine::Selectable>());
        frames(2);
    }
    // Longer than the 0.6 s in which the page's changes are stored, so a delayed write would show
    // too.
    run(1);
    EXPECT_EQ(store->all(), before);
}

} // namespace
