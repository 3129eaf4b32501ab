/*
 * Plays ten thousand tweens in one world and checks that, once warmed up, stepping them makes no
 * heap allocation on this thread. Half are endless; the other half restart themselves from their
 * own completion callback, so ending and starting tweens is measured too. The order matters: fill
 * the world, step until the pools have grown, and only then arm the counter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.hpp"
#include "engine/ui/canvas_group.hpp"
#include "tween/tween.hpp"
#include "tests/support/alloc_counter.hpp"

namespace {

struct Counts {
    float sink = 0;
    int restarts = 0;
};

// Starts a short tween whose completion starts the next one: tweens end and start every frame.
struct Restart {
    engine::GameObject* owner;
    engine::CanvasGroup* group;
    Counts* counts;
    int kind;
    void operator()() const {
        ++counts->restarts;
        start(owner, group, counts, kind);
    }
    static void start(engine::GameObject* owner, engine::CanvasGroup* group, Counts* counts, int kind) {
        // 0.05 to 0.25 seconds by kind, so the five kinds end on different frames.
        const double seconds = 0.05 + 0.05 * (kind % 5);
        Restart again{owner, group, counts, kind};
        switch (kind % 5) {
        case 0:
            tween::value(*owner, 0.f, 1.f, seconds, [counts](float v) { counts->sink += v; }).set_on_complete(again);
            break;
        case 1:
            tween::value(*owner, glm::vec3(0), glm::vec3(1), seconds, [counts](const glm::vec3& v) { counts->sink += v.x; })
                .set_ease(tween::EaseCurve::easeOutBounce)
                .set_on_complete(again);
            break;
        case 2:
            tween::scale(*owner, glm::vec3(1.2f), seconds).set_ping_pong(1).set_on_complete(again);
            break;
        case 3: // a step too large for the record, kept beside it
            tween::value(*owner, 0.f, 1.f, seconds, [counts, owner, weight = 0.5f](float v) {
                counts->sink += v * weight + float(owner != nullptr);
            }).set_on_complete(again);
            break;
        default:
            tween::alpha(*group, 0.5f, seconds).set_delay(0.02).set_on_start([counts] { counts->sink += 1; }).set_on_complete(again);
            break;
        }
    }
};

TEST(TweenAllocations, SteadyPlayOfTenThousandTweensAllocatesNothing) {
    engine::World world;
    Counts counts;
    std::vector<engine::GameObject*> owners;
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject& o = world.create_object("o", nullptr, true);
        o.add_component<engine::CanvasGroup>();
        owners.push_back(&o);
    }
    // Half of them run without end, half end and start again all the time.
    for (int i = 0; i < 10000; ++i) {
        // Each owner gets ten tweens. As 1000 is even, an owner's tweens are all endless or all
        // restarting, and the restarting ones share one kind: owner 1 gets i = 1, 1001, 2001, so i
        // / 2 = 0, 500, 1000, all kind 0 modulo 5.
        engine::GameObject* o = owners[std::size_t(i) % owners.size()];
        auto* group = o->get_component<engine::CanvasGroup>();
        if (i % 2 == 0) {
            tween::value(*o, 0.f, 1.f, 0.5 + 0.001 * i, [c = &counts](float v) { c->sink += v; }).set_ping_pong(-1);
        } else {
            Restart::start(o, group, &counts, i / 2);
        }
    }
    for (int i = 0; i < 60; ++i) world.step(1.0 / 60.0); // pools reach their working size

    const int restarts_before = counts.restarts;
    std::size_t allocations;
    {
        // The inner block disarms the counter before the assertions run, so nothing they allocate
        // is counted.
        test_support::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) world.step(1.0 / 60.0);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(counts.restarts - restarts_before, 10000); // tweens did end and start
    // Each completion starts exactly one successor, so the total stays at the 10000 begun with.
    EXPECT_EQ(world.system<tween::TweenSystem>().count(), 10000u);
}

} // namespace
