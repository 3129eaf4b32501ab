/*
 * Pins down the order in which the world calls component hooks, from creation through frames to
 * destruction, and when activation, destroy and exceptions take effect. Most tests attach
 * Recorders to objects, step the world by hand and compare the shared journal with an exact list
 * of "name:hook" strings, so an extra, missing or reordered call fails. Adding a component to an
 * active object or switching it on or off reports at once, while first_run, frame and a requested
 * destroy wait for a step. Several tests therefore step once and clear the journal before the part
 * they measure.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "tests/engine/core/recorder.hpp"

using namespace engine;
using test_support::Journal;
using test_support::Recorder;
using Events = std::vector<std::string>;

namespace {

constexpr double frame = 1.0 / 60.0;

struct LifeCycle : ::testing::Test {
    Journal journal; // outlives the world, whose teardown still reports
    World world;

    // Object and journal label share one name, so each entry tells which object it came from.
    // Outside a construction scope and under an active parent or none, created and enabled are
    // already in the journal when this returns.
    Recorder& make(const std::string& name, Transform* parent = nullptr) {
        return world.create_object(name, parent).add_component<Recorder>(journal, name);
    }
};

// The first two events come from add_component itself, before any step. first_run waits for the
// first step and comes once, ahead of that step's frame.
TEST_F(LifeCycle, ActiveObjectRunsCreatedEnabledThenFirstRunBeforeFrame) {
    make("a");
    EXPECT_EQ(journal.events, (Events{"a:created", "a:enabled"}));
    world.step(frame);
    world.step(frame);
    EXPECT_EQ(journal.events, (Events{"a:created", "a:enabled", "a:first_run", "a:frame", "a:frame"}));
}

TEST_F(LifeCycle, ObjectCreatedInactiveIsCreatedAtFirstActivation) {
    GameObject& o = world.create_object("a");
    // Switched off before the recorder is added, so neither adding it nor a whole step calls a
    // hook.
    o.set_active(false);
    o.add_component<Recorder>(journal, "a");
    world.step(frame);
    EXPECT_TRUE(journal.events.empty());
    o.set_active(true);
    world.step(frame);
    EXPECT_EQ(journal.events, (Events{"a:created", "a:enabled", "a:first_run", "a:frame"}));
}

TEST_F(LifeCycle, AComponentThatDisablesItselfInItsFirstRunGetsNoFrame) {
    struct SwitchesOff : Recorder {
        using Recorder::Recorder;
        void on_first_run() override {
            // The base hook runs first so that first_run is in the journal before disabled.
            Recorder::on_first_run();
            set_enabled(false);
        }
    };
    world.create_object("a").add_component<SwitchesOff>(journal, "a");
    world.step(frame);
    world.step(frame);
    // The component goes off between first_run and the frame call of the same step, so the enabled
    // state has to be looked at again before on_frame.
    EXPECT_EQ(journal.events, (Events{"a:created", "a:enabled", "a:first_run", "a:disabled"}));
}

TEST_F(LifeCycle, DisableAndEnableTable) {
    // Each row switches the same recorder off and on by another route: its object, itself or its
    // parent. All three must leave the same trace.
    struct Case {
        const char* name;
        void (*off)(Recorder&);
        void (*on)(Recorder&);
    };
    const Case cases[] = {
        {"object", [](Recorder& r) { r.game_object().set_active(false); },
         [](Recorder& r) { r.game_object().set_active(true); }},
        {"component", [](Recorder& r) { r.set_enabled(false); }, [](Recorder& r) { r.set_enabled(true); }},
        {"parent", [](Recorder& r) { r.transform().parent()->game_object().set_active(false); },
         [](Recorder& r) { r.transform().parent()->game_object().set_active(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        GameObject& parent = world.create_object("p");
        Recorder& r = make("r", &parent.transform());
        // This step uses up first_run and a first frame; after the clear only the effects of off
        // and on remain.
        world.step(frame);
        journal.clear();
        c.off(r);
        world.step(frame);
        c.on(r);
        world.step(frame);
        // No second created or first_run; no frame while off.
        EXPECT_EQ(journal.events, (Events{"r:disabled", "r:enabled", "r:frame"}));
        // Takes r along with the parent. Without the step that carries it out, r would still write
        // frames into the next row's journal.
        world.destroy(parent);
        world.step(frame);
    }
}

TEST_F(LifeCycle, DestroyRunsAtEndOfFrameAndSecondDestroyChangesNothing) {
    Recorder& a = make("a");
    world.step(frame);
    journal.clear();
    struct Killer : Component {
        Ref<GameObject> target;
        void on_frame() override {
            if (auto* t = target.get()) {
                destroy(*t);
                destroy(*t);
                // Still there for the rest of this frame.
                EXPECT_TRUE(target);
            }
        }
    };
    GameObject& k = world.create_object("k");
    k.add_component<Killer>().target = &a.game_object();
    Ref<Recorder> ref = &a;
    // The target still gets its frame in the step that destroys it, and disabled and destroyed
    // follow once each although destroy was called twice.
    world.step(frame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal.events, (Events{"a:frame", "a:disabled", "a:destroyed"}));
}

TEST_F(LifeCycle, DestroyWithDelayWaitsGameTime) {
    Recorder& a = make("a");
    // Keeps some ninety steps of frame entries out of the journal.
    a.record_frames = false;
    Ref<GameObject> obj = &a.game_object();
    world.destroy(a.game_object(), 0.5);
    world.time().set_time_scale(0);
    // Sixty steps are a full second of real time, twice the delay, yet at scale 0 they add nothing
    // to game time.
    for (int i = 0; i < 60; ++i) world.step(frame);
    EXPECT_TRUE(obj) << "frozen time must not count";
    world.time().set_time_scale(1);
    // 29 steps make 29/60 = 0.483 s, short of 0.5. The thirtieth reaches 30/60, and with one step
    // more the result does not hang on rounding in the sum.
    for (int i = 0; i < 29; ++i) world.step(frame);
    EXPECT_TRUE(obj);
    world.step(frame);
    world.step(frame);
    EXPECT_FALSE(obj);
    EXPECT_EQ(journal.events.back(), "a:destroyed");
}

TEST_F(LifeCycle, DestroyingParentTakesChildrenAndDisablesBeforeDestroying) {
    Recorder& p = make("p");
    make("c", &p.transform());
    world.step(frame);
    journal.clear();
    for (auto* r : world.find_all<Recorder>()) r->record_frames = false;
    world.destroy(p.game_object());
    world.step(frame);
    // Two passes over the subtree, parent first in both: everything is disabled before anything is
    // destroyed, so an on_disabled hook still finds the whole subtree in place.
    EXPECT_EQ(journal.events, (Events{"p:disabled", "c:disabled", "p:destroyed", "c:destroyed"}));
    EXPECT_TRUE(world.objects().empty());
}

TEST_F(LifeCycle, ExceptionInStepIsLoggedWithPathAndTypeAndFrameGoesOn) {
    struct Faulty : Component {
        void on_frame() override { throw std::runtime_error("boom"); }
    };
    // Must exist before the first step to catch the message logged there.
    MemoryLogSink sink;
    GameObject& parent = world.create_object("Level");
    world.create_object("Deer", &parent.transform()).add_component<Faulty>();
    // Its two frames in two steps show that a throw ends only the faulty hook's own call, not the
    // rest of the pass.
    Recorder& after = make("after");
    world.step(frame);
    world.step(frame);
    EXPECT_TRUE(sink.contains("Exception in on_frame of Faulty on Level/Deer: boom"));
    EXPECT_EQ(after.frames, 2);
}

TEST_F(LifeCycle, ComponentsWithoutFrameHookLeaveTheDispatchList) {
    struct Quiet : Component {};
    auto& q = world.create_object("q").add_component<Quiet>();
    Recorder& r = make("r");
    for (int i = 0; i < 3; ++i) world.step(frame);
    EXPECT_EQ(r.frames, 3);
    // Switching a component that has no on_frame must not disturb the others: the recorder goes
    // from 3 frames to 4 with one more step.
    q.set_enabled(false);
    q.set_enabled(true);
    world.step(frame);
    EXPECT_EQ(r.frames, 4);
}

TEST_F(LifeCycle, ConstructionScopeRunsHierarchyOrderDepthFirst) {
    {
        // Hooks are held back while the scope lives and run when it closes, which is why it has a
        // block of its own.
        World::ConstructionScope scope(world);
        GameObject& a = world.create_object("a");
        GameObject& b = world.create_object("b");
        // Made after b but reported before it: creation order would give a, b, a1, while the walk
        // gives a, a1, b.
        GameObject& a1 = world.create_object("a1", &a.transform());
        a.add_component<Recorder>(journal, "a");
        b.add_component<Recorder>(journal, "b");
        a1.add_component<Recorder>(journal, "a1");
        // Components on one object run in the order they were added, each getting created and
        // enabled before the next one starts.
        a1.add_component<Recorder>(journal, "a1'");
        EXPECT_TRUE(journal.events.empty());
    }
    EXPECT_EQ(journal.events, (Events{"a:created", "a:enabled", "a1:created", "a1:enabled", "a1':created",
                                      "a1':enabled", "b:created", "b:enabled"}));
}

TEST_F(LifeCycle, FindFirstSkipsInactiveAndTagsFindActiveOnly) {
    GameObject& hidden = world.create_object("hidden");
    hidden.add_component<Recorder>(journal, "hidden");
    hidden.set_tag("Enemy");
    hidden.set_active(false);
    Recorder& shown = make("shown");
    shown.game_object().set_tag("Enemy");
    EXPECT_EQ(world.find_first<Recorder>(), &shown);
    EXPECT_EQ(world.find_all<Recorder>().size(), 1u);
    // Passing true counts inactive objects too, so the hidden recorder joins the shown one.
    EXPECT_EQ(world.find_all<Recorder>(true).size(), 2u);
    EXPECT_EQ(world.find_with_tag("Enemy"), &shown.game_object());
    EXPECT_EQ(world.find_all_with_tag("Enemy").size(), 1u);
    EXPECT_EQ(world.find_with_tag("Nothing"), nullptr);
}

// Hooks that show or hide other objects while a subtree is being walked: the walk goes on with
// the rest of its own subtree, in hierarchy order, after the inner one.
TEST_F(LifeCycle, HooksThatShowOrHideOthersMidWalkKeepTheOrder) {
    struct Opener : Component {
        GameObject* on_enable = nullptr;  // shown when this is enabled
        GameObject* on_destroy = nullptr; // hidden when this is destroyed
        void on_enabled() override {
            if (on_enable) on_enable->set_active(true);
        }
        void on_destroyed() override {
            if (on_destroy) on_destroy->set_active(false);
        }
    };
    GameObject& panel = world.create_object("q");
    panel.add_component<Recorder>(journal, "q");
    make("q1", &panel.transform());
    // The panel was created while active, so showing it later gives enabled but no second created.
    panel.set_active(false);
    GameObject& page = world.create_object("p");
    page.set_active(false);
    page.add_component<Recorder>(journal, "p");
    Recorder& p1 = make("p1", &page.transform());
    // Added after p1's Recorder, so p1's own entry is written before the panel is shown or hidden.
    auto& opener = p1.game_object().add_component<Opener>();
    opener.on_enable = &panel;
    opener.on_destroy = &panel;
    make("p11", &p1.transform());
    make("p2", &page.transform());
    // The true is needed here, as both the panel and the page are inactive at this point.
    for (auto* r : world.find_all<Recorder>(true)) r->record_frames = false;
    journal.clear();

    page.set_active(true);
    // q and q1 land between p1 and p11: the inner walk finishes before the outer one moves on to
    // p1's child.
    EXPECT_EQ(journal.events, (Events{"p:created", "p:enabled", "p1:created", "p1:enabled", "q:enabled", "q1:enabled",
                                      "p11:created", "p11:enabled", "p2:created",
                                      "p2:enabled"}));
    world.step(frame);
    journal.clear();
    world.destroy(page);
    world.step(frame);
    EXPECT_EQ(journal.events, (Events{"p:disabled", "p1:disabled", "p11:disabled", "p2:disabled", "p:destroyed",
                                      "p1:destroyed", "q:disabled", "q1:disabled", "p11:destroyed", "p2:destroyed"}));
    EXPECT_EQ(world.objects().size(), 2u) << "the panel stays";
}

// The overlay pass walks the objects in creation order; what an on_gui makes joins it from the
// next frame.
TEST_F(LifeCycle, TheOverlayPassRunsInCreationOrderAndNewObjectsJoinNextFrame) {
    struct Painter : Component {
        Journal* journal = nullptr;
        std::string label;
        bool spawn = false;
        void on_gui() override {
            journal->events.push_back(label + ":gui");
            if (!spawn) return;
            // Cleared before the new object is made, so each painter spawns at most one.
            spawn = false;
            auto& p = world().create_object(label + "+").add_component<Painter>();
            // The new painter has no journal until this line, so its on_gui must not run from
            // within add_component.
            p.journal = journal;
            p.label = label + "+";
        }
    };
    for (const char* name : {"a", "b"}) {
        auto& p = world.create_object(name).add_component<Painter>();
        p.journal = &journal;
        p.label = name;
        p.spawn = std::string(name) == "a";
    }
    world.step(frame);
    EXPECT_TRUE(journal.events.empty()) << "no overlay pass until the window turns it on";
    world.set_overlay_enabled(true);
    world.step(frame);
    world.step(frame);
    // The first overlay step gives a and b; a+, made during it, appears only at the end of the
    // second.
    EXPECT_EQ(journal.events, (Events{"a:gui", "b:gui", "a:gui", "b:gui", "a+:gui"}));
}

} // namespace
