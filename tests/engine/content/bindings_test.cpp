/*
 * Loads a menu from JSON, works its controls as a player would and then reads the journal, a list
 * of lines written by the handlers on the Canvas object. Each control names its target object and
 * handler, and may carry a fixed argument. Presses and drags are followed by a few world steps
 * before the journal is read, which gives them time to take effect.
 */
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/press.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "tests/engine/content/content_fixture.hpp"

using namespace engine;
using test_support::ContentTest;
using test_types::journal;
using Lines = std::vector<std::string>;

namespace {

constexpr double frame = 1.0 / 60.0;

// A menu as a scene file lays it out: level buttons passing their number, a toggle and a
// slider passing their value, a panel whose canvas group can lock it.
const char* menu = R"({"scene": "menu", "objects": [
  {"name": "Canvas", "rect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
   "components": [{"type": "Listener", "fields": {"tag_text": "menu"}}],
   "children": [
     {"name": "Levels", "rect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
      "components": [{"type": "CanvasGroup"}],
      "children": [
        {"name": "1", "rect": {"anchored_position": [-200, 0]}, "components": [{"type": "Image"},
          {"type": "Button", "fields": {"on_click": [{"target": "Canvas", "handler": "OnLevel", "arg": 1}]}}]},
        {"name": "3", "rect": {"anchored_position": [200, 0]}, "components": [{"type": "Image"},
          {"type": "Button", "fields": {"on_click": [{"target": "Canvas", "handler": "OnLevel", "arg": 3},
                                                    {"target": "Canvas", "handler": "Shared"}]}}]}]},
     {"name": "Sound", "rect": {"anchored_position": [0, 200]}, "components": [{"type": "Toggle", "fields": {
        "is_on": true, "on_value_changed": [{"target": "Canvas", "handler": "OnFlag"}, {"target": "Canvas", "handler": "OnPlain"}]}}]},
     {"name": "Zoom", "rect": {"anchored_position": [0, -200], "size": [400, 20]}, "components": [{"type": "Slider", "fields": {
        "min_value": 0, "max_value": 4, "whole_numbers": true, "value": 9,
        "on_value_changed": [{"target": "Canvas", "handler": "OnSpeed"}, {"target": "Canvas", "handler": "OnSpeed", "arg": 0.5}]}}]}]}]})";

struct Bindings : ContentTest {
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(frame);
    }
};

TEST_F(Bindings, ControlsCallTheirHandlersWithTheirArguments) {
    load(menu);
    frames(1);
    // The file asks for 9 on a slider that goes from 0 to 4, so it ends up at 4. The empty journal
    // shows that neither this nor the toggle's starting value called a handler.
    EXPECT_FLOAT_EQ(find<Slider>("Canvas/Zoom").value(), 4) << "a value from the file is kept in range, quietly";
    EXPECT_TRUE(journal().empty());

    press(find<Button>("Canvas/Levels/3"));
    frames(2);
    press(find<Button>("Canvas/Levels/1"));
    frames(2);
    press(find<Toggle>("Canvas/Sound"));
    frames(2);
    drag_slider(find<Slider>("Canvas/Zoom"), 2);
    frames(2);
    // Handlers of one control run in the order the file lists them. The toggle starts on, so one
    // press reports false. The slider hands its value of 2 to the first OnSpeed, while the second
    // has an argument of its own, 0.5, which is passed instead.
    EXPECT_EQ(journal(), (Lines{"menu:level 3", "menu:shared", "menu:level 1", "menu:flag false", "menu:plain",
                                "menu:speed 2.000000", "menu:speed 0.500000"}));
}

TEST_F(Bindings, AButtonUnderALockedCanvasGroupIgnoresThePress) {
    load(menu);
    frames(1);
    auto& group = find<CanvasGroup>("Canvas/Levels");
    // The group sits on Levels, the buttons' parent, so locking it there is enough; the button
    // itself isn't changed.
    group.set_interactable(false);
    press(find<Button>("Canvas/Levels/3"));
    frames(2);
    EXPECT_TRUE(journal().empty());
    group.set_interactable(true);
    press(find<Button>("Canvas/Levels/3"));
    frames(2);
    // Only the first line matters here, as the same press also calls Shared.
    EXPECT_EQ(journal().front(), "menu:level 3");
}

TEST_F(Bindings, ABindingToADestroyedObjectIsSkipped) {
    load(menu);
    frames(1);
    world.destroy(*world.find_object("Canvas/Levels/1")); // the button goes, the handler's object stays
    auto& three = find<Button>("Canvas/Levels/3");
    three.on_click.add_listener([] { journal().push_back("code"); });
    // A step between destroying and pressing, so the removal is done with before the other button
    // is used.
    frames(1);
    press(three);
    frames(2);
    // Both buttons were bound to Canvas, and losing one leaves the other's bindings whole. The
    // listener added in code runs after those from the file.
    EXPECT_EQ(journal(), (Lines{"menu:level 3", "menu:shared", "code"}));
}

} // namespace
