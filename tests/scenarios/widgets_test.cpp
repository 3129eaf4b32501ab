/*
 * Presses through the widgets scene and follows the WidgetManager's stack, whose front element is
 * the widget on top. Opening a widget puts it in front and takes input from the one beneath;
 * closing it removes it and gives the input back. A closed widget is either destroyed or, if
 * pooled, kept hidden for the next time. Showing and hiding are tweened, so the tests either wait
 * the tweens out or press again in the middle of them on purpose.
 */
#include "tests/scenarios/game_fixture.hpp"

#include "engine/input/input.hpp"
#include "engine/input/input_source.hpp"
#include "game/widgets/menu_widgets.hpp"
#include "game/widgets/widget_manager.hpp"

namespace {

using scenario::Game;
using game::WidgetManager;
using game::WidgetName;

// The scene is loaded by its name but recognised by this number, so the two must go on meaning the
// same scene.
constexpr int widgets_scene = 3;

// Adds scripted keys and a view of the widget stack to the game fixture.
struct WidgetStack : Game {
    engine::ScriptedInput keys;

    // Has to return void, because ASSERT_TRUE leaves the function with a plain return. The key
    // source is added here, so each call adds it once more.
    void open_widgets_scene() {
        ASSERT_TRUE(run_until([&] { return scene() == scenario::menu_scene; }));
        world().system<engine::Input>().add_source(keys);
        world().scenes().load("widgets");
        ASSERT_TRUE(run_until([&] { return scene() == widgets_scene; }));
        run(0.6); // the main menu widget's show tween
    }
    WidgetManager& manager() { return WidgetManager::Instance(); }
    // Lists the ids from top to bottom, so that a whole stack can be compared at once.
    std::vector<WidgetName> stack() {
        std::vector<WidgetName> out;
        for (const auto& w : manager().m_stack) out.push_back(w->Id());
        return out;
    }
    // False both for an object that is hidden and for one that does not exist. Where the
    // difference matters, a test has to look for the object itself.
    bool shown(const std::string& path) {
        engine::GameObject* o = world().find_object(path);
        return o && o->active_in_hierarchy();
    }
    // Waits longer than the 0.35-second hide, so the widgets are at rest afterwards. Tests that
    // want to press during a tween call press() and choose their own wait.
    void tap(const std::string& path) {
        press(path);
        run(0.6); // show and hide tweens
    }
};

TEST_F(WidgetStack, SettingsAudioCloseCloseAndTheMiniGamesLuckyNumber) {
    open_widgets_scene();
    EXPECT_EQ(stack(), std::vector<WidgetName>{WidgetName::MainMenu});
    EXPECT_TRUE(shown("Canvas/MainMenuWidget"));

    tap("Canvas/MainMenuWidget/Settings");
    EXPECT_EQ(stack(), (std::vector<WidgetName>{WidgetName::Setting, WidgetName::MainMenu}));
    EXPECT_TRUE(shown("Canvas/SettingWidget"));
    EXPECT_TRUE(shown("Canvas/MainMenuWidget")) << "stays visible beneath";
    // Index 1 is the widget directly beneath the top. It is still drawn, so its buttons must be
    // switched off to keep it from being used.
    EXPECT_FALSE(manager().m_stack[1]->CanvasGroup()->interactable());

    tap("Canvas/SettingWidget/Audio");
    EXPECT_EQ(stack(), (std::vector<WidgetName>{WidgetName::AudioSetting, WidgetName::Setting, WidgetName::MainMenu}));
    EXPECT_TRUE(shown("Canvas/AudioSettingsWidget"));
    EXPECT_FALSE(manager().m_stack[1]->CanvasGroup()->interactable());

    // The reference does not keep the widget alive: it turns false once the widget is destroyed,
    // which is what tells a destroyed widget from a pooled one below.
    engine::Ref<game::Widget> audio = manager().m_stack[0];
    tap("Canvas/AudioSettingsWidget/Close");
    EXPECT_EQ(stack(), (std::vector<WidgetName>{WidgetName::Setting, WidgetName::MainMenu}));
    EXPECT_FALSE(audio) << "not pooled: destroyed once its hide tween ended";
    EXPECT_TRUE(manager().m_stack[0]->CanvasGroup()->interactable());

    engine::Ref<game::Widget> setting = manager().m_stack[0];
    tap("Canvas/SettingWidget/Close");
    EXPECT_EQ(stack(), std::vector<WidgetName>{WidgetName::MainMenu});
    EXPECT_TRUE(setting) << "pooled: kept hidden";
    EXPECT_FALSE(shown("Canvas/SettingWidget"));
    EXPECT_TRUE(manager().m_stack[0]->CanvasGroup()->interactable());

    // Settings again: the same, pooled widget.
    tap("Canvas/MainMenuWidget/Settings");
    // The same address as before the close, so the hidden widget was brought back and no second
    // one was made.
    EXPECT_EQ(manager().m_stack[0].get(), setting.get());
    tap("Canvas/SettingWidget/Close");

    tap("Canvas/MainMenuWidget/MiniGame");
    EXPECT_EQ(stack(), (std::vector<WidgetName>{WidgetName::MiniGame, WidgetName::MainMenu}));
    EXPECT_FALSE(shown("Canvas/MainMenuWidget")) << "the main menu hides with its hide tweens";
    EXPECT_EQ(text_of("Canvas/MiniGameWidget/Lucky"), "Press space for your lucky number");

    const std::string line = "Mini Game UpdateWidget Get Called From Widget Manager";
    for (int press = 1; press <= 3; ++press) {
        keys.key_press(engine::Key::space);
        frames(2);
        const std::string lucky = text_of("Canvas/MiniGameWidget/Lucky");
        // rfind with position 0 matches only at the very start of the text. It is asserted because
        // the next step relies on it: the prefix is 13 characters long, so substr(13) begins at
        // the number, as "42" in "Your Lucky # 42".
        ASSERT_EQ(lucky.rfind("Your Lucky # ", 0), 0u) << lucky;
        const int n = std::stoi(lucky.substr(13));
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 98);
        // Two frames pass for each press, yet the line may be logged only once, so the count
        // equals the number of presses.
        EXPECT_EQ(log.count(line), press);
    }

    tap("Canvas/MiniGameWidget/Close");
    EXPECT_EQ(stack(), std::vector<WidgetName>{WidgetName::MainMenu});
    EXPECT_TRUE(shown("Canvas/MainMenuWidget"));
    // Not just hidden: the object itself must be gone.
    EXPECT_EQ(world().find_object("Canvas/MiniGameWidget"), nullptr);
}

// Presses quicker than the hide tweens: what ends up on top still shows.
TEST_F(WidgetStack, QuickPressesLeaveTheTopShown) {
    open_widgets_scene();
    press("Canvas/MainMenuWidget/MiniGame");
    run(0.25); // the mini game has come up; the main menu's 0.35 s hide is still under way
    // Closes the mini game while the main menu is still on its way out. When that earlier hide
    // ends, it must not switch off the menu, which is on top again.
    press("Canvas/MiniGameWidget/Close");
    run(1);
    EXPECT_EQ(stack(), std::vector<WidgetName>{WidgetName::MainMenu});
    EXPECT_TRUE(shown("Canvas/MainMenuWidget"));

    tap("Canvas/MainMenuWidget/Settings");
    press("Canvas/SettingWidget/Close");
    run(0.2); // the kept settings widget, still leaving, has cleared the button
    // Opens the pooled widget again while its own hide is still running, so one object has an old
    // hide and a new show to settle.
    press("Canvas/MainMenuWidget/Settings");
    // Long enough for both tweens to end; a late hide would have taken the widget away by now.
    run(1);
    EXPECT_EQ(stack(), (std::vector<WidgetName>{WidgetName::Setting, WidgetName::MainMenu}));
    EXPECT_TRUE(shown("Canvas/SettingWidget"));
    tap("Canvas/SettingWidget/Close");
    EXPECT_EQ(stack(), std::vector<WidgetName>{WidgetName::MainMenu});
}

TEST_F(WidgetStack, BackToTheMenuAndInAgainFindsTheNewCanvas) {
    open_widgets_scene();
    press("Canvas/Back");
    ASSERT_TRUE(run_until([&] { return scene() == scenario::menu_scene; }));
    // Loaded directly and not through open_widgets_scene(), which would add the key source a
    // second time.
    world().scenes().load("widgets");
    ASSERT_TRUE(run_until([&] { return scene() == widgets_scene; }));
    run(0.6);
    // One entry only: nothing from the first visit may be left in the stack.
    EXPECT_EQ(stack(), std::vector<WidgetName>{WidgetName::MainMenu});
    EXPECT_TRUE(shown("Canvas/MainMenuWidget"));
    // Opening another widget shows that new ones are placed on the canvas of this visit, the first
    // one having gone with its scene.
    tap("Canvas/MainMenuWidget/Settings");
    EXPECT_EQ(stack(), (std::vector<WidgetName>{WidgetName::Setting, WidgetName::MainMenu}));
}

} // namespace
