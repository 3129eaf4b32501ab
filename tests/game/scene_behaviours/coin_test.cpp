/*
 * Feeds scripted touches and mouse presses to a GenerateCoin on a canvas and checks the coin's
 * flight and the number in the counter. Each new press creates one coin under the shower's object,
 * adds one to the number between the label's braces and sends the coin to the counter. Input is
 * queued on the script and takes effect at the next world step, so presses and releases are
 * separated by steps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/resources.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_source.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"
#include "game/gameplay/generate_coin.hpp"
#include "game/widgets/actor.hpp"

using namespace engine;
using namespace game;

namespace {

constexpr double frame = 1.0 / 60.0;

struct Coins : ::testing::Test {
    MemoryLogSink log;
    World world;
    ScriptedInput script;
    GenerateCoin* shower = nullptr;
    GameObject* counter = nullptr;

    // Resources is shared by the whole process, so the template is added once for the suite. SetUp
    // hands the shower no template of its own; the coin comes from this entry.
    static void SetUpTestSuite() {
        Resources::get().add<ObjectTemplate>("coin", std::make_shared<CodeTemplate>("Coin", [](World& w, Transform* p) -> GameObject& {
            GameObject& o = w.create_object("Coin", p, true);
            static_cast<RectTransform&>(o.transform()).size_delta = {40, 40};
            return o;
        }));
    }
    void SetUp() override {
        world.system<Input>().add_source(script);
        GameObject& canvas = world.create_object("Canvas", nullptr, true);
        canvas.add_component<Canvas>();
        auto& full = static_cast<RectTransform&>(canvas.transform());
        full.anchor_min = {0, 0};
        full.anchor_max = {1, 1};
        full.size_delta = {0, 0};
        GameObject& area = world.create_object("Coins", &canvas.transform(), true);
        counter = &world.create_object("Counter", &canvas.transform(), true);
        counter->transform().set_local_position({500, 300, 0});
        auto& label = counter->add_component<Text>();
        // The count starts from the label's own text, braces included: 5 becomes 6 and then 7 as
        // presses arrive.
        label.set_text("{5}");
        shower = &area.add_component<GenerateCoin>();
        shower->Target = counter;
        shower->Score = &label;
    }
    std::string score() { return counter->get_component<Text>()->text(); }
    int coins() { return shower->transform().child_count(); }
};

TEST_F(Coins, ATapFliesACoinFromTheTouchToTheCounterAndCountsIt) {
    // Screen y grows upwards from the bottom and the canvas has its origin in the centre, so the
    // touch at (740, 310) corresponds to (100, -50).
    script.touch_down(1, {640 + 100, 360 - 50}); // 100 right of and 50 below the centre
    world.step(frame);
    EXPECT_EQ(score(), "{6}");
    ASSERT_EQ(coins(), 1);
    Transform& coin = shower->transform().child(0);
    EXPECT_NE(coin.game_object().get_component<Actor>(), nullptr);
    EXPECT_NEAR(glm::distance(coin.position(), glm::vec3(100, -50, 0)), 0.f, 2.f) << "starts under the finger";
    script.touch_up(1, {740, 310});
    for (int i = 0; i < 30; ++i) world.step(frame);
    const float halfway = glm::distance(coin.position(), glm::vec3(100, -50, 0));
    // The whole path is the root of 400² + 350², about 532 units, so after some half a second the
    // coin may have covered no more than about 106.
    EXPECT_LT(halfway, 0.2f * glm::distance(glm::vec3(500, 300, 0), glm::vec3(100, -50, 0)))
        << "the exponential ease-in starts slowly";
    // Together with the earlier steps this is a little over one second, by when the flight must
    // have ended.
    for (int i = 0; i < 35; ++i) world.step(frame);
    EXPECT_NEAR(glm::distance(coin.position(), glm::vec3(500, 300, 0)), 0.f, 1e-3f);
    EXPECT_EQ(&coin, &shower->transform().child(0)) << "the coin stays, under the shower";
}

TEST_F(Coins, HoldingTheButtonDoesNotRepeatAndEachPressCountsOnce) {
    script.mouse_down(0);
    for (int i = 0; i < 10; ++i) world.step(frame);
    EXPECT_EQ(score(), "{6}");
    // The release gets a step of its own; without it the next press could not be told from the
    // button still being held.
    script.mouse_up(0);
    world.step(frame);
    script.mouse_down(0);
    world.step(frame);
    script.mouse_up(0);
    world.step(frame);
    EXPECT_EQ(score(), "{7}");
    EXPECT_EQ(coins(), 2);
    EXPECT_EQ(shower->_score, 7);
}

} // namespace
