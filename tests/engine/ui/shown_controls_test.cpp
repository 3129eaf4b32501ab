// The control layer presses a control only when a player could: shown, interactable and not
// covered where a finger would touch it; by marker or by path.

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/markers.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_system.hpp"

using namespace engine;

namespace {

// Builds a small screen of real UI objects in a World. Tests press controls through press_shown,
// then step the world so the press can arrive as a click, which each button records by name in
// clicks.
struct ShownControls : ::testing::Test {
    World world;
    std::vector<std::string> clicks;
    // Initialised by calling rect, which uses world, so world must stay declared above it. This
    // also runs before the constructor body sets up the two systems.
    GameObject& canvas = rect("Canvas", nullptr, {0, 0}, {1280, 720});

    ShownControls() {
        world.system<UiSystem>();
        world.system<Input>();
    }
    // Places an object by its lower corner, in the parent's units: at {100, 100} with size {100,
    // 50} it spans 100 to 200 across and 100 to 150 up. The cast relies on the true passed to
    // create_object giving the object a RectTransform.
    GameObject& rect(const std::string& name, GameObject* parent, glm::vec2 at, glm::vec2 size) {
        GameObject& o = world.create_object(name, parent ? &parent->transform() : nullptr, true);
        auto& r = static_cast<RectTransform&>(o.transform());
        r.anchor_min = r.anchor_max = r.pivot = glm::vec2(0);
        r.size_delta = size;
        r.set_anchored_position(at);
        return o;
    }
    GameObject& button(const std::string& name, glm::vec2 at) {
        GameObject& o = rect(name, &canvas, at, {100, 50});
        o.add_component<Image>();
        // The name is captured by copy because the listener runs long after this call has
        // returned.
        o.add_component<Button>().on_click.add_listener([this, name] { clicks.push_back(name); });
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
};

TEST_F(ShownControls, APlayerCouldPressItOrNothingHappens) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can't capture; the fixture and the button are
        // handed in instead.
        void (*arrange)(ShownControls&, GameObject& back);
        bool pressed;
    } cases[] = {
        {"shown", [](ShownControls&, GameObject&) {}, true},
        {"hidden", [](ShownControls&, GameObject& b) { b.set_active(false); }, false},
        {"not interactable", [](ShownControls&, GameObject& b) { b.get_component<Button>()->set_interactable(false); }, false},
        {"in a group that takes no touches",
         [](ShownControls&, GameObject& b) { b.add_component<CanvasGroup>().set_interactable(false); }, false},
        {"covered by a page drawn over it",
         [](ShownControls& t, GameObject&) { t.rect("Page", &t.canvas, {0, 0}, {1280, 720}).add_component<Image>(); }, false},
        {"being destroyed", [](ShownControls& t, GameObject& b) { t.world.destroy(b); }, false},
    };
    for (const Case& c : cases) {
        World& w = world;
        clicks.clear();
        // Each case has its own name and so its own path, and the lookup by path can't hit a
        // button from another case.
        GameObject& back = button(std::string("Back ") + c.what, {100, 100});
        back.add_component<BackButtonMarker>();
        const std::string path = back.path(); // the object may be gone after the next frame
        c.arrange(*this, back);
        // No frame runs between the arrangement and this press, so hiding, covering or destroying
        // must count at once.
        EXPECT_EQ(press_shown(w, ControlKind::back), c.pressed) << c.what;
        frames(2);
        EXPECT_EQ(press_shown(w, path), c.pressed) << c.what << " (by path)";
        frames(2);
        // One press by marker and one by path make two clicks; a refused press must leave no click
        // behind either.
        EXPECT_EQ(clicks.size(), c.pressed ? 2u : 0u) << c.what;
        // Clears the canvas, or the covering page would block the cases after it. Counting upwards
        // works only while destroyed children stay in the list until the next step.
        for (int i = 0; i < canvas.transform().child_count(); ++i) world.destroy(canvas.transform().child(i).game_object());
        frames(1);
    }
}

TEST_F(ShownControls, OfTwoMarkedTheOneNotCoveredIsPressed) {
    // A page's back button under a dialogue that has its own.
    button("PageBack", {100, 100}).add_component<BackButtonMarker>();
    // Added after the page's button and as large as the canvas, so its image is drawn over that
    // button. Its own button is a child and lies on top of the image.
    GameObject& dialogue = rect("Dialogue", &canvas, {0, 0}, {1280, 720});
    dialogue.add_component<Image>();
    GameObject& own = rect("DialogueBack", &dialogue, {600, 300}, {100, 50});
    own.add_component<Image>();
    own.add_component<Button>().on_click.add_listener([this] { clicks.push_back("DialogueBack"); });
    own.add_component<BackButtonMarker>();
    ASSERT_TRUE(press_shown(world, ControlKind::back));
    frames(2);
    EXPECT_EQ(clicks, std::vector<std::string>{"DialogueBack"});
    // Hiding the dialogue takes its button with it and uncovers the page's, so the same call now
    // reaches the other one.
    dialogue.set_active(false);
    ASSERT_TRUE(press_shown(world, ControlKind::back));
    frames(2);
    EXPECT_EQ(clicks, (std::vector<std::string>{"DialogueBack", "PageBack"}));
}

TEST_F(ShownControls, EachKindFindsItsOwnMarkerAndTheZoomSliderMovesWithoutATouch) {
    button("Fire", {1000, 50}).add_component<FireButtonMarker>();
    button("Pause", {1150, 650}).add_component<PauseButtonMarker>();
    button("Map", {1150, 550}).add_component<MapButtonMarker>();
    GameObject& zoom = rect("Zoom", &canvas, {1200, 100}, {40, 300});
    auto& slider = zoom.add_component<Slider>();
    zoom.add_component<ZoomSliderMarker>();
    // The range is set before the value so that -1 is within it; starting at the low end makes the
    // move to 1 visible.
    slider.set_min_value(-1);
    slider.set_max_value(2);
    slider.set_value(-1);
    // A page over the slider does not stop the wheel; hiding it does.
    rect("Cover", &canvas, {1150, 0}, {130, 720}).add_component<Image>();
    EXPECT_FALSE(press_shown(world, ControlKind::back)) << "no back button on this screen";
    EXPECT_TRUE(slide_zoom_to(world, 1));
    EXPECT_FLOAT_EQ(slider.value(), 1);
    EXPECT_FALSE(press_shown(world, ControlKind::pause)) << "under the cover";
    // The cover begins at 1150 across and Fire ends at 1100, so it stays free, while Pause, from
    // 1150 to 1250, lies beneath.
    EXPECT_TRUE(press_shown(world, ControlKind::fire));
    frames(2);
    EXPECT_EQ(clicks, std::vector<std::string>{"Fire"});
    zoom.set_active(false);
    EXPECT_FALSE(slide_zoom_to(world, 2));
    // The refused move to 2 must leave the earlier value in place.
    EXPECT_FLOAT_EQ(slider.value(), 1);
    EXPECT_EQ(shown_zoom_slider(world), nullptr);
}

} // namespace
