/*
 * Tests the registry through which content reaches C++ types by name: what may be registered,
 * fields set and read as JSON, handlers called with or without an argument, inheritance and
 * events. Most tests add a component to the fixture's holder object, act on it through the
 * registry, then look at the component or at the journal. The journal is one list shared by the
 * whole process and compared in full, so those tests rely on its being empty when they start.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/engine_types.hpp"
#include "tests/engine/content/content_fixture.hpp"

using namespace engine;
using test_support::ContentTest;
using test_types::journal;
using Lines = std::vector<std::string>;
using json = nlohmann::json;

namespace {

struct Registry : ContentTest {
    GameObject& holder = world.create_object("Holder");
};

TEST_F(Registry, NamesAndTypesAreRegisteredOnce) {
    struct Fresh : Component {
        int a = 0;
        void Go() {}
    };
    TypeRegistry reg;
    reg.add<Fresh>("Fresh").field("a", &Fresh::a).handler("Go", &Fresh::Go);
    // Gives the error's text, or "no error" when nothing is thrown. It catches only logic_error,
    // so another exception fails the test.
    auto message = [](auto f) {
        try {
            f();
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { reg.add<test_types::Other>("Fresh"); }), "TypeRegistry: a type named 'Fresh' is registered already");
    EXPECT_EQ(message([&] { reg.add<Fresh>("Again"); }), "TypeRegistry: Fresh is registered already, as 'Fresh'");
    // add refuses a type it already has, so the entry is fetched and made writable to let a second
    // builder try the same field and handler again.
    TypeInfo& info = const_cast<TypeInfo&>(*reg.find("Fresh"));
    TypeBuilder<Fresh> more(reg, info);
    EXPECT_EQ(message([&] { more.field("a", &Fresh::a); }), "TypeRegistry: Fresh already has a field named a");
    // The argument kind is in the message because handlers are told apart by it: the same name
    // taking an int would be a different handler.
    EXPECT_EQ(message([&] { more.handler("Go", &Fresh::Go); }), "TypeRegistry: Fresh already has a handler Go(no argument)");
    EXPECT_EQ(message([&] { register_engine_types(reg); register_engine_types(reg); }), "no error") << "engine types: safe twice";
    ASSERT_NE(reg.create("Fresh"), nullptr);
    EXPECT_EQ(reg.create("RectTransform"), nullptr) << "transforms come with their objects";
}

TEST_F(Registry, ConstAndArgumentHandlersAreInvokedByName) {
    struct Counter : Component {
        mutable int looked = 0;
        int added = 0;
        void Look() const { ++looked; }
        void Add(int n) { added += n; }
    };
    TypeRegistry reg;
    reg.add<Counter>("Counter").handler("Look", &Counter::Look).handler("Add", &Counter::Add);
    auto& c = holder.add_component<Counter>();
    EXPECT_TRUE(reg.invoke(c, "Look"));
    EXPECT_TRUE(reg.invoke(c, "Add", HandlerArg(5)));
    EXPECT_FALSE(reg.invoke(c, "Add")) << "the argument is part of the handler";
    EXPECT_EQ(reg.send_message(holder, "Look"), 1);
    // One call came by invoke and one by send_message; the refused Add leaves added at 5.
    EXPECT_EQ(c.looked, 2);
    EXPECT_EQ(c.added, 5);
}

TEST_F(Registry, FieldsSetAndGetByNameOnALiveComponent) {
    auto& e = holder.add_component<test_types::Everything>();
    // Must exist before the loop, as the references below are found by this name.
    world.create_object("Target");
    struct Case {
        const char* field;
        // Braces make a JSON object only when each element is a pair starting with a string: stats
        // becomes an object, words and levels become arrays. The fractions are ones a float holds
        // exactly; 0.1 would come back slightly changed and not compare equal.
        json value;
    } cases[] = {
        {"count", 5},
        {"speed", 2.5},
        {"flag", true},
        {"label", "text"},
        {"v3", {1.0, 2.0, 3.0}},
        {"tint", {0.5, 0.25, 1.0, 1.0}},
        {"mood", 3},
        {"words", {"x", "y"}},
        {"target", "Target"},
        {"levels", {"Target", nullptr}},
        {"picture", "ui/coin"},
        {"stats", {{"Count", 3}, {"Time", 1.0}, {"To", {0.0, 1.0, 0.0}}}},
    };
    for (const auto& c : cases) {
        registry.set_field(e, c.field, c.value, &resources);
        EXPECT_EQ(registry.get_field(e, c.field), c.value) << c.field;
    }
    // get_field gives back only the name, so this shows that the reference holds the object
    // itself.
    EXPECT_EQ(e.target.get(), world.find_object("Target"));
}

TEST_F(Registry, ABadValueNamesTheObjectAndTheField) {
    auto& e = holder.add_component<test_types::Everything>();
    auto problem = [&](const char* field, const json& v) {
        try {
            registry.set_field(e, field, v);
        } catch (const ContentError& err) {
            return err.problem().text();
        }
        return std::string();
    };
    EXPECT_EQ(problem("count", "seven"), "set_field: Holder: Everything.count: expected a whole number, found \"seven\"");
    EXPECT_EQ(problem("count", 2.5), "set_field: Holder: Everything.count: expected a whole number, found 2.5");
    // 30,000,000,000 is past the 32-bit maximum of 2,147,483,647. It prints with .0 because 3e10
    // is a floating-point number in JSON.
    EXPECT_EQ(problem("level", 3e10), "set_field: Holder: Everything.level: the number 30000000000.0 is outside -2147483648..2147483647");
    EXPECT_EQ(problem("ints", json({1, "x"})), "set_field: Holder: Everything.ints[1]: expected a whole number, found \"x\"");
    EXPECT_EQ(problem("stats", {{"Cont", 1}}), "set_field: Holder: Everything.stats.Cont: unknown field 'Cont' of Stats (did you mean 'Count'?)");
    EXPECT_EQ(problem("target", "Nowhere"), "set_field: Holder: Everything.target: reference 'Nowhere' resolves to nothing");
    // The object is found, but caption refers to a Text, which Holder lacks.
    EXPECT_EQ(problem("caption", "Holder"), "set_field: Holder: Everything.caption: 'Holder' has no Text (it has Everything)");
    EXPECT_EQ(problem("spede", 1), "set_field: Holder: Everything.spede: unknown field 'spede' of Everything (did you mean 'speed'?)");
    EXPECT_EQ(e.count, 0) << "a rejected value changes nothing";
}

TEST_F(Registry, HandlersRunByNameWithTheirArgument) {
    auto& l = holder.add_component<test_types::Listener>();
    EXPECT_TRUE(registry.invoke(l, "OnPlain"));
    EXPECT_TRUE(registry.invoke(l, "OnLevel", 3));
    EXPECT_TRUE(registry.invoke(l, "OnSpeed", 2)) << "an int fits a float handler";
    EXPECT_TRUE(registry.invoke(l, "OnFlag", true));
    EXPECT_TRUE(registry.invoke(l, "OnPoint", glm::vec3(1, 2, 3)));
    EXPECT_TRUE(registry.invoke(l, "OnTint", Color(1, 0, 0)));
    EXPECT_TRUE(registry.invoke(l, "OnName", std::string("x")));
    EXPECT_TRUE(registry.invoke(l, "Shared", 4)) << "overloads are told apart by their argument";
    EXPECT_FALSE(registry.invoke(l, "OnLevel")) << "OnLevel needs its int";
    EXPECT_FALSE(registry.invoke(l, "Missing"));
    // Eight lines for eight accepted calls: the two refused ones ran nothing.
    EXPECT_EQ(journal(), (Lines{"L:plain", "L:level 3", "L:speed 2.000000", "L:flag true", "L:point 1,2,3", "L:tint 1.000000",
                                "L:name x", "L:shared 4"}));
}

TEST_F(Registry, SendMessageRunsEveryNoArgumentHandlerOfThatName) {
    holder.add_component<test_types::Listener>().tag_text = "a";
    holder.add_component<test_types::Other>();
    holder.add_component<test_types::Listener>().tag_text = "b";
    // Both Listeners on the object answer, in the order the components were added, so 2 + 1 = 3
    // handlers run.
    EXPECT_EQ(registry.send_message(holder, "OnPlain"), 3);
    EXPECT_EQ(registry.send_message(holder, "OnLevel"), 0) << "only handlers without an argument answer";
    EXPECT_EQ(registry.send_message(holder, "Nobody"), 0);
    EXPECT_EQ(journal(), (Lines{"a:plain", "other:plain", "b:plain"}));
}

TEST_F(Registry, ADerivedTypeTakesItsBasesFieldsAndHandlers) {
    auto& s = holder.add_component<test_types::DerivedScreen>();
    // screen_id is registered on BaseScreen alone; DerivedScreen reaches it through its declared
    // base.
    registry.set_field(s, "screen_id", 4);
    registry.set_field(s, "title", "shop");
    EXPECT_EQ(s.screen_id, 4);
    EXPECT_TRUE(registry.invoke(s, "OnMenuButton"));
    EXPECT_EQ(journal(), (Lines{"derived:menu shop"})) << "the base's handler dispatches to the override";
    EXPECT_TRUE(registry.find("DerivedScreen")->is_a<test_types::BaseScreen>());
    EXPECT_FALSE(registry.find("BaseScreen")->is_a<test_types::DerivedScreen>());
}

TEST_F(Registry, EventsRunBindingsThenListenersAndListenersCanBeRemoved) {
    auto& l = holder.add_component<test_types::Listener>();
    Event<int> e;
    e.add_binding({Ref<Component>(&l), registry.find("Listener")->handler("OnLevel", ArgKind::integer), false, {}});
    // OnPlain takes no argument, so the event's number is dropped for this binding.
    e.add_binding({Ref<Component>(&l), registry.find("Listener")->handler("OnPlain", ArgKind::none), false, {}});
    auto first = e.add_listener([](int n) { journal().push_back("code " + std::to_string(n)); });
    // Declared before the lambda, which captures it by reference; it holds the real id by the time
    // the event first runs.
    EventBase::ListenerId second = 0;
    second = e.add_listener([&](int) {
        journal().push_back("once");
        e.remove_listener(second); // removing itself while running is fine
    });
    // The run with 9 writes four lines, the last of them "once"; the run with 10 writes three, as
    // that listener has gone; the run with 11 writes two, as only the bindings remain. That makes
    // the nine lines expected.
    e.invoke(9);
    e.invoke(10);
    EXPECT_TRUE(e.remove_listener(first));
    EXPECT_FALSE(e.remove_listener(first));
    e.invoke(11);
    EXPECT_EQ(journal(), (Lines{"L:level 9", "L:plain", "code 9", "once", "L:level 10", "L:plain", "code 10", "L:level 11",
                                "L:plain"}));
    world.destroy(holder);
    world.step(1.0 / 60);
    e.invoke(12); // the target is gone: nothing runs, nothing breaks
    EXPECT_EQ(journal().size(), 9u);
}

} // namespace
