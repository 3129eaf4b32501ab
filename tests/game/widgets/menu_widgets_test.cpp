/*
 * Drives the menu widgets through a real World and WidgetManager: a test pushes a widget by
 * WidgetName, then presses its close button or calls Show and Hide itself, and checks the
 * manager's stack, the log and the object's state. The database rows tie a name to a template
 * path, and some pair a widget with another widget's name on purpose. The templates are registered
 * once for the suite, while the world, log and database are new for each test. Stack changes and
 * events are checked at once, but destruction and tweens need world.step, so those tests step
 * frames by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/resources.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/registration.hpp"
#include "game/widgets/menu_widgets.hpp"
#include "game/widgets/widget_manager.hpp"

using namespace engine;
using namespace game;

namespace {

// At this step 30 frames make 0.5 s and 9 frames make 0.15 s, which the tween test below counts
// on.
constexpr double frame = 1.0 / 60.0;

// A panel with a close button wired into the widget of type W.
template <class W>
std::shared_ptr<const ObjectTemplate> closable(const std::string& name) {
    // The lambda holds its own copy of name, because the template builds objects long after the
    // caller's string is gone.
    return std::make_shared<CodeTemplate>(name, [name](World& w, Transform* parent) -> GameObject& {
        World::ConstructionScope scope(w);
        GameObject& o = w.create_object(name, parent, true);
        o.add_component<CanvasGroup>();
        // Must stay the first child of the panel: close_of finds the button through child(0).
        GameObject& close = w.create_object("Close", &o.transform(), true);
        auto& button = close.add_component<Button>();
        o.add_component<W>().m_closeButton = &button;
        return o;
    });
}

// The log is declared before the world, so it is destroyed after it and still exists while the
// world is torn down.
struct MenuWidgets : ::testing::Test {
    MemoryLogSink log;
    World world;
    WidgetManager* manager = nullptr;

    static void SetUpTestSuite() {
        register_game_types(TypeRegistry::global());
        Resources::get().add<ObjectTemplate>("test/game_settings", closable<wGameSettings>("GameSettings"));
        Resources::get().add<ObjectTemplate>("test/pop_up", closable<wPopUp>("PopUp"));
        Resources::get().add<ObjectTemplate>("test/audio", closable<wAudioSettings>("Audio"));
    }
    void SetUp() override {
        GameObject& canvas = world.create_object("Canvas", nullptr, true);
        canvas.add_component<Canvas>();
        canvas.set_tag("Parent");
        manager = &world.create_object("WidgetManager").add_component<WidgetManager>();
        manager->m_database = std::make_shared<WidgetDatabase>();
        manager->m_database->Add({WidgetName::AudioSetting, "test/game_settings", false}); // pushed by another name
        // The last field marks a pooled widget: after its close the pop-up is only hidden, while
        // the settings panel above, with false, is gone after the next step.
        manager->m_database->Add({WidgetName::MiniGame, "test/pop_up", true});
        manager->m_database->Add({WidgetName::SaveSetting, "test/audio", false});
    }
    // Dereferences without a check, so it is only for widgets built by closable, not for the bare
    // one made by hand further down.
    Button& close_of(Widget& w) { return *w.transform().child(0).game_object().get_component<Button>(); }
};

TEST_F(MenuWidgets, GameSettingsClosesUnderWhateverNameItWasPushed) {
    manager->Push(WidgetName::AudioSetting, false, true, true, false);
    // A Ref instead of a plain reference, since it is tested after the widget has been destroyed
    // and must then read false.
    Ref<Widget> w = manager->m_stack.at(0);
    close_of(*w).on_click.invoke();
    EXPECT_TRUE(manager->m_stack.empty());
    EXPECT_FALSE(log.contains_part("There is no Active Widget"));
    world.step(frame);
    EXPECT_FALSE(w);
}

// The audio widget asks to close AudioSetting, but the stack holds it under SaveSetting, so
// nothing matches: the miss is logged and the widget stays.
TEST_F(MenuWidgets, AudioSettingsNamesItsKindAndSaysSoWhenPushedUnderAnother) {
    manager->Push(WidgetName::SaveSetting, false, true, true, false);
    close_of(*manager->m_stack.at(0)).on_click.invoke();
    EXPECT_TRUE(log.contains("<color=red>There is no Active Widget by this Id:</color> AudioSetting"));
    EXPECT_EQ(manager->m_stack.size(), 1u);
}

TEST_F(MenuWidgets, PopUpClosesWithThePlainPopAndResetRemovesItsListener) {
    manager->Push(WidgetName::MiniGame, false, true, true, false);
    auto& pop_up = static_cast<wPopUp&>(*manager->m_stack.at(0));
    Button& close = close_of(pop_up);
    EXPECT_EQ(close.on_click.listener_count(), 1u);
    close.on_click.invoke();
    EXPECT_TRUE(manager->m_stack.empty());
    EXPECT_FALSE(pop_up.game_object().active_self()) << "pooled: hidden, not destroyed";
    pop_up.Reset();
    EXPECT_EQ(close.on_click.listener_count(), 0u);
}

TEST_F(MenuWidgets, ShowAndHideRaiseTheirEventsAndAMissingCanvasGroupIsReported) {
    manager->Push(WidgetName::AudioSetting, false, true, true, false);
    Widget& w = *manager->m_stack.at(0);
    int shown = 0, hidden = 0;
    // Added after Push, so the show that Push itself causes is not counted.
    w.OnShow.add_listener([&] { ++shown; });
    w.OnHide.add_listener([&] { ++hidden; });
    w.Hide(true);
    w.Show(false);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(w.IsActive());

    // Built without closable, so it has neither a CanvasGroup nor a close button.
    GameObject& bare = world.create_object("Bare", nullptr, true);
    auto& plain = bare.add_component<wPopUp>();
    EXPECT_EQ(plain.CanvasGroup(), nullptr);
    EXPECT_TRUE(log.contains("<color=red>Attach a CanvasGroup to the widget's object:</color> Bare"));
    plain.Show(true); // skips the interactable flag without failing
    EXPECT_TRUE(plain.IsActive());
}

// Shown without tweens while its hide is under way, a widget stands where its show tweens end:
// full size, on the screen, turned as shown; the stopped hide does not switch it off later.
TEST_F(MenuWidgets, ShowWithoutTweensDuringAHidePutsItBackAtItsShowTargets) {
    manager->Push(WidgetName::SaveSetting, false, true, true, false);
    Widget& w = *manager->m_stack.at(0);
    Tweens tweens;
    tweens.IsPosition = tweens.IsScale = tweens.IsRotation = true;
    // In each s line the time comes first, then the value the show ends at; the e values below are
    // where the hide goes.
    tweens.sPosition = {0.3f, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    tweens.sScale = {0.3f, {1, 1, 1}, {0, 0, 0}};
    tweens.sRotation = {0.3f, {0, 0, 10}, {0, 0, 90}};
    tweens.ePosition = {0.5f, 1.5f, 0};
    tweens.eScale = {0, 0, 0};
    tweens.eRotation = {0, 0, -90};
    w.SetTweens(&tweens);
    w.Show(true);
    // 0.5 s is well past the 0.3 s show, so the values taken next are those at rest.
    for (int i = 0; i < 30; ++i) world.step(frame);
    const glm::vec3 at = w.transform().position(), size = w.transform().local_scale();
    const glm::quat turned = w.transform().rotation();
    w.Hide(true);
    for (int i = 0; i < 9; ++i) world.step(frame); // half way out
    ASSERT_GT(glm::distance(w.transform().local_scale(), size), 0.1f) << "it was shrinking";
    w.Show(false);
    // The hide had about 0.15 s left; had it not been stopped, it would have ended within these
    // 0.5 s and switched the object off.
    for (int i = 0; i < 30; ++i) world.step(frame); // past where the hide would have ended
    EXPECT_TRUE(w.game_object().active_self());
    EXPECT_TRUE(w.IsActive());
    EXPECT_LT(glm::distance(w.transform().position(), at), 1e-3f);
    EXPECT_LT(glm::distance(w.transform().local_scale(), size), 1e-5f);
    // A quaternion and its negative are the same rotation, hence the absolute value: 1 means
    // equal.
    EXPECT_NEAR(std::abs(glm::dot(w.transform().rotation(), turned)), 1.f, 1e-5f);
    // The tweens are a local of this test while the widget lives on in the world, so the pointer
    // is taken back before they go out of scope.
    w.SetTweens(nullptr);
}

} // namespace
