/*
 * Drives the screen manager inside a stepped world and checks which screen objects are active,
 * which names it keeps as current and last, and when game time freezes. The fixture builds an
 * active menu and two inactive screens, one of them with a slide. Each test steps one frame first,
 * so that the start-up rule has shown the main menu before Show is called.
 */
#include <gtest/gtest.h>

#include "engine/core/rect_transform.hpp"
#include "engine/engine.hpp"
#include "game/core/game_manager.hpp"
#include "game/screens/basic_tween.hpp"
#include "game/screens/ui_manager.hpp"

using namespace engine;
using namespace game;

namespace {

constexpr double frame = 1.0 / 60.0;

// Counts how often its show handling ran.
struct CountingScreen : UIScreen {
    int shown = 0;
    void on_enabled() override {
        // The base call has to stay: without it the counter would rise although the screen's own
        // show handling never ran.
        UIScreen::on_enabled();
        ++shown;
    }
};

struct Screens : ::testing::Test {
    MemoryLogSink log;
    World world;
    UIManager* ui = nullptr;
    CountingScreen* menu = nullptr;
    CountingScreen* plain = nullptr;   // no animation, freezes time
    CountingScreen* animated = nullptr; // slides, freezes time when in

    // The active state is set before the component is added, and the fields are filled while the
    // caller's construction scope is still open, so the screen comes to life with its final
    // settings.
    CountingScreen& screen(const char* name, SCREEN_NAME id, bool active, bool freeze, bool slide) {
        GameObject& o = world.create_object(name, nullptr, true);
        o.set_active(active);
        auto& s = o.add_component<CountingScreen>();
        s.Name = id;
        s.isTimeScaleSetZero = freeze;
        if (slide) o.add_component<t_BasicAlgo>().time = 0.5f;
        return s;
    }

    void SetUp() override {
        world.create_object("State").add_component<GameManager>();
        World::ConstructionScope scope(world);
        ui = &world.create_object("UI").add_component<UIManager>();
        menu = &screen("Menu", SCREEN_NAME::MAIN_MENU, true, false, false);
        plain = &screen("Pause", SCREEN_NAME::PAUSE, false, true, false);
        animated = &screen("Complete", SCREEN_NAME::LEVEL_COMPLETE, false, true, true);
        ui->UI_LIST = {menu, plain, animated};
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame count; 0.6 s gives 36 steps even if the division
        // lands just below 36.
        for (int i = 0; i < int(seconds / frame + 0.5); ++i) world.step(frame);
    }
};

TEST_F(Screens, ShowHidesTheCurrentAndActivatesTheNamedScreen) {
    world.step(frame); // the start-up rule shows the main menu
    EXPECT_EQ(ui->CurrentScreen, SCREEN_NAME::MAIN_MENU);
    ui->Show(SCREEN_NAME::PAUSE);
    EXPECT_FALSE(menu->game_object().active_self());
    EXPECT_TRUE(plain->game_object().active_self());
    EXPECT_EQ(ui->LastScreen, SCREEN_NAME::MAIN_MENU);
    EXPECT_EQ(ui->CurrentScreen, SCREEN_NAME::PAUSE);
    EXPECT_EQ(world.time().time_scale(), 0.0) << "no animation: frozen at once";
    EXPECT_TRUE(log.contains("TimeScale 0"));
    EXPECT_EQ(GameManager::UI.get(), ui);
}

TEST_F(Screens, ShowingTheCurrentScreenAgainRerunsItsShowHandlingWithoutAnAnimation) {
    world.step(frame);
    ui->Show(SCREEN_NAME::PAUSE);
    // The first Show has already raised the counter, so the second is measured against this value
    // and not against zero.
    const int before = plain->shown;
    ui->Show(SCREEN_NAME::PAUSE);
    EXPECT_EQ(plain->shown, before + 1);
    EXPECT_TRUE(plain->game_object().active_self());
}

TEST_F(Screens, AnimatedScreenFreezesTimeOnlyWhenItsShowEndsAndEndsHiddenWhenShownTwice) {
    world.step(frame); // the start-up rule first
    ui->Show(SCREEN_NAME::LEVEL_COMPLETE);
    auto& rect = static_cast<RectTransform&>(animated->transform());
    // One frame into a 0.5 s slide the screen must still be left of its resting place and time
    // must still run; 0.6 s more outlasts the slide.
    world.step(frame);
    EXPECT_LT(rect.anchored_position().x, 0.f) << "sliding in from the left";
    EXPECT_EQ(world.time().time_scale(), 1.0);
    run(0.6);
    EXPECT_NEAR(rect.anchored_position().x, 0.f, 1e-3f);
    EXPECT_EQ(world.time().time_scale(), 0.0);
    EXPECT_FALSE(log.contains("TimeScale 0")) << "the animated path logs nothing";

    world.time().set_time_scale(1);
    ui->Show(SCREEN_NAME::LEVEL_COMPLETE); // hides (animated) and activation changes nothing
    run(0.6);
    EXPECT_FALSE(animated->game_object().active_self());
}

TEST_F(Screens, UnknownNameChangesOnlyTheLastScreenAndLogsAnError) {
    world.step(frame);
    ui->Show(SCREEN_NAME::CAR_SELECTION);
    EXPECT_EQ(ui->LastScreen, SCREEN_NAME::MAIN_MENU);
    EXPECT_EQ(ui->CurrentScreen, SCREEN_NAME::MAIN_MENU);
    EXPECT_TRUE(menu->game_object().active_self());
    EXPECT_TRUE(log.contains_part("No screen named CAR_SELECTION"));
    // A name without a listed screen gives null, while the typed lookup returns the listed screen
    // as its derived class.
    EXPECT_EQ(ui->GetUI(SCREEN_NAME::CAR_SELECTION), nullptr);
    EXPECT_EQ(ui->GetUI<CountingScreen>(SCREEN_NAME::PAUSE), plain);
}

} // namespace
