/*
 * Checks what happens when a screen's slide is cut short, either because the animation component
 * is destroyed or because another screen is shown before the slide ends. In both cases the time
 * freeze that belongs to the end of the slide must not happen.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "game/core/game_manager.hpp"
#include "game/screens/basic_tween.hpp"
#include "game/screens/ui_manager.hpp"

using namespace engine;
using namespace game;

namespace {

constexpr double frame = 1.0 / 60.0;

struct ScreenTween : ::testing::Test {
    MemoryLogSink log;
    World world;
    UIManager* ui = nullptr;
    UIScreen* menu = nullptr;
    UIScreen* complete = nullptr;
    t_BasicAlgo* slide = nullptr;

    void SetUp() override {
        world.create_object("State").add_component<GameManager>();
        World::ConstructionScope scope(world);
        ui = &world.create_object("UI").add_component<UIManager>();
        menu = &world.create_object("Menu", nullptr, true).add_component<UIScreen>();
        GameObject& o = world.create_object("Complete", nullptr, true);
        // Deactivated before the components are added, so the screen is first enabled by Show and
        // not by the set-up.
        o.set_active(false);
        complete = &o.add_component<UIScreen>();
        complete->Name = SCREEN_NAME::LEVEL_COMPLETE;
        complete->isTimeScaleSetZero = true;
        slide = &o.add_component<t_BasicAlgo>();
        ui->UI_LIST = {menu, complete};
    }
    void run(double seconds) {
        for (int i = 0; i < int(seconds / frame + 0.5); ++i) world.step(frame);
    }
};

TEST_F(ScreenTween, RemovingTheAnimationMidwayLeavesNoDanglingCallbacks) {
    world.step(frame);
    ui->Show(SCREEN_NAME::LEVEL_COMPLETE);
    // Makes sure the screen has found its animation; otherwise removing it below would prove
    // nothing.
    ASSERT_EQ(complete->tween_behaviour(), slide);
    run(0.2);
    world.destroy(*slide);
    // One second is far longer than the rest of the slide, so its end falls inside this run.
    run(1); // the value tween belongs to the object and runs on; its callbacks find no animation
    EXPECT_EQ(complete->tween_behaviour(), nullptr);
    EXPECT_EQ(world.time().time_scale(), 1.0) << "nothing completed the removed animation";
    EXPECT_FALSE(log.contains_part("MissingReference"));

    complete->HideScreen(); // without an animation: at once
    EXPECT_FALSE(complete->game_object().active_self());
}

TEST_F(ScreenTween, AScreenLeftBeforeItsSlideInEndsDoesNotFreezeTime) {
    world.step(frame);
    ui->Show(SCREEN_NAME::LEVEL_COMPLETE);
    run(0.1);
    ui->Show(SCREEN_NAME::MAIN_MENU); // the player moved on while it was still sliding in
    run(1);
    EXPECT_EQ(world.time().time_scale(), 1.0);
    EXPECT_FALSE(complete->still_shown());

    // The same screen is shown again and left alone, which proves that the interrupted show did
    // not switch its freezing off for good.
    ui->Show(SCREEN_NAME::LEVEL_COMPLETE);
    run(1);
    EXPECT_EQ(world.time().time_scale(), 0.0) << "a screen that stays up still freezes";
}

} // namespace
