// The UI effects and scene behaviours placed on the gameplay scene: the typed briefing and its
// OK, the blinking fire hint that goes by itself, the camera shake on a shot, the deer's calls
// and the typed verdict of the game-over screen.

#include "tests/scenarios/game_fixture.hpp"

#include "engine/render/camera.hpp"
#include "game/core/game_status.hpp"

namespace {

using scenario::Game;

constexpr const char* briefing = "Canvas/GamePlay/Briefing";

struct Decorations : Game {
    std::size_t calls() {
        auto* r = world().system<engine::AudioSystem>().recorder();
        return r->count("sounds/deer_call_1") + r->count("sounds/deer_call_2") + r->count("sounds/deer_call_3");
    }
};

TEST_F(Decorations, TheBriefingTypesItsOkRemovesItAndTheFireHintGoesAfterEightSeconds) {
    play_level(1);
    const std::string words = std::string(briefing) + "/Words";
    const std::string typed = text_of(words);
    EXPECT_FALSE(typed.empty());
    EXPECT_LT(typed.size(), 10u) << "it is being typed";
    EXPECT_FALSE(object(std::string(briefing) + "/OK").active_self());
    run(3);
    EXPECT_EQ(text_of(words), "Find the herd and bring every animal down before the time runs out.");
    EXPECT_TRUE(object(std::string(briefing) + "/OK").active_in_hierarchy());
    press(std::string(briefing) + "/OK");
    EXPECT_EQ(world().find_object(briefing), nullptr);
    run(6);
    EXPECT_EQ(world().find_object("Canvas/GamePlay/FireHint"), nullptr) << "the hint removed itself";
}

// Once read, at the first shot, or when the map opens in its corner, the briefing steps aside
// without its OK; until then it stays.
TEST_F(Decorations, TheBriefingStepsAsideOnceReadAtTheFirstShotOrForTheMap) {
    struct Case {
        const char* what;
        const char* press; // a control pressed a second in, or none
        double gone_by;    // seconds from the level's start
    } cases[] = {{"read", nullptr, 2.1 + 6 + 0.2}, {"first shot", "Canvas/GamePlay/FireButton", 1.1},
                 {"map", "Canvas/GamePlay/MiniMap", 1.1}};
    for (const Case& c : cases) {
        start();
        play_level(1);
        run(1);
        ASSERT_NE(world().find_object(briefing), nullptr) << c.what;
        if (c.press) press(c.press);
        else {
            run(6.5);
            ASSERT_NE(world().find_object(briefing), nullptr) << c.what << ": not yet, though whole";
        }
        run(c.gone_by - (c.press ? 1.03 : 7.5));
        EXPECT_EQ(world().find_object(briefing), nullptr) << c.what;
    }
}

// A pause hides the overlay and its briefing; back in play the words go on from where they
// were, not typed afresh.
TEST_F(Decorations, APauseDoesNotTypeTheBriefingAgain) {
    play_level(1);
    run(1);
    const std::string words = std::string(briefing) + "/Words";
    const std::size_t before = text_of(words).size();
    ASSERT_GT(before, 10u);
    press("Canvas/GamePlay/PauseButton");
    run(0.6);
    press("Canvas/Pause/Resume");
    EXPECT_GE(text_of(words).size(), before);
    run(2);
    EXPECT_EQ(text_of(words), "Find the herd and bring every animal down before the time runs out.");
}

TEST_F(Decorations, AShotShakesTheCameraAndTheDeerCallAsTheirLevelStarts) {
    play_level(2); // a wolf and a deer
    EXPECT_EQ(calls(), 1u);
    run(1);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const glm::quat steady = cam->transform().local_rotation();
    engine::press(*object("Canvas/GamePlay/FireButton").get_component<engine::Button>());
    frames(3);
    EXPECT_GT(std::abs(glm::dot(cam->transform().local_rotation(), steady) - 1), 1e-7f) << "shaken";
    run(1);
    EXPECT_NEAR(std::abs(glm::dot(cam->transform().local_rotation(), steady)), 1.f, 1e-4f) << "and settled";
}

TEST_F(Decorations, TheGameOverVerdictTypesThenTheTitleGivesWayToATip) {
    play_level(1);
    timer().RemainingTime = 1;
    ASSERT_TRUE(run_until([&] { return current_screen() == game::SCREEN_NAME::GAME_OVER; }, 5));
    EXPECT_TRUE(object("Canvas/GameOver/Title").active_self());
    EXPECT_FALSE(object("Canvas/GameOver/Tip").active_self());
    run(4);
    EXPECT_EQ(text_of("Canvas/GameOver/Verdict"), "The herd slipped away this time.");
    EXPECT_FALSE(object("Canvas/GameOver/Title").active_self());
    EXPECT_TRUE(object("Canvas/GameOver/Tip").active_self());
}

} // namespace
