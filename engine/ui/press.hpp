#pragma once
// Pressing controls from tests and the autoplay, through the same path a finger takes: the
// touch goes into Input, and the UI system hit-tests and clicks it.
//
//     engine::press(play_button);
//     world.step(dt);   // the touch goes down over the button
//     world.step(dt);   // it comes up: the click runs here, before any on_frame
//
// Whatever covers the button's centre gets the touch instead, as it would for a finger; a
// control that is not interactable ignores it.

#include <glm/glm.hpp>

namespace engine {

class Component;
class Selectable;
class Slider;
class World;

// A touch down and up at the centre of the control's rectangle. Returns the touch id.
int press(const Selectable& control);
// A touch down and up at a screen point (pixels, y from the bottom).
int tap(World& world, glm::vec2 screen_point);
// Down on the slider's handle, along to where `value` sits, and up.
int drag_slider(const Slider& slider, float value);
// The centre of a user-interface element's rectangle on the screen.
glm::vec2 screen_center(const Component& element);

} // namespace engine
