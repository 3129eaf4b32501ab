// The mouse wheel and the controller's shoulders step the zoom slider: up and the right
// shoulder towards its top (the strongest zoom), down and the left shoulder towards its
// bottom (unzoomed), stopping at both ends.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/world.hpp"
#include "engine/ui/markers.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/sdl_input.hpp"

namespace {

using namespace engine;

SDL_Event wheel(int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event shoulder(bool right) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = right ? SDL_CONTROLLER_BUTTON_RIGHTSHOULDER : SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    return e;
}

struct ZoomSteps : ::testing::Test {
    World world;
    Slider* slider = nullptr;
    frontend::SdlInput input;

    ZoomSteps() {
        world.system<UiSystem>();
        GameObject& canvas = world.create_object("Canvas", nullptr, true);
        GameObject& gameplay = world.create_object("GamePlay", &canvas.transform(), true);
        GameObject& o = world.create_object("ZoomingSlider", &gameplay.transform(), true);
        slider = &o.add_component<Slider>();
        o.add_component<ZoomSliderMarker>();
        // A gun with 2x, 3x, 4x and the unzoomed view: -1 unzoomed up to 2 (4x).
        slider->set_min_value(-1);
        slider->set_max_value(2);
        slider->set_value(-1);
    }
    // What the window loop does with a frame's events.
    float after(const SDL_Event& e) {
        input.take(e, 1, 1, 720);
        frontend::step_zoom(world, input.take_requests().zoom_steps);
        return slider->value();
    }
};

TEST_F(ZoomSteps, UpAndTheRightShoulderZoomInDownAndTheLeftZoomOutToTheEnds) {
    struct Step {
        SDL_Event event;
        float value;
    } steps[] = {
        {wheel(1), 0},          {wheel(1), 1},         {shoulder(true), 2}, {wheel(1), 2}, // the top holds
        {shoulder(true), 2},    {wheel(-1), 1},        {shoulder(false), 0}, {wheel(-3), -1}, // the bottom holds
        {shoulder(false), -1},  {wheel(-1, true), 0},  // a flipped wheel's down is the user's up
    };
    int n = 0;
    for (const Step& s : steps) EXPECT_FLOAT_EQ(after(s.event), s.value) << "step " << n++;
}

TEST_F(ZoomSteps, AHalfWayValueStepsFromItsNearestWholeOne) {
    slider->set_value(0.4f);
    EXPECT_FLOAT_EQ(after(wheel(1)), 1);
    slider->set_value(1.6f);
    EXPECT_FLOAT_EQ(after(wheel(-1)), 1);
}

} // namespace
