// The look pad on the play screen: its ring stays a thumb's size on a large screen and is left
// out while a mouse looks, while the scope's surround is up and while the bullet camera has
// the view; its upkeep (the area, the pressed state, the knob easing back) runs all the same.

#include "tests/scenarios/game_fixture.hpp"

#include "engine/input/input.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/ui_system.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/touch_pad.hpp"

namespace {

struct LookPad : scenario::Game {
    shooting::TouchPad& pad() { return *object("Player").get_component<shooting::TouchPad>(); }
    // The knob's quad this frame, if it was drawn.
    const engine::Gui::Quad* ring() {
        for (const auto& q : world().system<engine::Gui>().quads())
            if (q.sprite && q.sprite == pad().knob) return &q;
        return nullptr;
    }
    engine::Input& input() { return world().system<engine::Input>(); }
    // The overlay is drawn, as in the window.
    void SetUp() override {
        scenario::Game::SetUp();
        world().set_overlay_enabled(true);
    }
};

TEST_F(LookPad, TheRingStaysAThumbsSizeAndIsLeftOutForAMouseAndTheScope) {
    world().system<engine::UiSystem>().set_screen_size(1920, 1080);
    play_level(1);
    frames(5);
    // A finger down and dragging in the look area: the ring at its largest.
    input().inject(engine::InputEvent::touch_down(7, {500, 500}));
    frames(1);
    input().inject(engine::InputEvent::touch_move(7, {540, 520}));
    frames(1);
    ASSERT_TRUE(pad().pressed);
    const engine::Gui::Quad* shown = ring();
    ASSERT_NE(shown, nullptr);
    EXPECT_LE(shown->rect.width, 1080 * 0.3f) << "not half the look area's width";
    EXPECT_GT(shown->rect.width, 1080 * 0.15f);

    input().set_pointer_captured(true);
    frames(1);
    EXPECT_EQ(ring(), nullptr) << "a mouse looks";
    input().set_pointer_captured(false);
    frames(1);
    EXPECT_NE(ring(), nullptr);

    ASSERT_TRUE(engine::slide_zoom_to(world(), 0));
    frames(2);
    EXPECT_EQ(ring(), nullptr) << "the scope's surround is up";
    engine::slide_zoom_to(world(), -1);
    frames(2);
    EXPECT_NE(ring(), nullptr);
    input().inject(engine::InputEvent::touch_up(7, {540, 520}));
    frames(1);
}

TEST_F(LookPad, WhileTheBulletCameraRunsTheKnobStillEasesBackUnseen) {
    play_level(1);
    frames(5);
    shooting::TouchPad& p = pad();
    const engine::Rect area = p.screen_area(world().system<engine::UiSystem>().screen_size());
    const glm::vec2 centre{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    // A drag pulls the knob off the middle, and the finger lifts.
    input().inject(engine::InputEvent::touch_down(7, {300, 300}));
    frames(1);
    input().inject(engine::InputEvent::touch_move(7, {200, 250}));
    frames(1);
    input().inject(engine::InputEvent::touch_up(7, {200, 250}));
    // The bullet camera takes the view, as a shot's preset would.
    auto& action = *world().find_first<shooting::ActionCamera>();
    const glm::vec3 eye = action.transform().position();
    action.watch(eye + glm::vec3(0, 0, 20), eye + glm::vec3(3, 2, 0), 5.0);
    frames(1);
    ASSERT_TRUE(action.in_action());
    const float off = glm::distance(p.knob_position, centre);
    ASSERT_GT(off, 50.f);
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_TRUE(action.in_action());
        EXPECT_EQ(ring(), nullptr) << "frame " << i;
    }
    EXPECT_FALSE(p.pressed) << "the lifted finger let the pad go";
    EXPECT_LT(glm::distance(p.knob_position, centre), off * 0.2f) << "the knob eased back behind the bullet camera";
}

} // namespace
