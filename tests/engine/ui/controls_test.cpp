/*
 * Runs the UI controls end to end in a headless world and checks what their listeners recorded.
 * The fixture builds a canvas with controls on it. Tests then act through a scripted finger,
 * through helpers such as press, tap and drag_slider, or by calling setters directly. Input takes
 * effect as frames are stepped, so a gesture needs a frame after each stage before its result can
 * be checked. Buttons made by the fixture append their name to one shared list, which shows both
 * which control clicked and in what order.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/press.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_system.hpp"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

constexpr double frame = 1.0 / 60.0;

// Member order matters: world comes first because ui, input and canvas are initialised from it,
// and canvas comes last because its initialiser calls rect().
struct Controls : ::testing::Test {
    World world;
    UiSystem& ui = world.system<UiSystem>();
    Input& input = world.system<Input>();
    ScriptedInput finger;
    Lines clicks;
    GameObject& canvas = rect("Canvas", nullptr, {0, 0}, {1280, 720});

    Controls() { input.add_source(finger); }

    // A rect with its lower-left corner at `at` (screen pixels) under `parent`, or spanning the screen.
    GameObject& rect(const std::string& name, GameObject* parent, glm::vec2 at, glm::vec2 size) {
        // The cast below is unchecked, so the object created here must carry a RectTransform.
        GameObject& o = world.create_object(name, parent ? &parent->transform() : nullptr, true);
        auto& r = static_cast<RectTransform&>(o.transform());
        // With both anchors and the pivot at the lower-left corner, size_delta is the plain size
        // and the anchored position is the offset from the parent's corner. A button at {100, 100}
        // of size {100, 50} thus covers x 100 to 200 and y 100 to 150.
        r.anchor_min = r.anchor_max = glm::vec2(0);
        r.pivot = glm::vec2(0);
        r.size_delta = size;
        r.set_anchored_position(at);
        return o;
    }
    Button& button(const std::string& name, GameObject* parent, glm::vec2 at, glm::vec2 size = {100, 50}) {
        // A null parent means the canvas here, whereas in rect() it means a root object.
        GameObject& o = rect(name, parent ? parent : &canvas, at, size);
        o.add_component<Image>();
        auto& b = o.add_component<Button>();
        // The name is captured by value because the parameter is a reference that may not outlive
        // this call, while the listener runs in later frames.
        b.on_click.add_listener([this, name] { clicks.push_back(name); });
        return b;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(frame);
    }
};

// A press is spread over two frames, down and then up. The two extra frames at the end check that
// one press does not click again.
TEST_F(Controls, APressClicksOnTheSecondFrameThroughTheFingerPath) {
    Button& play = button("Play", nullptr, {100, 100});
    press(play);
    frames(1);
    EXPECT_TRUE(clicks.empty()) << "down in the first frame";
    EXPECT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::began);
    frames(1);
    EXPECT_EQ(clicks, Lines{"Play"});
    frames(2);
    EXPECT_EQ(clicks, Lines{"Play"});
}

TEST_F(Controls, NoClickWhileTheControlOrAGroupAboveItIsNotInteractable) {
    GameObject& panel = rect("Panel", &canvas, {0, 0}, {1280, 720});
    auto& group = panel.add_component<CanvasGroup>();
    Button& ok = button("OK", &panel, {500, 300});
    struct Case {
        const char* what;
        std::function<void()> set, reset;
    } cases[] = {
        {"group not interactable", [&] { group.set_interactable(false); }, [&] { group.set_interactable(true); }},
        {"button not interactable", [&] { ok.set_interactable(false); }, [&] { ok.set_interactable(true); }},
        {"button disabled", [&] { ok.set_enabled(false); }, [&] { ok.set_enabled(true); }},
        {"object inactive", [&] { ok.game_object().set_active(false); }, [&] { ok.game_object().set_active(true); }},
        {"panel inactive", [&] { panel.set_active(false); }, [&] { panel.set_active(true); }},
    };
    // Each case undoes its own lock, so the next one tests a single cause. Without the reset, a
    // later case could pass because of an earlier lock.
    for (const auto& c : cases) {
        c.set();
        press(ok);
        frames(2);
        EXPECT_TRUE(clicks.empty()) << c.what;
        c.reset();
    }
    // The list is still empty here, so exactly one entry shows that this press got through and
    // that the resets left the button working.
    group.set_enabled(false);
    group.set_interactable(false);
    press(ok);
    frames(2);
    EXPECT_EQ(clicks, Lines{"OK"}) << "a disabled group locks nothing";
}

TEST_F(Controls, ALockArrivingWhileTheFingerIsDownStopsTheClick) {
    auto& group = canvas.add_component<CanvasGroup>();
    Button& ok = button("OK", nullptr, {500, 300});
    // The point is the middle of the button, which covers x 500 to 600 and y 300 to 350, so only
    // the lock set between down and up can stop the click.
    finger.touch_down(1, {550, 325});
    frames(1);
    group.set_interactable(false);
    finger.touch_up(1, {550, 325});
    frames(1);
    EXPECT_TRUE(clicks.empty());
    (void)ok;
}

TEST_F(Controls, TheTopmostElementTakesTheTouch) {
    button("Below", nullptr, {100, 100});
    button("Above", nullptr, {150, 100}); // later in the hierarchy: drawn over Below
    GameObject& label = rect("Label", &button("Labelled", nullptr, {600, 100}).game_object(), {0, 0}, {100, 50});
    label.add_component<Text>().set_text("go");
    // Below covers x 100 to 200 and Above x 150 to 250, so 175 lies in both.
    tap(world, {175, 125}); // where both overlap
    frames(2);
    tap(world, {620, 120}); // on the label: the click goes to its button
    frames(2);
    EXPECT_EQ(clicks, (Lines{"Above", "Labelled"}));

    GameObject& cover = rect("Cover", &canvas, {0, 0}, {1280, 720});
    auto& image = cover.add_component<Image>();
    // At x 120 only Below and the cover compete, and the cover is the later sibling.
    tap(world, {120, 120});
    frames(2);
    EXPECT_EQ(clicks.size(), 2u) << "an image over the button blocks it";
    image.raycast_target_ = false;
    tap(world, {120, 120});
    frames(2);
    EXPECT_EQ(clicks.back(), "Below") << "unless it is no raycast target";
}

TEST_F(Controls, OnlyAReleaseOverTheSameControlClicks) {
    button("A", nullptr, {0, 0});
    button("B", nullptr, {300, 0});
    // A covers x 0 to 100 and B x 300 to 400. Of the three gestures in this test, only the second
    // may click.
    finger.touch_down(1, {50, 25});
    frames(1);
    finger.touch_move(1, {350, 25});
    frames(1);
    finger.touch_up(1, {350, 25}); // went down on A, came up on B
    frames(1);
    finger.touch_down(2, {50, 25});
    frames(1);
    finger.touch_move(2, {700, 700});
    frames(1);
    finger.touch_move(2, {60, 30});
    frames(1);
    finger.touch_up(2, {60, 30}); // wandered off and came back
    frames(1);
    finger.touch_down(3, {50, 25});
    frames(1);
    // The finger never left A, so the cancel alone is what prevents a click.
    finger.touch_cancel(3);
    frames(1);
    EXPECT_EQ(clicks, Lines{"A"});
}

TEST_F(Controls, ToggleFlipsAndSaysSo) {
    GameObject& o = rect("Sound", &canvas, {10, 10}, {60, 60});
    auto& t = o.add_component<Toggle>();
    GameObject& mark = rect("Check", &o, {0, 0}, {60, 60});
    t.graphic = &mark.add_component<Image>();
    std::vector<bool> seen;
    t.on_value_changed.add_listener([&](bool on) { seen.push_back(on); });
    // The toggle starts on, so the first press reports false and the second true.
    press(t);
    frames(2);
    EXPECT_FALSE(t.is_on());
    EXPECT_FALSE(t.graphic->enabled()) << "the check mark shows only while on";
    press(t);
    frames(2);
    t.set_is_on(true); // no change: no event
    // This does change the value, but silently, so the list keeps its two entries.
    t.set_is_on_without_notify(false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(Controls, SliderFollowsTheFingerInWholeSteps) {
    GameObject& o = rect("Zoom", &canvas, {100, 100}, {400, 20});
    auto& s = o.add_component<Slider>();
    s.min_value_ = 0;
    s.max_value_ = 4;
    s.whole_numbers_ = true;
    GameObject& handle = rect("Handle", &o, {0, 0}, {20, 20});
    s.handle_rect = &static_cast<RectTransform&>(handle.transform());
    std::vector<float> seen;
    s.on_value_changed.add_listener([&](float v) { seen.push_back(v); });
    // The value is (x - 100) / 400 * 4, since the track starts at x 100 and is 400 wide, and is
    // then rounded to a whole number.
    finger.touch_down(1, {100 + 400 * 0.3f, 110}); // 1.2 -> 1
    frames(1);
    finger.touch_move(1, {100 + 400 * 0.6f, 110}); // 2.4 -> 2
    frames(1);
    finger.touch_move(1, {100 + 400 * 0.65f, 110}); // 2.6 -> 3
    frames(1);
    finger.touch_move(1, {900, 110}); // past the end: 4
    frames(1);
    finger.touch_up(1, {900, 110});
    frames(1);
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3, 4}));
    // The handle's anchor is the value as a fraction of the range: 4 of 0 to 4 gives 1.
    EXPECT_FLOAT_EQ(s.handle_rect->anchor_min.x, 1.f);
    drag_slider(s, 2);
    frames(2);
    EXPECT_FLOAT_EQ(s.value(), 2);
    s.set_value(2.5f); // halves go to the even neighbour
    EXPECT_FLOAT_EQ(s.value(), 2);
    // Values below the minimum are clamped to it, just as the drag past the end stopped at 4.
    s.set_value(-3);
    EXPECT_FLOAT_EQ(s.value(), 0);
}

TEST_F(Controls, AThrowingHandlerIsLoggedAndPlayGoesOn) {
    MemoryLogSink log;
    Button& bad = button("Bad", nullptr, {0, 0});
    // The recording listener was added first, inside button(), so the click is noted as well as
    // the exception logged.
    bad.on_click.add_listener([] { throw std::runtime_error("boom"); });
    press(bad);
    frames(2);
    EXPECT_TRUE(log.contains("Exception in on_click of Button on Canvas/Bad: boom"));
    EXPECT_EQ(clicks, Lines{"Bad"});
}

TEST_F(Controls, ScreenSizeSetsWhereStretchedElementsLie) {
    GameObject& full = world.create_object("Full", nullptr, true);
    auto& r = static_cast<RectTransform&>(full.transform());
    // Anchors at opposite corners with a zero size_delta make the rect exactly as large as its
    // parent area, here the screen because it has no parent. At 800 by 600 its centre is {400,
    // 300}, and no frame is stepped before that is read.
    r.anchor_min = {0, 0};
    r.anchor_max = {1, 1};
    r.size_delta = {0, 0};
    EXPECT_EQ(ui.screen_width(), 1280);
    ui.set_screen_size(800, 600);
    EXPECT_EQ(screen_width(), 800);
    EXPECT_EQ(screen_height(), 600);
    EXPECT_EQ(screen_center(r.game_object().transform()), glm::vec2(400, 300));
}

} // namespace
