/*
 * Gives the content tests a fixed set of types and one function that enters them into a registry,
 * so that JSON written in a test can name them. The strings given at registration are the names
 * content uses, and tests compare error texts built from them, so renaming one can break tests.
 * Handlers add lines to a single shared journal, from which a test reads what ran, in which order
 * and with which argument.
 */
#pragma once
// Component and record types the content tests register: one field of every kind, and
// handlers of every argument kind that write what they got into a journal.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/content/data_asset.hpp"
#include "engine/content/event.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/core/color.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_template.hpp"
#include "engine/engine_types.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/text.hpp"

namespace test_types {

// An inline function has one static list for the whole program, whichever source file calls it. It
// comes back by reference so that callers can add to it or empty it; nothing here clears it, so
// lines pile up until a caller does.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// The gap shows whether content gives the value or the position: cross is 3, though it is the
// second entry.
enum class Mood { calm = 0, cross = 3 };

struct Stats {
    float Time = 0;
    glm::vec3 To{0.f};
    int Count = 0;
};

// Nests a record and a list of records inside a record, so field paths can go more than one level
// deep.
struct Bundle {
    Stats main;
    std::vector<Stats> extra;
};

// Content reaches a member only if register_test_types lists it; seen_at_creation is not listed
// and is there for tests to read.
struct Everything : engine::Component {
    int count = 0;
    std::int32_t level = 0;
    float speed = 0;
    double precise = 0;
    bool flag = false;
    std::string label;
    glm::vec2 v2{0.f};
    glm::vec3 v3{0.f};
    glm::vec4 v4{0.f};
    engine::Color tint;
    Mood mood = Mood::calm;
    std::vector<int> ints;
    std::vector<std::string> words;
    std::vector<glm::vec3> points;
    // A vector of bool packs its bits and hands out proxies instead of bool references, so list
    // code that binds a bool reference to an element does not work on it.
    std::vector<bool> flags;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> where;
    engine::Ref<engine::RectTransform> panel;
    engine::Ref<engine::Text> caption;
    engine::Ref<engine::Component> second; // "path#Type"
    std::vector<engine::Ref<engine::GameObject>> levels;
    std::vector<engine::Ref<engine::Text>> texts;
    std::shared_ptr<const engine::Sprite> picture;
    std::shared_ptr<const engine::AudioClip> sound;
    std::shared_ptr<const engine::ObjectTemplate> prefab;
    std::shared_ptr<const engine::DataAsset> data;
    std::vector<std::shared_ptr<const engine::Sprite>> pictures;
    Stats stats;
    std::vector<Stats> history;
    Bundle bundle;
    engine::Event<> done;
    engine::Event<int> counted;

    // What on_created saw: fields and references are in place before any hook runs.
    std::string seen_at_creation;
    void on_created() override {
        // With label "hi" and a target named Door this gives "hi|Door"; with neither it gives
        // "|-".
        seen_at_creation = label + "|" + (target ? target->name() : std::string("-"));
    }
};

// tag_text starts each line, so two Listeners on one object can be told apart in the journal.
struct Listener : engine::Component {
    std::string tag_text = "L";
    void OnPlain() { journal().push_back(tag_text + ":plain"); }
    void OnLevel(int n) { journal().push_back(tag_text + ":level " + std::to_string(n)); }
    // to_string writes six decimals, so 2 appears as 2.000000.
    void OnSpeed(float f) { journal().push_back(tag_text + ":speed " + std::to_string(f)); }
    void OnFlag(bool b) { journal().push_back(tag_text + ":flag " + (b ? "true" : "false")); }
    void OnPoint(glm::vec3 p) {
        // The casts cut fractions off: 1.9 is written as 1.
        journal().push_back(tag_text + ":point " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "," +
                            std::to_string(int(p.z)));
    }
    void OnTint(const engine::Color& c) { journal().push_back(tag_text + ":tint " + std::to_string(c.r)); }
    void OnName(const std::string& s) { journal().push_back(tag_text + ":name " + s); }
    // Overloads by argument: a binding picks by what it gives.
    void Shared() { journal().push_back(tag_text + ":shared"); }
    // Registered under the name Shared as well. Its own C++ name lets its address be taken without
    // a cast to choose between overloads.
    void SharedInt(int n) { journal().push_back(tag_text + ":shared " + std::to_string(n)); }
};

// A second type with a handler of the same name, for send_message.
struct Other : engine::Component {
    void OnPlain() { journal().push_back("other:plain"); }
    void OnLevel(int n) { journal().push_back("other:level " + std::to_string(n)); }
};

struct BaseScreen : engine::Component {
    int screen_id = 0;
    virtual void OnMenuButton() { journal().push_back("base:menu"); }
};
struct DerivedScreen : BaseScreen {
    std::string title;
    // The title in the line proves that the call reached the derived object, even when made
    // through the base's handler.
    void OnMenuButton() override { journal().push_back("derived:menu " + title); }
};

inline void register_test_types(engine::TypeRegistry& reg) {
    engine::register_engine_types(reg);
    reg.add_record<Stats>("Stats").field("Time", &Stats::Time).field("To", &Stats::To).field("Count", &Stats::Count);
    reg.add_record<Bundle>("Bundle").field("main", &Bundle::main).field("extra", &Bundle::extra);
    reg.add<Everything>("Everything")
        .field("count", &Everything::count)
        .field("level", &Everything::level)
        .field("speed", &Everything::speed)
        .field("precise", &Everything::precise)
        .field("flag", &Everything::flag)
        .field("label", &Everything::label)
        .field("v2", &Everything::v2)
        .field("v3", &Everything::v3)
        .field("v4", &Everything::v4)
        .field("tint", &Everything::tint)
        .field("mood", &Everything::mood)
        .field("ints", &Everything::ints)
        .field("words", &Everything::words)
        .field("points", &Everything::points)
        .field("flags", &Everything::flags)
        .field("target", &Everything::target)
        .field("where", &Everything::where)
        .field("panel", &Everything::panel)
        .field("caption", &Everything::caption)
        .field("second", &Everything::second)
        .field("levels", &Everything::levels)
        .field("texts", &Everything::texts)
        .field("picture", &Everything::picture)
        .field("sound", &Everything::sound)
        .field("prefab", &Everything::prefab)
        .field("data", &Everything::data)
        .field("pictures", &Everything::pictures)
        .field("stats", &Everything::stats)
        .field("history", &Everything::history)
        .field("bundle", &Everything::bundle)
        .field("done", &Everything::done)
        .field("counted", &Everything::counted);
    reg.add<Listener>("Listener")
        .field("tag_text", &Listener::tag_text)
        .handler("OnPlain", &Listener::OnPlain)
        .handler("OnLevel", &Listener::OnLevel)
        .handler("OnSpeed", &Listener::OnSpeed)
        .handler("OnFlag", &Listener::OnFlag)
        .handler("OnPoint", &Listener::OnPoint)
        .handler("OnTint", &Listener::OnTint)
        .handler("OnName", &Listener::OnName)
        .handler("Shared", &Listener::Shared)
        .handler("Shared", &Listener::SharedInt);
    reg.add<Other>("Other").handler("OnPlain", &Other::OnPlain).handler("OnLevel", &Other::OnLevel);
    reg.add<BaseScreen>("BaseScreen").field("screen_id", &BaseScreen::screen_id).handler("OnMenuButton", &BaseScreen::OnMenuButton);
    // Adds just its own field; screen_id and OnMenuButton come from the base.
    reg.add<DerivedScreen>("DerivedScreen").base<BaseScreen>().field("title", &DerivedScreen::title);
}

} // namespace test_types
