#pragma once
// The one way the desktop input, the bots and the staged runs reach a control: find it by
// what it is (its marker) or, where the content names it, by its path, and press it as a
// player's finger would, only when a player could: the object shown and not being destroyed,
// the control interactable, and nothing else taking a touch at its centre (a slider, which
// the wheel moves without a touch, needs only to be shown and interactable).
//
//     if (engine::press_shown(world, engine::ControlKind::pause)) ...   // Escape in play
//     engine::press_shown(world, "Canvas/MainMenu/Play");               // named by the content
//
// A press lands as a touch down and up in the next frame (see press.hpp).

#include <string_view>

namespace engine {

class Selectable;
class Slider;
class World;

enum class ControlKind { fire, pause, zoom_slider, map, back };

// The control of that kind a player can press now, or nullptr. Of several shown (a page and
// a dialogue over it, each with a back button), the one not covered.
Selectable* shown_control(World& world, ControlKind kind);
// The control at that path when a player can press it now, else nullptr.
Selectable* shown_control(World& world, std::string_view path);
// Whether the object at the path is shown (active in the hierarchy).
bool shown(World& world, std::string_view path);

// Presses the shown control; false (and nothing happens) when there is none.
bool press_shown(World& world, ControlKind kind);
bool press_shown(World& world, std::string_view path);

// The zoom slider when a player can move it, else nullptr.
Slider* shown_zoom_slider(World& world);
// Moves the shown zoom slider to `value` (kept within its ends) through its value-changed
// event, as a drag would; false when it is not shown or not interactable.
bool slide_zoom_to(World& world, float value);

} // namespace engine
