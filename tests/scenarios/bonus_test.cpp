/*
 * Plays the bonus scene headless from the menu, steps it for 18 seconds while tracking the
 * camera's distance, then sends one tap. The deer, their recorded calls, the coin counter and the
 * log are checked on that same run, so the order of the steps matters.
 */
#include "tests/scenarios/game_fixture.hpp"

#include "engine/input/input.hpp"
#include "engine/input/input_source.hpp"
#include "engine/render/follow_camera.hpp"

namespace {

using scenario::Game;

constexpr int bonus_scene = 4;

struct Bonus : Game {
    engine::ScriptedInput input;
    void open_bonus() {
        ASSERT_TRUE(run_until([&] { return scene() == scenario::menu_scene; }));
        // Added to this session's world, so a later start() would need it added again; TearDown
        // drops the session before this fixture's members go.
        world().system<engine::Input>().add_source(input);
        world().scenes().load("bonus");
        ASSERT_TRUE(run_until([&] { return scene() == bonus_scene; }));
    }
    std::size_t calls() {
        auto* r = world().system<engine::AudioSystem>().recorder();
        // Summed over the three clips, so the total holds whichever one a deer plays.
        return r->count("sounds/deer_call_1") + r->count("sounds/deer_call_2") + r->count("sounds/deer_call_3");
    }
};

TEST_F(Bonus, DeerDropInCallingCoinsFlyToTheCounterAndTheCameraPullsInBehindTheRock) {
    open_bonus();
    // The hunter walks across behind the rock and on, for half a round trip and a quarter.
    float closest = 10, farthest_after = 0;
    auto& follow = *object("Main Camera").get_component<engine::FollowCamera>();
    // 60 steps a second for 18 seconds is 1080 steps, taken singly so that no brief extreme is
    // missed.
    for (int i = 0; i < 60 * 18; ++i) {
        session->step();
        closest = std::min(closest, follow.distance);
        // Counts only once the camera has come within 2.05, so the distance it starts from cannot
        // pass for letting out again.
        if (closest < 2.05f) farthest_after = std::max(farthest_after, follow.distance);
    }
    const auto deer = world().find_all_with_tag("Enemy");
    EXPECT_EQ(deer.size(), 6u) << "the spawner stops at its count";
    for (engine::GameObject* d : deer) {
        EXPECT_LT(d->transform().position().y, 1.f) << "dropped to the ground";
        EXPECT_GE(d->transform().local_scale().x, 5.f);
    }
    EXPECT_EQ(calls(), 6u) << "each deer calls once as it comes";
    EXPECT_LT(closest, 2.01f) << "the rock hid the hunter";
    EXPECT_GT(farthest_after, 6.4f) << "and the camera let out again once clear";

    input.touch_down(1, {300, 200});
    frames(1);
    input.touch_up(1, {300, 200});
    frames(1);
    EXPECT_EQ(text_of("Canvas/Counter/Count"), "{6}");
    EXPECT_EQ(object("Canvas/Coins").transform().child_count(), 1);
    EXPECT_FALSE(log.contains_part("error"));
}

} // namespace
