/*
 * Checks how WidgetManager builds, shows, covers, hides, pools and destroys widgets, and how
 * WidgetDatabase edits and sorts its entries. Database entries map ids to template paths in the
 * global resources; a push builds or reuses a widget from its template, and index 0 of m_stack is
 * the top. Tweens and destruction advance only as the world is stepped, so tests run a chosen time
 * between a push or pop and the check. A build counter and the counters in the probe widget tell a
 * reused widget from a new one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/data_asset.hpp"
#include "engine/content/resources.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/registration.hpp"
#include "game/widgets/widget_database.hpp"
#include "game/widgets/widget_manager.hpp"

using namespace engine;
using namespace game;

namespace {

constexpr double frame = 1.0 / 60.0;

// A widget that counts what the manager asks of it.
struct ProbeWidget : Widget {
    int inits = 0, updates = 0;
    void Init() override { ++inits; }
    void UpdateWidget() override { ++updates; }
};

// Shared by all tests and not reset between them, so a test saves the value first and compares the
// difference.
int built = 0; // instantiations of the test templates

// A widget template: a panel with a canvas group and, optionally, a tween record.
std::shared_ptr<const ObjectTemplate> panel(const std::string& name, bool with_tweens, Tweens tweens = {}) {
    // The tween record is captured by value and copied into each new component, so a test that
    // edits a widget's record leaves the template as it was.
    return std::make_shared<CodeTemplate>(name, [name, with_tweens, tweens](World& w, Transform* parent) -> GameObject& {
        ++built;
        World::ConstructionScope scope(w);
        GameObject& o = w.create_object(name, parent, true);
        o.add_component<CanvasGroup>();
        if (with_tweens) o.add_component<WidgetTween>().TweenData = tweens;
        o.add_component<ProbeWidget>();
        return o;
    });
}

// Builds a record whose scaling and movement can end at different times, which the hide tests
// depend on. Showing scales from 0 to 1 and moves y from -0.5 to 0.5; hiding scales back to 0 and
// moves on to y 1.5. With 0.2 s and 0.6 s, as in test/tweened, a wait of 0.7 s covers both.
Tweens scale_and_move(float scale_time, float move_time) {
    Tweens t;
    t.IsScale = true;
    // The order is time, end, start: the second value is the full scale reached, the third the
    // zero scale from which the showing begins.
    t.sScale = {scale_time, glm::vec3(1), glm::vec3(0)};
    t.eScale = glm::vec3(0);
    t.IsPosition = true;
    t.sPosition = {move_time, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    t.ePosition = {0.5f, 1.5f, 0};
    return t;
}

struct Widgets : ::testing::Test {
    // Declared before the world, so it is destroyed after it and can still take messages during
    // the world's teardown.
    MemoryLogSink log;
    World world;
    GameObject* canvas = nullptr;
    WidgetManager* manager = nullptr;

    static void SetUpTestSuite() {
        register_game_types(TypeRegistry::global());
        auto& res = Resources::get();
        res.add<ObjectTemplate>("test/plain", panel("Plain", false));
        res.add<ObjectTemplate>("test/empty_tweens", panel("EmptyTweens", true));
        res.add<ObjectTemplate>("test/tweened", panel("Tweened", true, scale_and_move(0.2f, 0.6f)));
        // Builds an object without any Widget component, for the push that must fail after its
        // template has been found.
        res.add<ObjectTemplate>("test/not_a_widget", std::make_shared<CodeTemplate>(
                                                         "NotAWidget", [](World& w, Transform* parent) -> GameObject& {
                                                             return w.create_object("NotAWidget", parent, true);
                                                         }));
    }

    void SetUp() override { make_scene(true); }

    // The canvas is created and tagged before the manager, which looks for the tag as it is
    // created. Assigning the database directly keeps the manager from loading the asset.
    void make_scene(bool tagged) {
        canvas = &world.create_object("Canvas", nullptr, true);
        canvas->add_component<Canvas>();
        if (tagged) canvas->set_tag("Parent");
        manager = &world.create_object("WidgetManager").add_component<WidgetManager>();
        manager->m_database = std::make_shared<WidgetDatabase>();
        auto& db = *manager->m_database;
        db.Add({WidgetName::MainMenu, "test/plain", false});
        // Index 1 in the database; the failing-push test removes this entry by that index, so the
        // order of the Add calls matters.
        db.Add({WidgetName::Setting, "test/tweened", false});
        db.Add({WidgetName::AudioSetting, "test/tweened", true});
        db.Add({WidgetName::GameSetting, "test/empty_tweens", false});
        db.Add({WidgetName::SaveSetting, "test/plain", true});
        db.Add({WidgetName::MiniGame, "test/not_a_widget", false});
    }

    // The cast holds because the templates here that carry a Widget carry a ProbeWidget. On an
    // empty stack at(0) throws.
    ProbeWidget& top() { return static_cast<ProbeWidget&>(*manager->m_stack.at(0)); }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame count, so a quotient just under a whole number
        // loses no frame: 0.7 s gives 42 steps and 0.15 s gives 9.
        for (int i = 0; i < int(seconds / frame + 0.5); ++i) world.step(frame);
    }
    // Needs a widget with a CanvasGroup, which panel() adds to each one it builds.
    static bool interactable(Widget& w) { return w.CanvasGroup()->interactable(); }
};

// --- push and pop flags ----------------------------------------------------------------------

struct FlagCase {
    // Becomes part of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    bool isPlayHideTween, lastActive, lastInteractive;
    // What is expected of the covered widget: its object right after the push, its object 0.7 s
    // later, and whether it can be clicked by then.
    bool old_visible_at_once, old_visible_after, old_interactable;
};

// Widgets already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
struct PushFlags : Widgets, ::testing::WithParamInterface<FlagCase> {};

TEST_P(PushFlags, TreatTheOldTopAsTheySayAndPopBringsItBackClickable) {
    const FlagCase& c = GetParam();
    // The stack is empty here, so the three flags about the old top have nothing to act on.
    manager->Push(WidgetName::Setting, false, false, false, false);
    // Lets the show tweens of 0.2 s and 0.6 s finish, so that what follows is due to the second
    // push alone.
    run(0.7);
    Widget& old = top();
    manager->Push(WidgetName::MainMenu, c.isPlayHideTween, c.lastActive, c.lastInteractive, false);
    EXPECT_EQ(old.game_object().active_self(), c.old_visible_at_once);
    // IsActive follows the flag at once, while the object may stay switched on until its hide
    // tweens end. In the case hidden_with_its_hide_tweens IsActive is false right after the push,
    // the object is still on, and 0.7 s later it is off.
    EXPECT_EQ(old.IsActive(), c.lastActive);
    run(0.7);
    EXPECT_EQ(old.game_object().active_self(), c.old_visible_after);
    EXPECT_EQ(interactable(old), c.old_interactable);
    EXPECT_EQ(manager->m_stack.size(), 2u);

    // Uncovering restores both visibility and clicks, whatever flags the widget was covered with.
    manager->Pop(false);
    EXPECT_TRUE(old.game_object().active_self());
    EXPECT_TRUE(old.IsActive());
    EXPECT_TRUE(interactable(old));
    EXPECT_EQ(&top(), &old);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PushFlags,
    ::testing::Values(FlagCase{"visible_not_clickable", false, true, false, true, true, false},
                      FlagCase{"visible_clickable", false, true, true, true, true, true},
                      FlagCase{"hidden_at_once", false, false, false, false, false, false},
                      FlagCase{"hidden_with_its_hide_tweens", true, false, false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Widgets, PushParentsTheWidgetUnderTheCanvasAsLastOrFirstChildAndShowsItWithItsTweens) {
    manager->Push(WidgetName::MainMenu, false, true, true, false);
    manager->Push(WidgetName::Setting, false, true, true, false);
    Widget& setting = top();
    EXPECT_EQ(setting.transform().parent(), &canvas->transform());
    // MainMenu was pushed first and holds index 0, so the last child has index 1.
    EXPECT_EQ(setting.transform().sibling_index(), 1);
    EXPECT_EQ(setting.Id(), WidgetName::Setting);
    EXPECT_FALSE(setting.IsPoolOnLoad());
    EXPECT_EQ(static_cast<ProbeWidget&>(setting).inits, 1);
    // Checked before any world step: the push itself puts the widget at the start of its showing.
    EXPECT_EQ(setting.transform().local_scale(), glm::vec3(0)) << "the show scaling starts from sScale.From";
    run(0.7);
    EXPECT_NEAR(setting.transform().local_scale().x, 1.f, 1e-5f);
    // The fifth argument is true here, which places the new widget before its siblings instead of
    // after them.
    manager->Push(WidgetName::SaveSetting, false, true, true, true);
    EXPECT_EQ(top().transform().sibling_index(), 0);
}

// --- pooling -----------------------------------------------------------------------------

TEST_F(Widgets, APooledKindIsMadeOnceAndReusedAnOtherIsMadeAfreshAndDestroyed) {
    struct Case {
        WidgetName id;
        bool pooled;
    };
    // Each kind is pushed, popped and pushed again. SaveSetting is built once and has Init called
    // twice on the same widget; MainMenu is built twice, and its second widget has seen one Init.
    for (const Case c : {Case{WidgetName::SaveSetting, true}, Case{WidgetName::MainMenu, false}}) {
        const int before = built;
        manager->Push(c.id, false, true, true, false);
        Ref<Widget> first = &top();
        manager->Pop(false);
        // Runs the pending destruction; without this step the Ref to the MainMenu widget would
        // still be set.
        world.step(frame);
        EXPECT_EQ(bool(first), c.pooled) << "kept hidden, or destroyed at once (no tween record)";
        if (c.pooled) {
            EXPECT_FALSE(first->game_object().active_self());
        }
        manager->Push(c.id, false, true, true, false);
        EXPECT_EQ(&top() == first.get(), c.pooled);
        EXPECT_EQ(built - before, c.pooled ? 1 : 2);
        EXPECT_EQ(static_cast<ProbeWidget&>(top()).inits, c.pooled ? 2 : 1) << "Init before every showing";
        // Empties the stack again, so that the next kind starts without a widget below it.
        manager->Pop(false);
        world.step(frame);
    }
}

// With P the pooled widget and M the one below, the stack goes from P P M to P M and then to M.
// The first pop shows P as the new top and then hides it as the old one, and since both entries
// are the same object it ends hidden. The second pop shows M and makes it clickable.
TEST_F(Widgets, APooledWidgetPushedTwiceStandsTwiceAndTwoPopsUncoverTheOneBelow) {
    manager->Push(WidgetName::MainMenu, false, true, true, false);
    Widget& below = top();
    manager->Push(WidgetName::SaveSetting, false, true, false, false);
    Widget& pooled = top();
    manager->Push(WidgetName::SaveSetting, false, true, false, false);
    ASSERT_EQ(manager->m_stack.size(), 3u);
    EXPECT_EQ(manager->m_stack[0].get(), &pooled);
    EXPECT_EQ(manager->m_stack[1].get(), &pooled);

    manager->Pop(true); // shows it as the second entry, then hides it as the top
    EXPECT_FALSE(pooled.game_object().active_self());
    EXPECT_EQ(manager->m_stack.size(), 2u);
    EXPECT_EQ(manager->m_stack[0].get(), &pooled) << "the remaining entry refers to a hidden widget";
    EXPECT_FALSE(interactable(below));

    manager->Pop(true);
    EXPECT_FALSE(pooled.game_object().active_self());
    EXPECT_TRUE(below.game_object().active_self());
    EXPECT_TRUE(interactable(below));
    EXPECT_EQ(manager->m_stack.size(), 1u);
}

// --- hide tweens and destruction ------------------------------------------------------------

TEST_F(Widgets, APoppedWidgetGoesWhenItsLastStartedHideTweenEnds) {
    manager->Push(WidgetName::Setting, false, true, true, false);
    run(0.7);
    Ref<Widget> w = &top();
    const glm::vec3 start = w->transform().position();
    manager->Pop(false);
    // The entry leaves the stack at the pop, though the widget lives on until its hiding ends.
    EXPECT_TRUE(manager->m_stack.empty());
    run(0.1);
    EXPECT_TRUE(w);
    EXPECT_NE(w->transform().position(), start) << "the hide movement runs";
    // Now 0.25 s after the pop: past the 0.2 s scaling, but well before the 0.6 s movement would
    // end.
    run(0.15); // the 0.2 s scaling, started after the movement, has ended
    EXPECT_FALSE(w) << "destroyed when the scaling ended, its movement cut short";
    EXPECT_TRUE(manager->m_pooledWidgets.empty());
}

// Shown again within its hide tweens (0.2 s scaling, 0.6 s movement): no hide tween that
// ends later switches it off or carries it on.
TEST_F(Widgets, AWidgetShownAgainWhileItHidesStaysShown) {
    for (bool pushed_again : {true, false}) { // pooled and pushed again, or uncovered without show tweens
        SCOPED_TRACE(pushed_again ? "pushed again" : "uncovered");
        manager->Push(WidgetName::AudioSetting, false, true, true, false);
        run(0.7);
        Widget& w = top();
        // The resting place after the showing, to which a widget pushed again must return.
        glm::vec3 stays_at = w.transform().position();
        if (pushed_again) {
            manager->Pop(false);
            run(0.1);
            // Comes 0.1 s into the hiding, while both the scaling and the movement are still under
            // way.
            manager->Push(WidgetName::AudioSetting, false, true, true, false);
        } else {
            manager->Push(WidgetName::SaveSetting, true, false, false, false);
            run(0.1);
            manager->Pop(false);
            // Uncovering plays no show tweens, so the widget must stay where the interrupted
            // movement left it, not at its old resting place.
            stays_at = w.transform().position();
        }
        ASSERT_EQ(&top(), &w);
        // Longer than the 0.6 s movement, so a hide tween left running would have ended by now and
        // shown its effect.
        run(1.0);
        EXPECT_TRUE(w.game_object().active_self());
        EXPECT_TRUE(w.IsActive());
        EXPECT_GT(w.transform().local_scale().x, 0.5f);
        EXPECT_LT(glm::distance(w.transform().position(), stays_at), 1e-3f);
        // Clears the stack and the pool, so the second round starts with a newly built widget.
        manager->UnWindStack();
        world.step(frame);
    }
}

TEST_F(Widgets, HideScalingEasesInWithABackSwingWhateverTheTweenTypeSays) {
    manager->Push(WidgetName::AudioSetting, false, true, true, false);
    Widget& w = top();
    manager->Pop(false);
    // The scaling ends after 0.2 s and switches the pooled widget off; the object itself is kept
    // for the next push.
    run(0.5);
    // Changed on the kept widget, so the next push of this id shows it with the linear ease.
    w.GetTweens()->TweenType = TweenEase::linear;
    manager->Push(WidgetName::AudioSetting, false, true, true, false); // pooled: the same widget
    ASSERT_EQ(&top(), &w);
    run(0.1);
    // Linear from 0 to 1 over 0.2 s gives 0.5 after 0.1 s. One frame changes the scale by about
    // 0.083, so the tolerance of 0.05 does not allow for a frame more or less.
    EXPECT_NEAR(w.transform().local_scale().x, 0.5f, 0.05f) << "the show scaling eases as TweenType says";
    run(0.6);
    manager->Pop(false);
    float largest = 0;
    // Six frames are 0.1 s, the first half of the scaling. A linear hide would only sink from 1
    // here, so a value above 1 shows that the hide ignores TweenType.
    for (int i = 0; i < 6; ++i) {
        world.step(frame);
        largest = std::max(largest, w.transform().local_scale().x);
    }
    EXPECT_GT(largest, 1.f) << "easeInBack first swings the scale past its start";
    run(0.7);
    EXPECT_FALSE(w.game_object().active_self());
    EXPECT_NEAR(w.transform().local_scale().x, 0.f, 1e-5f);
}

TEST_F(Widgets, WithoutEnabledTweensHideIsImmediateAndAPopDestroysAtOnce) {
    for (WidgetName id : {WidgetName::MainMenu, WidgetName::GameSetting}) { // no record; a record with nothing on
        manager->Push(id, false, true, true, false);
        Ref<Widget> w = &top();
        manager->Pop(false);
        // The widget may still be read through the Ref here: after the pop its object is only
        // marked, and the world step removes it.
        EXPECT_FALSE(w->game_object().active_self());
        EXPECT_TRUE(w->game_object().pending_destroy());
        world.step(frame);
        EXPECT_FALSE(w);
    }
}

TEST_F(Widgets, UnwindDestroysEveryMadeWidgetAndAPooledKindIsMadeAfreshAfterwards) {
    manager->Push(WidgetName::SaveSetting, false, true, true, false);
    manager->Push(WidgetName::MainMenu, false, true, true, false);
    // SaveSetting was pushed first, so it lies under MainMenu at index 1.
    Ref<Widget> pooled = manager->m_stack[1];
    // Has to empty the pool as well as the stack; a pool that still named the destroyed widget
    // would leave the later push nothing to show.
    manager->UnWindStack();
    world.step(frame);
    EXPECT_FALSE(pooled);
    EXPECT_TRUE(manager->m_stack.empty());
    EXPECT_TRUE(manager->m_pooledWidgets.empty());
    manager->Push(WidgetName::SaveSetting, false, true, true, false);
    EXPECT_TRUE(top().game_object().active_self());
}

TEST_F(Widgets, UpdateWidgetAsksTheTopmostOfThatKind) {
    manager->Push(WidgetName::SaveSetting, false, true, true, false);
    manager->Push(WidgetName::MainMenu, false, true, true, false);
    // SaveSetting is at index 1, so the search goes past the top, and the widget on top is not
    // updated.
    manager->UpdateWidget(WidgetName::SaveSetting);
    manager->UpdateWidget(WidgetName::AudioSetting); // none: nothing
    EXPECT_EQ(static_cast<ProbeWidget&>(*manager->m_stack[1]).updates, 1);
    EXPECT_EQ(top().updates, 0);
}

// --- failures ------------------------------------------------------------------------------

TEST_F(Widgets, EachMisuseWritesItsOneLine) {
    // The two forms of Pop report an empty stack with different texts, so each message is counted
    // on its own.
    manager->Pop(false);
    EXPECT_EQ(log.count("<color=red>There is no more Widget in stack:</color>"), 1);
    manager->Pop(WidgetName::Setting, false);
    EXPECT_EQ(log.count("<color=red>There is no more item in stack:</color>"), 1);

    manager->Push(WidgetName::MainMenu, false, true, true, false);
    manager->Push(WidgetName::SaveSetting, false, false, false, false);
    Widget& below = *manager->m_stack[1];
    EXPECT_FALSE(below.game_object().active_self());
    // The stack holds SaveSetting over MainMenu and no AudioSetting. The pop first shows the
    // second widget, then fails to find the id, and leaves both entries in place.
    manager->Pop(WidgetName::AudioSetting, false);
    EXPECT_EQ(log.count("<color=red>There is no Active Widget by this Id:</color> AudioSetting"), 1);
    EXPECT_TRUE(below.game_object().active_self()) << "the second widget was shown before the look-up";
    EXPECT_EQ(manager->m_stack.size(), 2u);
}

TEST_F(Widgets, ACanvasWithoutTheParentTagIsReportedWhenTheManagerIsCreated) {
    // Takes the tag from the one object that had it, so the next manager finds no parent.
    canvas->set_tag("Untagged");
    world.destroy(manager->game_object());
    // The old manager has to be gone before another is created, because both use the static
    // m_instance.
    world.step(frame);
    ASSERT_FALSE(WidgetManager::m_instance);
    auto& m = world.create_object("WidgetManager 2").add_component<WidgetManager>();
    EXPECT_EQ(log.count("<color=red>Create new tag Parent & assign it to Canvas(parent):</color>"), 1);
    EXPECT_FALSE(m.m_parent);
    EXPECT_EQ(&WidgetManager::Instance(), &m);
}

TEST_F(Widgets, APushThatCannotMakeItsWidgetSaysSoAndLeavesTheStackAlone) {
    manager->Push(WidgetName::MainMenu, false, true, true, false);
    Widget& only = top();
    manager->m_database->RemoveAt(1); // Setting
    // These flags would hide the old top and stop its clicks. It stays visible and clickable
    // because the push fails before it touches the stack.
    manager->Push(WidgetName::Setting, true, false, false, false);
    EXPECT_TRUE(log.contains("<color=red>No WidgetDatabase entry for this Id:</color> Setting"));
    // This id has an entry and a template; the push fails only once the built object turns out to
    // have no Widget.
    manager->Push(WidgetName::MiniGame, true, false, false, false);
    EXPECT_TRUE(log.contains("<color=red>The widget template carries no Widget:</color> test/not_a_widget"));
    EXPECT_EQ(manager->m_stack.size(), 1u);
    EXPECT_TRUE(only.game_object().active_self());
    EXPECT_TRUE(interactable(only));
}

TEST_F(Widgets, WhenTheCanvasGoesTheStackForgetsItsWidgetsAndFindsTheNextCanvas) {
    manager->Push(WidgetName::MainMenu, false, true, true, false);
    manager->Push(WidgetName::SaveSetting, false, true, true, false);
    // The widgets are children of the canvas and go with it, the pooled one included.
    world.destroy(*canvas);
    world.step(frame);
    GameObject& next = world.create_object("Canvas 2", nullptr, true);
    // This object has no Canvas component, so the tag alone makes it the new parent.
    next.set_tag("Parent");
    manager->Pop(false);
    EXPECT_TRUE(log.contains("<color=red>There is no more Widget in stack:</color>"));
    manager->Push(WidgetName::SaveSetting, false, true, true, false);
    EXPECT_EQ(top().transform().parent(), &next.transform());
    // One entry: the two dead ones were dropped and not left below the new widget.
    EXPECT_EQ(manager->m_stack.size(), 1u);
}

// --- the database ----------------------------------------------------------------------------

TEST(WidgetDatabaseTest, SortsByTheNamesOfTheKindsNotTheirNumbers) {
    WidgetDatabase db;
    for (WidgetName id : {WidgetName::MainMenu, WidgetName::Setting, WidgetName::AudioSetting, WidgetName::GameSetting,
                          WidgetName::SaveSetting, WidgetName::MiniGame})
        db.Add({id, "widgets/" + to_string(id), false});
    // AudioSetting was added third and has to come first, so the order of adding cannot pass for a
    // sorted one.
    db.SortAlphabeticallyAtoZ();
    std::vector<std::string> names;
    for (const WidgetData& d : db.GetDatabase()) names.push_back(to_string(d.Id));
    EXPECT_EQ(names, (std::vector<std::string>{"AudioSetting", "GameSetting", "MainMenu", "MiniGame", "SaveSetting",
                                               "Setting"}));
}

TEST(WidgetDatabaseTest, EditingOperations) {
    WidgetDatabase db;
    const WidgetData a{WidgetName::Setting, "a", false}, b{WidgetName::MiniGame, "b", true};
    db.Add(a);
    db.Add(b);
    db.Add(a);
    // Removes just the first equal entry: a, b, a becomes b, a. RemoveAt(1) then leaves b alone,
    // so index 3 is out of range.
    db.Remove(a);
    ASSERT_EQ(db.COUNT(), 2);
    EXPECT_EQ(db.GameUI(0), b);
    db.RemoveAt(1);
    EXPECT_EQ(db.COUNT(), 1);
    EXPECT_THROW(db.RemoveAt(3), std::out_of_range);
    EXPECT_THROW(db.GameUI(-1), std::out_of_range);
    db.Remove({WidgetName::MainMenu, "x", false}); // absent: nothing
    EXPECT_EQ(db.COUNT(), 1);
}

TEST_F(Widgets, TheManagerReadsTheDatabaseAssetByNameOnce) {
    // With no database set, the manager has to load the asset by name when Database() is called.
    manager->m_database.reset();
    // The asset stays in the global resources after this test; the others are unaffected because
    // make_scene gives their manager a database of its own.
    Resources::get().add<DataAsset>(
        "WidgetDatabase",
        std::make_shared<DataAsset>("WidgetDatabase", "WidgetDatabase",
                                    nlohmann::json{{"database", {{{"Id", 4}, {"perfabPath", "test/plain"}, {"PoolOnLoad", true}}}}}));
    ASSERT_EQ(manager->Database().COUNT(), 1);
    // The same address from both calls shows that the loaded database is kept and not read again.
    EXPECT_EQ(&manager->Database(), &manager->Database());
    manager->Push(WidgetName::SaveSetting, false, true, true, false);
    EXPECT_TRUE(top().IsPoolOnLoad());
}

} // namespace
