/*
 * Tests how the world changes scenes: at once, at the end of a frame, or staged through an async
 * operation. The fixture registers three scenes built in code, each with a recorder on its root
 * object and two with a Keeper as well. The journal and object lookups then show what left, what
 * stayed and when.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/engine.hpp"
#include "tests/engine/core/recorder.hpp"

using namespace engine;
using test_support::Journal;
using test_support::Recorder;
using Events = std::vector<std::string>;

namespace {

constexpr double frame = 1.0 / 60.0;

// Keeps the first of its kind across loads and removes later copies, the way the game's
// state object does.
struct Keeper : Component {
    // Shared by all worlds in the process, so it lasts beyond a single test.
    static inline Ref<Keeper> instance;
    int value = 0;
    void on_created() override {
        if (!instance) {
            instance = this;
            keep_across_loads(game_object());
        } else if (instance.get() != this) {
            destroy(game_object());
        }
    }
};

struct Scenes : ::testing::Test {
    Journal journal; // outlives the world, whose teardown still reports
    World world;

    void SetUp() override {
        // Each test has to begin without a kept object from an earlier one.
        Keeper::instance = nullptr;
        // Name and flag are captured by value because the inner lambdas run long after SetUp has
        // returned. Every load calls the factory again and so builds a fresh scene.
        auto scene = [this](std::string name, bool with_keeper) {
            return SceneEntry{name, [this, name, with_keeper] {
                                  return std::make_unique<CodeScene>([this, name, with_keeper](World& w) {
                                      if (with_keeper) w.create_object("State").add_component<Keeper>();
                                      w.create_object(name + "-root").add_component<Recorder>(journal, name);
                                  });
                              }};
        };
        world.scenes().set_build_list({scene("start", true), scene("menu", true), scene("play", false)});
    }
};

TEST_F(Scenes, SwitchAtEndOfFrameKeepsKeptObjectsAndDropsDuplicates) {
    world.scenes().load_now(0);
    EXPECT_EQ(world.scenes().current_index(), 0);
    Keeper::instance->value = 42;
    Ref<Keeper> first = Keeper::instance;

    world.scenes().load("menu");
    EXPECT_EQ(world.scenes().current_index(), 0) << "switches at the end of the frame";
    journal.clear();
    world.step(frame);
    EXPECT_EQ(world.scenes().current_index(), 1);
    // The old scene still gets its whole frame before the switch. The new one is created and
    // enabled in that same step, but has no first_run yet.
    EXPECT_EQ(journal.events, (Events{"start:first_run", "start:frame", "start:disabled", "start:destroyed",
                                      "menu:created", "menu:enabled"}));
    // The menu's copy asks for its own destruction in on_created, during the switch that ends the
    // step before, so it is still around until here.
    world.step(frame); // the duplicate keeper goes at the end of this frame
    EXPECT_EQ(world.find_all<Keeper>().size(), 1u);
    EXPECT_EQ(Keeper::instance, first);
    EXPECT_EQ(first->value, 42);
    EXPECT_NE(world.find_object("menu-root"), nullptr);
    EXPECT_EQ(world.find_object("start-root"), nullptr);
}

TEST_F(Scenes, AsyncLoadReportsProgressThenSwitches) {
    world.scenes().load_now(0);
    // Without a thread: read at the end of the first frame, one frame at 0.9, switched at the
    // end of the third.
    AsyncOperation staged = world.scenes().load_async(1);
    world.step(frame);
    EXPECT_FLOAT_EQ(staged.progress(), 0.9f);
    world.step(frame);
    EXPECT_EQ(world.scenes().current_index(), 0);
    world.step(frame);
    EXPECT_TRUE(staged.is_done());
    EXPECT_EQ(world.scenes().current_index(), 1);

    world.scenes().set_threaded_loading(true);
    AsyncOperation op = world.scenes().load_async(2);
    // Progress stays at 0.9 or below until the switch is made, and only then reads 1.
    EXPECT_LE(op.progress(), 0.9f);
    std::vector<float> seen;
    // The limit keeps a load that never finishes from hanging the test.
    for (int i = 0; i < 5000 && !op.is_done(); ++i) {
        seen.push_back(op.progress());
        world.step(frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // give the reader a turn
    }
    ASSERT_TRUE(op.is_done());
    EXPECT_FALSE(op.failed());
    EXPECT_FLOAT_EQ(op.progress(), 1.f);
    for (float p : seen) EXPECT_LE(p, 0.9f);
    EXPECT_EQ(world.scenes().current_index(), 2);
    EXPECT_EQ(world.scenes().current_name(), "play");
}

TEST_F(Scenes, RoutineAwaitingAnAsyncLoadResumesBeforeItsSceneGoes) {
    // Results go out through pointers to the test's locals, as the loader itself is destroyed by
    // the load it waits for.
    struct Loader : Component {
        bool* finished = nullptr;
        int* scene_seen = nullptr;
        Routine run() {
            co_await world().scenes().load_async("play");
            *finished = true;
            *scene_seen = int(world().find_object("start-root") != nullptr);
        }
    };
    bool finished = false;
    // Stays -1 if the routine never gets past its wait; otherwise 1 when the old root was still
    // there and 0 when it was not.
    int old_scene_still_there = -1;
    world.scenes().load_now(0);
    auto& loader = world.create_object("loader").add_component<Loader>();
    loader.finished = &finished;
    loader.scene_seen = &old_scene_still_there;
    loader.start_routine(loader.run());
    for (int i = 0; i < 10 && !finished; ++i) world.step(frame);
    EXPECT_TRUE(finished);
    EXPECT_EQ(old_scene_still_there, 1);
    EXPECT_EQ(world.scenes().current_index(), 2);
    // The loader was not kept across loads, so it goes with the old scene.
    EXPECT_EQ(world.find_object("loader"), nullptr);
}

TEST_F(Scenes, UnknownSceneIsLoggedAndIgnored) {
    MemoryLogSink sink;
    world.scenes().load_now(0);
    world.scenes().load("nowhere");
    // The build list has three entries, so index 7 is out of range.
    world.scenes().load(7);
    AsyncOperation op = world.scenes().load_async("nowhere");
    world.step(frame);
    EXPECT_EQ(world.scenes().current_index(), 0);
    EXPECT_TRUE(op.failed());
    EXPECT_TRUE(sink.contains_part("Scene 'nowhere' cannot be loaded"));
    EXPECT_TRUE(sink.contains_part("Scene 7 cannot be loaded"));
}

} // namespace
