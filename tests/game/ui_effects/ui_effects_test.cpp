/*
 * Runs sprite animations, typewriter texts and tween behaviours in a small world stepped at 60
 * frames a second, and reads the resulting pictures, texts, positions and active flags. Where a
 * test sets fields, it mostly does so inside a construction scope, because the component reads
 * them when it comes to life as the scope closes. Waits end on whole frames and can come slightly
 * late, so timed checks are placed between the expected events and not right on them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/type_registry.hpp"
#include "engine/engine.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/registration.hpp"
#include "game/ui_effects/sprite_animation.hpp"
#include "game/ui_effects/tween_behaviours.hpp"
#include "game/ui_effects/typewriter.hpp"

using namespace engine;
using namespace game;

namespace {

constexpr double frame = 1.0 / 60.0;

// Each call makes a new object, so two sprites are equal only if they are the same pointer; the
// tests compare pictures by that identity and not by name.
std::shared_ptr<const Sprite> sprite(std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    return s;
}

// Receives completion messages by name.
struct DoneProbe : Component {
    int done = 0;
    void Done() { ++done; }
};

struct Effects : ::testing::Test {
    MemoryLogSink log;
    World world;

    // The registry is global and this runs once for each suite built on the fixture, so the probe
    // is added only if it is not there yet. The handler entry is what lets a message reach Done by
    // its name.
    static void SetUpTestSuite() {
        auto& r = TypeRegistry::global();
        register_game_types(r);
        if (!r.find("DoneProbe")) r.add<DoneProbe>("DoneProbe").handler("Done", &DoneProbe::Done);
    }
    void run(double seconds) {
        // Rounds to the nearest frame: 0.16 s is 9.6 frames and runs as 10.
        for (int i = 0; i < int(seconds / frame + 0.5); ++i) world.step(frame);
    }
};

// --- sprite animation -----------------------------------------------------------------------

struct SpriteCase {
    const char* name;
    SpriteAnimation::LoopType loop;
    int frames;
    std::vector<int> shown; // every picture the image shows over 3.8 s, starting with frame 0
};

struct SpriteSequences : Effects, ::testing::WithParamInterface<SpriteCase> {};

// Steps 3.8 s and notes every change of picture with its game time. With 0.5 s per frame, changes
// are due at 0.5, 1.0 and so on up to 3.5 s, so an endless animation gives seven changes and a
// list of eight pictures. The eighth change would come at 4.0 s, well outside the run.
TEST_P(SpriteSequences, ShowsTheFramesInOrderEveryFrameDuration) {
    const SpriteCase& c = GetParam();
    std::vector<std::shared_ptr<const Sprite>> sprites;
    for (int i = 0; i < c.frames; ++i) sprites.push_back(sprite("f" + std::to_string(i)));
    GameObject& o = world.create_object("Anim", nullptr, true);
    auto& image = o.add_component<Image>();
    // The image already shows frame 0 before the animation starts, so setting that frame does not
    // count as a change.
    if (!sprites.empty()) image.set_sprite(sprites[0]);
    {
        World::ConstructionScope scope(world);
        auto& a = o.add_component<SpriteAnimation>();
        a.sprites = sprites;
        a.frameDuration = 0.5f;
        a.loopType = c.loop;
    }
    std::vector<int> shown;
    std::vector<double> at;
    // A picture that is not in the list gives -1, which then fails the comparison instead of going
    // unnoticed.
    auto index_of = [&](const std::shared_ptr<const Sprite>& s) {
        for (int i = 0; i < c.frames; ++i)
            if (sprites[i] == s) return i;
        return -1;
    };
    // The loop below records only changes, so the opening picture is entered by hand.
    if (c.frames > 0) shown.push_back(0);
    for (int f = 0; f < int(3.8 / frame); ++f) {
        auto before = image.sprite();
        world.step(frame);
        if (image.sprite() != before) {
            shown.push_back(index_of(image.sprite()));
            at.push_back(world.time().time());
        }
    }
    EXPECT_EQ(shown, c.shown);
    for (std::size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(at[i], 0.5 * double(i + 1), 2.5 * frame) << "change " << i;
}

// Loop mode shows frame 0 only once and then goes round frames 1 and 2, while ping-pong turns back
// at both ends and does return to frame 0. The short lists check that a looping mode with nothing
// to step through comes to an end instead of holding up the world's step.
INSTANTIATE_TEST_SUITE_P(
    Modes, SpriteSequences,
    ::testing::Values(SpriteCase{"none_empty", SpriteAnimation::LoopType::none, 0, {}},
                      SpriteCase{"none_one", SpriteAnimation::LoopType::none, 1, {0}},
                      SpriteCase{"none_three", SpriteAnimation::LoopType::none, 3, {0, 1, 2}},
                      SpriteCase{"loop_three", SpriteAnimation::LoopType::loop, 3, {0, 1, 2, 1, 2, 1, 2, 1}},
                      SpriteCase{"pingPong_three", SpriteAnimation::LoopType::pingPong, 3, {0, 1, 2, 1, 0, 1, 2, 1}},
                      SpriteCase{"loop_one_does_not_spin", SpriteAnimation::LoopType::loop, 1, {0}},
                      SpriteCase{"pingPong_none_does_not_spin", SpriteAnimation::LoopType::pingPong, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Effects, LoopingWithFewerThanTwoFramesSaysSoOnceAndEnds) {
    GameObject& o = world.create_object("Anim", nullptr, true);
    o.add_component<Image>();
    {
        World::ConstructionScope scope(world);
        auto& a = o.add_component<SpriteAnimation>();
        a.sprites = {sprite("only")};
        a.loopType = SpriteAnimation::LoopType::loop;
    }
    // A full second gives a repeated message time to appear, so the count of one also proves that
    // the animation ended.
    run(1);
    EXPECT_EQ(log.count("SpriteAnimation on Anim: loop and pingPong need at least two sprites; playing it once"), 1);
}

TEST_F(Effects, AutomaticDestroyRemovesTheIdleComponentButKeepsTheObjectAndItsFrame) {
    GameObject& o = world.create_object("Anim", nullptr, true);
    auto& image = o.add_component<Image>();
    auto first = sprite("first");
    image.set_sprite(first);
    // The Ref turns false once the component is gone, so it can still be asked after the
    // destruction, when a plain pointer could not.
    Ref<SpriteAnimation> anim;
    {
        World::ConstructionScope scope(world);
        auto& a = o.add_component<SpriteAnimation>();
        a.sprites = {first, sprite("second")};
        a.frameDuration = 0.5f;
        // The animation is never started, so only the destruction timer is at work here.
        a.isStartOnAwake = false;
        a.automaticDestroy = true;
        a.destructionDelay = 2;
        anim = &a;
    }
    // The checks at 1.9 s and 2.1 s lie on either side of the 2 s delay.
    run(1.9);
    EXPECT_TRUE(anim);
    run(0.2);
    EXPECT_FALSE(anim);
    EXPECT_EQ(image.sprite(), first);
}

// --- typewriter texts -------------------------------------------------------------------------

struct Typing : Effects {
    GameObject* label = nullptr;
    GameObject* button = nullptr;

    // The typewriter comes to life (and is first enabled) once `setup` has set its fields.
    template <class T>
    T& typewriter(const std::string& words, const std::function<void(T&)>& setup = {}) {
        // The scope stays open until the function returns and closes just before the caller goes
        // on, so the first character is already on the label when the caller looks.
        World::ConstructionScope scope(world);
        label = &world.create_object("Label", nullptr, true);
        label->add_component<Text>().set_text(words);
        button = &world.create_object("Start", nullptr, true);
        // Starts hidden, so if the button becomes active it was the typewriter that showed it.
        button->set_active(false);
        T& t = label->add_component<T>();
        // An empty std::function tests false, so callers with no fields to set can leave the
        // argument out.
        if (setup) setup(t);
        return t;
    }
    std::string shown() { return label->get_component<Text>()->text(); }
};

struct TypingCase {
    const char* name;
    std::string words;
    double time_scale;
    // The label after the enabling frame, after 0.1 s, after 0.5 s; whether the button shows then.
    std::string at_start, at_01, at_05;
    bool button_at_05;
};

struct TypingTimings : Typing, ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTimings, TypesOneCharacterEvery007Seconds) {
    const TypingCase& c = GetParam();
    // Set before the typewriter exists, so that its very first wait already runs at this scale.
    world.time().set_time_scale(c.time_scale);
    typewriter<TextWritingScript>(c.words, [&](TextWritingScript& t) { t.StartButton = button; });
    EXPECT_EQ(shown(), c.at_start);
    run(0.1);
    EXPECT_EQ(shown(), c.at_01);
    run(0.4);
    EXPECT_EQ(shown(), c.at_05);
    EXPECT_EQ(button->active_self(), c.button_at_05);
}

// For abc the first letter is there on enabling, the second follows after 0.07 s and so shows at
// 0.1 s, and the third is there well before 0.5 s. At time scale 0 the waits never end, so the
// text stays at its first letter and the button stays hidden. The accented word has five bytes but
// three characters, and each step must add a whole character, never half of one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypingTimings,
    ::testing::Values(TypingCase{"three_letters", "abc", 1, "a", "ab", "abc", true},
                      TypingCase{"empty_label_completes_at_once", "", 1, "", "", "", true},
                      TypingCase{"time_scale_0_holds_the_first", "abc", 0, "a", "a", "a", false},
                      TypingCase{"whole_utf8_characters", "\xc3\xa9t\xc3\xa9", 1, "\xc3\xa9", "\xc3\xa9t",
                                 "\xc3\xa9t\xc3\xa9", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Typing, EmptyLabelShowsTheButtonOnTheEnablingFrame) {
    typewriter<TextWritingScript>("", [&](TextWritingScript& t) { t.StartButton = button; });
    EXPECT_TRUE(button->active_self()) << "before any frame ran";
}

TEST_F(Typing, DeactivatingHalfwayTypesOnlyTheShownHalfNextTime) {
    typewriter<TextWritingScript>("abcdef", [&](TextWritingScript& t) { t.StartButton = button; });
    run(0.16); // a, b, c
    EXPECT_EQ(shown(), "abc");
    label->set_active(false);
    EXPECT_FALSE(button->active_self());
    // Enabling takes the text now on the label as the words to type. The label was left at abc, so
    // the second run ends there and shows the button, and def is never typed.
    label->set_active(true);
    EXPECT_EQ(shown(), "a");
    run(1);
    EXPECT_EQ(shown(), "abc");
    EXPECT_TRUE(button->active_self());
    label->set_active(false);
    EXPECT_FALSE(button->active_self()) << "disabling hides the button again";
}

// The two objects start in opposite states, so both halves of the swap can be seen. At 0.3 s the
// nine characters are still being typed and nothing has changed; by 0.8 s the text is complete and
// the swap is done.
TEST_F(Typing, LevelCompleteTextSwapsInsForMainScreen) {
    GameObject& ins = world.create_object("Ins");
    GameObject& main = world.create_object("MainScreen");
    main.set_active(false);
    typewriter<writeTextOnLevelCOmplete>("Well done", [&](writeTextOnLevelCOmplete& t) {
        t.Ins = &ins;
        t.MainScreen = &main;
    });
    run(0.3);
    EXPECT_TRUE(ins.active_self());
    EXPECT_FALSE(main.active_self());
    run(0.5);
    EXPECT_EQ(shown(), "Well done");
    EXPECT_FALSE(ins.active_self());
    EXPECT_TRUE(main.active_self());
}

TEST_F(Typing, SelfClosingTextDeactivatesItsObjectWhenDone) {
    typewriter<WtireTextScript>("hi");
    run(0.1);
    EXPECT_TRUE(label->active_self());
    // The object closes itself between 0.1 s and 0.2 s. Its text can still be read afterwards,
    // because deactivating the label does not clear it.
    run(0.1);
    EXPECT_FALSE(label->active_self());
    EXPECT_EQ(shown(), "hi");
}

struct AutoTyping : Typing {
    AutoType* auto_type = nullptr;
    // AutoType sits on an object of its own and reaches the label through Typer, so switching the
    // label off does not disable the component that types.
    void make(const std::string& words, bool autoplay = true) {
        World::ConstructionScope scope(world);
        label = &world.create_object("Typer", nullptr, true);
        auto& text = label->add_component<Text>();
        text.set_text(words);
        auto_type = &world.create_object("AutoType").add_component<AutoType>();
        auto_type->Typer = &text;
        auto_type->AutoPlay = autoplay;
        auto_type->letterPause = 0.1f;
    }
};

TEST_F(AutoTyping, BlinksTheCursorForOnePointEightSecondsThenTypesAndStartsOver) {
    make("Hey");
    world.step(frame); // first run
    EXPECT_EQ(shown(), "_");
    // (game time, label): the cursor blinks every 0.2 s until 1.8 s after the first run, then
    // one letter per frame plus 0.1 s, then 5 s of rest and the cursor again.
    const std::vector<std::pair<double, std::string>> expected = {
        {0.1, "_"}, {0.3, ""}, {0.5, "_"}, {0.7, ""}, {1.5, ""}, {1.7, "_"}, {1.9, "H"},
        {2.0, "He"}, {2.15, "Hey"}, {7.1, "Hey"}, {7.3, "_"},
    };
    // Each text is read on the first frame at or after its time. The times keep clear of the
    // expected changes, so the small delays that add up over the waits do not alter the result.
    for (const auto& [when, text] : expected) {
        while (world.time().time() < when) world.step(frame);
        EXPECT_EQ(shown(), text) << "at " << when;
    }
}

// With no letters to type, the 1.8 s of blinking leads straight into the 5 s rest, so a cycle
// lasts about 6.8 s. Counted from the first run near 0.02 s, the cursor returns at about 6.82 s.
TEST_F(AutoTyping, EmptyMessageBlinksWaitsAndRepeats) {
    make("");
    world.step(frame);
    run(1.9);
    EXPECT_EQ(shown(), "");
    run(4.8); // 6.72 s
    EXPECT_EQ(shown(), "");
    run(0.2); // the cursor is back at 6.82 s
    EXPECT_EQ(shown(), "_") << "a new cycle after the 5 s wait";
}

// The first cursor is written without a wait, but the blinking waits in scaled game time, so at
// scale 0 the label never gets past it.
TEST_F(AutoTyping, TimeScaleZeroStopsOnTheFirstCursor) {
    make("Hey");
    world.time().set_time_scale(0);
    run(3);
    EXPECT_EQ(shown(), "_");
}

TEST_F(AutoTyping, RestartingMixesTwoCyclesUntilStopTypingEndsBoth) {
    // Ten letters at a frame plus 0.1 s each take more than a second, so the first cycle is still
    // typing when the second one starts.
    make("abcdefghij");
    world.step(frame);
    run(2.05); // typing has begun: "ab" or so
    const std::string before = shown();
    EXPECT_FALSE(before.empty());
    EXPECT_NE(before.front(), '_');
    auto_type->StartTyping();
    EXPECT_EQ(shown(), "_") << "the new cycle starts with the cursor";
    // The old cycle appends its letters to whatever the new one wrote.
    bool mixed = false;
    for (int i = 0; i < 60; ++i) {
        world.step(frame);
        const std::string now = shown();
        // A single cycle only ever shows nothing, the cursor or a beginning of the message. Any
        // other text, such as a cursor followed by letters, can only come from two cycles writing
        // to the same label.
        if (now != "" && now != "_" && std::string("abcdefghij").rfind(now, 0) != 0) mixed = true;
    }
    EXPECT_TRUE(mixed);
    auto_type->StopTyping();
    EXPECT_FALSE(label->active_self());
    const std::string stopped = shown();
    // StopTyping hides the label, so it is shown again and watched for 3 s; a routine that was
    // still alive would change the text in that time.
    label->set_active(true);
    run(3);
    EXPECT_EQ(shown(), stopped) << "both routines ended";
}

// Even with AutoPlay off, the first run stores the label's text as the message and clears the
// label. Text set on the label later is overwritten and not picked up, so typing still gives Hey.
TEST_F(AutoTyping, MessageIsCapturedOnceWhenItFirstRuns) {
    make("Hey", false);
    world.step(frame);
    EXPECT_EQ(auto_type->message, "Hey");
    EXPECT_EQ(shown(), "");
    label->get_component<Text>()->set_text("changed");
    auto_type->StartTyping();
    // Covers 1.8 s of blinking and three letters at about 0.12 s each, and ends long before the 5
    // s rest is over.
    run(2.3);
    EXPECT_EQ(shown(), "Hey");
}

// --- tween behaviours ----------------------------------------------------------------------

TEST_F(Effects, BasicTweenDefaultsMoveTheObjectToTheWorldOrigin) {
    GameObject& parent = world.create_object("Parent");
    parent.transform().set_position({10, 0, 0});
    GameObject& o = world.create_object("Moved", &parent.transform());
    // Together with the parent this puts the object at 15, 5, 5 in the world. A move to zero in
    // local space would end at 10, 0, 0, so reaching the origin shows that the default works in
    // world space.
    o.transform().set_local_position({5, 5, 5});
    o.add_component<BasicTween>();
    world.step(frame);
    EXPECT_NEAR(glm::length(o.transform().position()), 0.f, 1e-4f);
    run(0.6);
    EXPECT_NEAR(glm::length(o.transform().position()), 0.f, 1e-4f);
}

TEST_F(Effects, ColorTweenDefaultsTurnTheImageWhiteOnTheFirstStep) {
    GameObject& o = world.create_object("Image", nullptr, true);
    auto& image = o.add_component<Image>();
    // A colour unlike white in every respect but red, so that a step that left green, blue or
    // alpha alone would be noticed.
    image.set_color({1, 0, 0, 0.5f});
    o.add_component<ColorTweenUI>();
    world.step(frame);
    EXPECT_EQ(image.color(), Color::white());
}

TEST_F(Effects, BasicTweenUiLocalTranslateDropsTheZValues) {
    GameObject& o = world.create_object("Panel", nullptr, true);
    // The object's own z of 3 differs from the 7 and 9 in the tween's values, so a z taken from
    // either would show.
    o.transform().set_local_position({0, 0, 3});
    {
        World::ConstructionScope scope(world);
        auto& t = o.add_component<BasicTweenUI>();
        t.isLocal = true;
        t.fromValue = {0, 0, 7};
        t.toValue = {100, 50, 9};
        t.tweeningTime = 0.5f;
    }
    run(0.6);
    auto& rect = static_cast<RectTransform&>(o.transform());
    EXPECT_EQ(rect.anchored_position(), glm::vec2(100, 50));
    EXPECT_EQ(o.transform().local_position().z, 3.f);
}

// The 1 s of destructionTime counts from the start of the tween at 0.5 s, not from the creation of
// the component. The tween must therefore still be there at 1.45 s and be gone at 1.65 s; counted
// from creation it would have vanished at 1.0 s.
TEST_F(Effects, BasicTweenUiWaitsItsDelayAndRemovesItsTweenDestructionTimeAfterItStarts) {
    GameObject& o = world.create_object("Pulse", nullptr, true);
    BasicTweenUI* t = nullptr;
    {
        World::ConstructionScope scope(world);
        t = &o.add_component<BasicTweenUI>();
        t->tweenType = BasicTweenUI::TWEEN_TYPE::SCALE;
        t->fromValue = {1, 1, 1};
        t->toValue = {2, 2, 2};
        t->loopType = TweenLoop::pingPong;
        t->delay = 0.5f;
        t->destroyAutomatically = true;
        t->destructionTime = 1;
    }
    run(0.45);
    EXPECT_FALSE(t->tweenBehaviour);
    EXPECT_EQ(o.transform().local_scale(), glm::vec3(1));
    run(0.2);
    EXPECT_TRUE(t->tweenBehaviour);
    EXPECT_GT(o.transform().local_scale().x, 1.f);
    run(0.8);
    EXPECT_TRUE(t->tweenBehaviour) << "1.45 s: still within its second of play";
    run(0.2);
    EXPECT_FALSE(t->tweenBehaviour);
}

// Without startOnAwake the destruction timer runs from enabling and does not wait for a tween. One
// started by hand at 0.5 s is removed by 1.1 s, after at most 0.6 s of play, and the round without
// a tween must get through the same moment with nothing to remove.
TEST_F(Effects, AutomaticallyDestroyFindsOnlyATweenStartedInBetween) {
    for (bool start_in_between : {false, true}) {
        GameObject& o = world.create_object("Late");
        BasicTween* t = nullptr;
        {
            World::ConstructionScope scope(world);
            t = &o.add_component<BasicTween>();
            t->startOnAwake = false;
            t->destroyAutomatically = true;
            t->destructionTime = 1;
            t->loopType = TweenLoop::loop;
            t->toValue = {1, 0, 0};
        }
        run(0.5);
        EXPECT_FALSE(t->tweenBehaviour);
        if (start_in_between) t->StartTween();
        EXPECT_EQ(bool(t->tweenBehaviour), start_in_between);
        run(0.6);
        EXPECT_FALSE(t->tweenBehaviour) << "removed after destructionTime, or never there";
        world.destroy(o);
        world.step(frame);
    }
}

// Two probes share one target, so the message has to reach both and not just the first. A name
// without a handler, an empty name and a missing target must each pass without a call.
TEST_F(Effects, CompletionSendsTheMessageToEveryComponentOfTheTargetThatHasIt) {
    GameObject& target = world.create_object("Target");
    auto& a = target.add_component<DoneProbe>();
    auto& b = target.add_component<DoneProbe>();
    struct Setup {
        std::string message;
        bool target;
        int expected;
    };
    for (const Setup& s : {Setup{"Done", true, 1}, Setup{"Missing", true, 0}, Setup{"", true, 0}, Setup{"Done", false, 0}}) {
        // The probes live through all four rounds, so their counts are cleared before each.
        a.done = b.done = 0;
        GameObject& o = world.create_object("Tweened");
        {
            World::ConstructionScope scope(world);
            auto& t = o.add_component<ColorTweenUI>();
            t.callBackMessageName = s.message;
            if (s.target) t.callBackTargetObject = &target;
            t.tweeningTime = 0.2f;
        }
        run(0.3);
        EXPECT_EQ(a.done, s.expected) << s.message;
        EXPECT_EQ(b.done, s.expected) << s.message;
        world.destroy(o);
    }
}

} // namespace
