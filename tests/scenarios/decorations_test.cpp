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
    const std::string typed = text_of(briefing);
    EXPECT_FALSE(typed.empty());
    EXPECT_LT(typed.size(), 10u) << "it is being typed";
    EXPECT_FALSE(object(std::string(briefing) + "/OK").active_self());
    run(9);
    EXPECT_EQ(text_of(briefing), "Find the herd, steady your aim and bring every animal down before the time runs out.");
    EXPECT_TRUE(object(std::string(briefing) + "/OK").active_in_hierarchy());
    EXPECT_EQ(world().find_object("Canvas/GamePlay/FireHint"), nullptr) << "the hint removed itself";
    press(std::string(briefing) + "/OK");
    EXPECT_EQ(world().find_object(briefing), nullptr);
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
