// Escape pauses and resumes through the same buttons a finger presses.

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/markers.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/sdl_input.hpp"

namespace {

using namespace engine;

// Checks that Escape presses the button of the page on show, using a bare world instead of the
// game. Two pages under one canvas each hold a marked button, and each button's listener adds its
// name to a shared list. press_escape reports whether it found a button to press, and the frames
// run afterwards let the click arrive before the list is read.
struct Escape : ::testing::Test {
    World world;
    std::vector<std::string> clicks;
    GameObject& canvas = world.create_object("Canvas", nullptr, true);
    GameObject& gameplay = world.create_object("GamePlay", &canvas.transform(), true);
    GameObject& pause_page = world.create_object("Pause", &canvas.transform(), true);

    Escape() {
        world.system<UiSystem>();
        world.system<Input>();
        button("PauseButton", gameplay, {1200, 650}).add_component<PauseButtonMarker>();
        button("Resume", pause_page, {640, 360}).add_component<BackButtonMarker>();
    }
    GameObject& button(const std::string& name, GameObject& parent, glm::vec2 at) {
        GameObject& o = world.create_object(name, &parent.transform(), true);
        auto& r = static_cast<RectTransform&>(o.transform());
        r.anchor_min = r.anchor_max = glm::vec2(0);
        r.size_delta = {80, 80};
        r.set_anchored_position(at);
        o.add_component<Image>();
        // The name is captured by value because the listener outlives this call and the caller's
        // string.
        o.add_component<Button>().on_click.add_listener([this, name] { clicks.push_back(name); });
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
};

TEST_F(Escape, PressesWhicheverOfPauseAndResumeIsShown) {
    // Pages are switched by hand here and below, since the listeners only record the click. Only
    // one button is on show at each press, so the list proves both the choice and the order.
    pause_page.set_active(false);
    EXPECT_TRUE(frontend::press_escape(world));
    frames(2);
    gameplay.set_active(false);
    pause_page.set_active(true);
    EXPECT_TRUE(frontend::press_escape(world));
    frames(2);
    EXPECT_EQ(clicks, (std::vector<std::string>{"PauseButton", "Resume"}));
}

TEST_F(Escape, DoesNothingWithoutEither) {
    gameplay.set_active(false);
    pause_page.set_active(false);
    EXPECT_FALSE(frontend::press_escape(world));
    // Frames run even though nothing was pressed, so a click that came late would still be caught.
    frames(2);
    EXPECT_TRUE(clicks.empty());
}

} // namespace
