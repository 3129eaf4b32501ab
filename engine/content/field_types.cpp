/*
 * Turns the JSON of content files into typed values and back. Parsing touches no game object: the
 * readers check a value, report a mismatch through ParseContext::fail and return false or null,
 * while records and event lists become ParsedValue objects. These can list the references they
 * hold, to be checked against a target's component types, and are applied later to a live member
 * through FieldInfo::access. The writers walk the same TypeInfo fields and event bindings in the
 * other direction. At run time an event calls the handlers that its applied bindings point to.
 */
#include "engine/content/field_types.hpp"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>

#include "engine/content/type_registry.hpp"

namespace engine {

using json = nlohmann::json;

// Used in messages, so the result stays short: a text over 40 bytes keeps its first 37 plus "...",
// and lists and objects are summed up instead of printed.
std::string describe_json(const json& v) {
    switch (v.type()) {
    case json::value_t::string: {
        const auto& s = v.get_ref<const std::string&>();
        return s.size() > 40 ? "\"" + s.substr(0, 37) + "...\"" : "\"" + s + "\"";
    }
    case json::value_t::array: return v.empty() ? "an empty list" : "a list of " + std::to_string(v.size()) + " items";
    case json::value_t::object: return "an object {...}";
    case json::value_t::null: return "null";
    default: return v.dump(); // numbers and booleans: flat, short
    }
}

// Records the problem and returns; the caller still has to give up by itself. The path is worked
// out from the node only here, when there is something to report, and object_path serves when no
// node or path function is set.
void ParseContext::fail(std::string message) {
    problems_.push_back(ContentProblem{file_, node_ && path_of_ ? path_of_(node_) : object_path, field, std::move(message)});
}

std::string short_type_name(const std::type_info& type) { return short_type_name(type.name()); }

// Drops the namespaces in front of the name but leaves template arguments alone: the search for
// "::" starts at the first '<', so "a::B<c::D>" gives "B<c::D>". A name that cannot be demangled
// is used as it is.
std::string short_type_name(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && d ? d.get() : mangled;
    std::size_t template_start = full.find('<');
    std::size_t colon = full.rfind("::", template_start);
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

namespace detail {

namespace {
// What the callback in apply_field needs, handed over through the void* because a lambda passed as
// a plain function cannot capture. It lives on the caller's stack and is valid only during the
// access call.
struct ApplyUse {
    const ParsedValue* value;
    const ApplyContext* ctx;
};
// The same for write_field, with room for the result the callback produces.
struct WriteUse {
    const ValueType* type;
    const TypeRegistry* registry;
    json out;
};
} // namespace

// access finds the member inside the owner and hands its address to the callback. The closing true
// goes with a member that is changed; write_field, which only reads, passes false.
void apply_field(const FieldInfo& field, void* owner, const ParsedValue& value, const ApplyContext& ctx) {
    ApplyUse u{&value, &ctx};
    field.access(
        owner, [](void* member, void* user) {
            auto* s = static_cast<ApplyUse*>(user);
            s->value->apply(member, *s->ctx);
        },
        &u, true);
}

json write_field(const FieldInfo& field, void* owner, const TypeRegistry& registry) {
    // The result starts as JSON null.
    WriteUse u{field.type, &registry, nullptr};
    field.access(
        owner, [](void* member, void* user) {
            auto* s = static_cast<WriteUse*>(user);
            s->out = s->type->write(member, *s->registry);
        },
        &u, false);
    // A member of a local is not moved automatically on return, so the move avoids copying the
    // JSON.
    return std::move(u.out);
}

// --- plain values ------------------------------------------------------------------------------

bool read_integer(const json& v, long long lo, long long hi, long long& out, ParseContext& ctx) {
    long long x = 0;
    // Tested first because the library also counts unsigned numbers as integers, and one above
    // LLONG_MAX would turn negative in the conversion below.
    if (v.is_number_unsigned()) {
        auto u = v.get<unsigned long long>();
        if (u > (unsigned long long)LLONG_MAX) {
            ctx.fail("the number " + describe_json(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
            return false;
        }
        x = (long long)u;
    } else if (v.is_number_integer()) {
        x = v.get<long long>();
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        // A number written with a point or exponent passes when it is whole: 3.0 and 1e3 do, 2.5
        // does not. The 9e18 limit lies below LLONG_MAX (about 9.22e18), so the cast cannot
        // overflow.
        if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 9e18) {
            ctx.fail("expected a whole number, found " + describe_json(v));
            return false;
        }
        x = (long long)d;
    } else {
        ctx.fail("expected a whole number, found " + describe_json(v));
        return false;
    }
    // Both ends belong to the range. out is written only after this test, so a failed read leaves
    // it unchanged.
    if (x < lo || x > hi) {
        ctx.fail("the number " + describe_json(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return false;
    }
    out = x;
    return true;
}

// Whole numbers are accepted too, so 3 is read as 3.0. On failure out keeps its value.
bool read_real(const json& v, double& out, ParseContext& ctx) {
    if (!v.is_number()) {
        ctx.fail("expected a number, found " + describe_json(v));
        return false;
    }
    double d = v.get<double>();
    if (!std::isfinite(d)) {
        ctx.fail("the number " + describe_json(v) + " is not finite");
        return false;
    }
    out = d;
    return true;
}

// No conversion from numbers or texts: 0, 1 and "true" are all refused.
bool read_bool(const json& v, bool& out, ParseContext& ctx) {
    if (!v.is_boolean()) {
        ctx.fail("expected true or false, found " + describe_json(v));
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool read_string(const json& v, std::string& out, ParseContext& ctx) {
    if (!v.is_string()) {
        ctx.fail("expected a text in quotes, found " + describe_json(v));
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool expect_array(const json& v, ParseContext& ctx) {
    if (v.is_array()) return true;
    ctx.fail("expected a list [...], found " + describe_json(v));
    return false;
}

// The length must match exactly. On a bad item the ones before it are already in out: [1, 2, "x"]
// with n = 3 stores 1 and 2 and then reports item 2, counted from 0. Callers that must not see
// half a value read into a temporary, as read_color does.
bool read_floats(const json& v, int n, float* out, ParseContext& ctx) {
    if (!v.is_array() || int(v.size()) != n) {
        ctx.fail("expected a list of " + std::to_string(n) + " numbers, found " + describe_json(v));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const json& e = v[std::size_t(i)];
        // The size is compared as a double, because a number such as 1e39 is finite there but does
        // not fit a float.
        if (!e.is_number() || !std::isfinite(e.get<double>()) ||
            std::abs(e.get<double>()) > double(std::numeric_limits<float>::max())) {
            ctx.fail("expected a list of " + std::to_string(n) + " numbers; item " + std::to_string(i) + " is " +
                     describe_json(e));
            return false;
        }
        out[i] = e.get<float>();
    }
    return true;
}

namespace {
// 'f' gives 15; the -1 for other characters is what read_color tests for.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool read_color(const json& v, Color& out, ParseContext& ctx) {
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // '#' followed by six digits, or eight with alpha.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1 and stays so when the text has only six digits.
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Each step takes two digits and skips the '#': "#ff8000" gives 255, 128 and 0, so
            // about (1, 0.502, 0) with alpha 1. Once a digit is bad, ok stays false and nothing
            // more is stored.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
                ok = ok && hi >= 0 && lo >= 0;
                if (ok) c[i / 2] = float(hi * 16 + lo) / 255.f;
            }
            if (ok) {
                out = Color(c[0], c[1], c[2], c[3]);
                return true;
            }
        }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        if (read_floats(v, int(v.size()), c, ctx)) {
            out = Color(c[0], c[1], c[2], c[3]);
            return true;
        }
        // read_floats has reported the bad item already; going on to the message below would
        // report it twice.
        return false;
    }
    // Reached by texts of the wrong length or with bad digits, by lists without 3 or 4 items, and
    // by other kinds of value.
    ctx.fail("expected a colour [r, g, b], [r, g, b, a] (0..1) or \"#rrggbb(aa)\", found " + describe_json(v));
    return false;
}

json write_floats(const float* v, int n) {
    json out = json::array();
    // Adding +0 to -0 gives +0 and leaves other values as they are.
    for (int i = 0; i < n; ++i) out.push_back(v[i] + 0.f); // no "-0" in files
    return out;
}

// --- references --------------------------------------------------------------------------------

bool read_ref_path(const json& v, std::string& path, std::string& type, ParseContext& ctx) {
    path.clear();
    type.clear();
    // null is a valid "no reference": success with an empty path. Callers that need a target must
    // test for that, as parse_event does. It comes before the data asset test, so null is accepted
    // there too.
    if (v.is_null()) return true;
    if (!v.is_string()) {
        ctx.fail("expected a scene path such as \"Canvas/Play\" (or \"Canvas/Play#Button\", or null), found " +
                 describe_json(v));
        return false;
    }
    if (!ctx.references_allowed) {
        ctx.fail("a data asset holds no references to scene objects");
        return false;
    }
    const auto& s = v.get_ref<const std::string&>();
    // Splits at the last '#': "Canvas/Play#Button" gives path "Canvas/Play" and type "Button".
    // Without a '#' the whole text is the path and type stays empty.
    std::size_t hash = s.rfind('#');
    path = s.substr(0, hash);
    if (hash != std::string::npos) type = s.substr(hash + 1);
    // Refuses "", "#Button" and "Canvas/Play#": both a path and, after a '#', a type are required.
    if (path.empty() || (hash != std::string::npos && type.empty())) {
        ctx.fail(describe_json(v) + " is not a reference; write a scene path such as \"Canvas/Play\", or null for none");
        return false;
    }
    return true;
}

namespace {
// Ends a message with what the object does have, for example "it has Image, Button". The
// transforms are left out, so an object with nothing else counts as having no components.
std::string listing(const TargetView& t) {
    std::string s;
    for (const TypeInfo* c : t.components) {
        if (!c) continue;
        if (c->name == "Transform" || c->name == "RectTransform") continue;
        s += (s.empty() ? "" : ", ") + c->name;
    }
    return s.empty() ? "it has no components" : "it has " + s;
}
} // namespace

// Like the other target checks, returns an empty string when the target fits and the message
// otherwise.
std::string check_rect_target(const TargetView& t) {
    return t.rect ? std::string() : "'" + t.path + "' is not a user-interface object (it has a transform, not a rect)";
}

// With a type after '#', that type must be known, fit the wanted one and be on the object. Without
// it, one component that fits is enough. fits decides whether a registered type can stand where
// wanted is asked for.
std::string check_component_target(const TargetView& t, const std::string& type, const TypeRegistry& registry,
                                   const std::type_info& wanted, bool (*fits)(const TypeInfo&)) {
    const TypeInfo* w = registry.find(std::type_index(wanted));
    // wanted may be unregistered; the message then uses its C++ name.
    const std::string wanted_name = w ? w->name : short_type_name(wanted);
    if (!type.empty()) {
        const TypeInfo* info = registry.find(type);
        if (!info) return "unknown component type " + quote_token(type) + " after '#'";
        if (!fits(*info)) return type + " is not a " + wanted_name;
        // Compares TypeInfo addresses, so the component must be registered as exactly the type
        // named after '#'.
        for (const TypeInfo* c : t.components)
            if (c == info) return {};
        return "'" + t.path + "' has no " + type + " (" + listing(t) + ")";
    }
    for (const TypeInfo* c : t.components)
        if (c && fits(*c)) return {};
    return "'" + t.path + "' has no " + wanted_name + " (" + listing(t) + ")";
}

// The first component whose registered name is type, or null. Unregistered components are passed
// over. The object keeps ownership of the result.
Component* pick_component(GameObject& o, const std::string& type, const TypeRegistry& registry) {
    for (const auto& c : o.components()) {
        const TypeInfo* info = registry.find(*c);
        if (info && info->name == type) return c.get();
    }
    return nullptr;
}

std::string component_label(const Component& c, const TypeRegistry& registry) {
    const TypeInfo* info = registry.find(c);
    return info ? info->name : std::string(c.type_name());
}

// --- assets ------------------------------------------------------------------------------------

bool read_asset_name(const json& v, const AssetKind& kind, std::string& name, ParseContext& ctx) {
    // As with references, null succeeds with an empty name. Whether a resource of that name exists
    // is not tested here.
    name.clear();
    if (v.is_null()) return true;
    if (!v.is_string()) {
        ctx.fail("expected the resource name of a " + std::string(kind.name) + ", found " + describe_json(v));
        return false;
    }
    name = v.get<std::string>();
    return true;
}

// --- records -----------------------------------------------------------------------------------

namespace {
// The fields a file gave for one record. The FieldInfo pointers lead into the registry's TypeInfo,
// which must outlive this object.
class ParsedRecord final : public ParsedValue {
public:
    std::vector<std::pair<const FieldInfo*, ParsedPtr>> values; // in registration order

    // Fields missing from the file have no entry and keep the value the member already has.
    void apply(void* member, const ApplyContext& ctx) const override {
        for (const auto& [f, v] : values) apply_field(*f, member, *v, ctx);
    }
    // Passes the request down, so references inside nested values are found as well.
    void collect_refs(std::vector<const RefCheck*>& out) const override {
        for (const auto& [f, v] : values) v->collect_refs(out);
    }
};
} // namespace

// Returns null when anything is wrong, after reporting it. Bad fields do not stop the loop, so one
// pass reports the problems of all fields.
ParsedPtr parse_record(std::type_index type, const json& v, ParseContext& ctx) {
    const TypeInfo* info = ctx.registry().find(type);
    if (!info) {
        ctx.fail("the record type " + short_type_name(type.name()) +
                 " is not registered");
        return nullptr;
    }
    if (!v.is_object()) {
        ctx.fail("expected the fields of " + info->name + " as an object {...}, found " + describe_json(v));
        return nullptr;
    }
    auto record = std::make_shared<ParsedRecord>();
    std::vector<std::pair<int, std::pair<const FieldInfo*, ParsedPtr>>> found;
    bool ok = true;
    for (const auto& [key, value] : v.items()) {
        // Extends ctx.field by this key while the field is parsed, so problems in nested values
        // show the full field name.
        ParseContext::Label label(ctx, "." + key);
        int index = info->field_index(key);
        if (index < 0) {
            std::string hint = closest_name(key, info->field_names());
            ctx.fail("unknown field " + quote_token(key) + " of " + info->name + (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
            ok = false;
            continue;
        }
        const FieldInfo& f = info->fields[std::size_t(index)];
        ParsedPtr p = f.type->parse(value, ctx);
        if (!p) {
            ok = false;
            continue;
        }
        found.push_back({index, {&f, std::move(p)}});
    }
    if (!ok) return nullptr;
    // The JSON library hands out keys sorted by name, but values must apply in registration order.
    // With "b" registered as 0 and "a" as 1, the loop finds a, b and the sort restores b, a.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& f : found) record->values.push_back(std::move(f.second));
    return record;
}

// Gives null for an unregistered type. Otherwise each registered field is written, whatever its
// value.
json write_record(std::type_index type, const void* record, const TypeRegistry& registry) {
    const TypeInfo* info = registry.find(type);
    if (!info) return nullptr;
    json out = json::object();
    // access takes a mutable owner, hence the const_cast; write_field only reads through it.
    for (const FieldInfo& f : info->fields) out[f.name] = write_field(f, const_cast<void*>(record), registry);
    return out;
}

// --- events ------------------------------------------------------------------------------------

namespace {

std::string a_kind(ArgKind k) { return (k == ArgKind::integer ? "an " : "a ") + std::string(arg_kind_name(k)); }

// The handler a binding calls on a component of type `info`, and the argument it passes.
const HandlerInfo* select_handler(const TypeInfo& info, const std::string& name, const json* arg, ArgKind event_kind,
                                  HandlerArg& out, bool& fixed, std::string* why) {
    // Several handlers may share a name and differ in argument kind. With a fixed argument, the
    // first in registration order whose kind the JSON converts to wins, and the event's own value
    // plays no part.
    if (arg) {
        bool takes_none = false;
        std::string kinds;
        for (const HandlerInfo& h : info.handlers) {
            if (h.name != name) continue;
            if (h.arg == ArgKind::none) {
                takes_none = true;
                continue;
            }
            // Collected only for the message, to say which kinds would have been accepted.
            kinds += (kinds.empty() ? "" : " or ") + a_kind(h.arg);
            HandlerArg a;
            if (handler_arg_from_json(*arg, h.arg, a)) {
                out = std::move(a);
                fixed = true;
                return &h;
            }
        }
        // bind passes no why, so messages are built only when check asks for them.
        if (why) {
            if (kinds.empty() && takes_none)
                *why = info.name + "." + name + " takes no argument; remove \"arg\"";
            else
                *why = info.name + "." + name + " takes " + (kinds.empty() ? "no argument" : kinds) +
                       ", and \"arg\" " + describe_json(*arg) + " is not one";
        }
        return nullptr;
    }
    fixed = false;
    out = HandlerArg{};
    // Without "arg", a handler that takes the event's own kind is preferred, then one that takes
    // nothing. An event without a value goes straight to the second.
    if (event_kind != ArgKind::none)
        if (const HandlerInfo* h = info.handler(name, event_kind)) return h;
    if (const HandlerInfo* h = info.handler(name, ArgKind::none)) return h;
    // The name exists but its handlers want a kind this event does not supply, so only a fixed
    // "arg" could feed them. check makes sure of the name before it calls.
    if (why) {
        std::string kinds;
        for (const HandlerInfo& h : info.handlers)
            if (h.name == name) kinds += (kinds.empty() ? "" : " or ") + a_kind(h.arg);
        *why = info.name + "." + name + " takes " + kinds + "; give it with \"arg\"";
    }
    return nullptr;
}

// One binding as read from the file. check tests it against a description of the target, and bind
// later attaches it to the real object. Both search components in order through select_handler, so
// a change to the choice in one must be made in the other.
class ParsedBinding final : public RefCheck {
public:
    std::string path_, type, handler, label_;
    bool has_arg = false;
    json arg;
    ArgKind event_kind = ArgKind::none;

    const std::string& path() const override { return path_; }
    const std::string& label() const override { return label_; }
    std::string_view handler_name() const override { return handler; }

    std::string check(const TargetView& t, const TypeRegistry& registry) const override {
        if (!type.empty() && !registry.find(type)) return "unknown component type " + quote_token(type) + " after '#'";
        std::string why;
        // These decide which message is given: the named type is missing, then no component has
        // the handler, and last the argument does not suit, with the reason in why.
        bool typed_found = false, named_found = false;
        std::vector<std::string> all_handlers;
        for (const TypeInfo* c : t.components) {
            if (!c || (!type.empty() && c->name != type)) continue;
            typed_found = true;
            for (const auto& h : c->handler_names()) all_handlers.push_back(h);
            // A component that has the handler but cannot take the argument does not end the
            // search; a later one may still accept it.
            if (!c->has_handler(handler)) continue;
            named_found = true;
            HandlerArg a;
            bool fixed = false;
            if (select_handler(*c, handler, has_arg ? &arg : nullptr, event_kind, a, fixed, &why)) return {};
        }
        if (!type.empty() && !typed_found) return "'" + t.path + "' has no " + type;
        if (!named_found) {
            // The suggestion draws on the handlers of every component that was considered, not
            // just one.
            std::string hint = closest_name(handler, all_handlers);
            return "no handler " + quote_token(handler) + " on '" + t.path + (type.empty() ? "" : "#" + type) + "'" +
                   (hint.empty() ? "" : " (did you mean '" + hint + "'?)");
        }
        return why;
    }

    // The first component with a suitable handler gets the binding and the search ends. If none
    // suits, nothing is added and nothing is reported; check is the place for messages.
    void bind(EventBase& e, GameObject& o, const TypeRegistry& registry) const {
        for (const auto& c : o.components()) {
            const TypeInfo* info = registry.find(*c);
            if (!info || (!type.empty() && info->name != type)) continue;
            HandlerArg a;
            bool fixed = false;
            if (const HandlerInfo* h = select_handler(*info, handler, has_arg ? &arg : nullptr, event_kind, a, fixed, nullptr)) {
                // The binding keeps a pointer to the registry's HandlerInfo, so the registry must
                // outlive the event.
                e.add_binding({Ref<Component>(c.get()), h, fixed, std::move(a)});
                return;
            }
        }
    }
};

class ParsedEvent final : public ParsedValue {
public:
    std::vector<ParsedBinding> bindings;
    // Turns the untyped member address into its EventBase; supplied by the caller of parse_event,
    // who knows the concrete event type.
    EventBase* (*as_event)(void*) = nullptr;

    void apply(void* member, const ApplyContext& ctx) const override {
        EventBase& e = *as_event(member);
        // Applying replaces the bindings instead of adding to them, so doing it twice does not
        // call handlers twice. Listeners added by code are not touched. A target the resolver does
        // not find is skipped.
        e.clear_bindings();
        for (const auto& b : bindings)
            if (GameObject* o = ctx.resolver.find(ctx.scope, b.path_)) b.bind(e, *o, ctx.registry);
    }
    void collect_refs(std::vector<const RefCheck*>& out) const override {
        // Points into the vector, so the pointers hold only while this event lives and its list
        // stays unchanged.
        for (const auto& b : bindings) out.push_back(&b);
    }
};

} // namespace

ParsedPtr parse_event(const json& v, ArgKind event_kind, EventBase* (*as_event)(void*), ParseContext& ctx) {
    auto e = std::make_shared<ParsedEvent>();
    e->as_event = as_event;
    // null, like an empty list, is an event without bindings; applying it clears those the member
    // had.
    if (v.is_null()) return e;
    if (!v.is_array()) {
        ctx.fail("expected a list of bindings [{\"target\": path, \"handler\": name, \"arg\": value}], found " +
                 describe_json(v));
        return nullptr;
    }
    // An empty list holds no reference, so a data asset may contain one.
    if (!ctx.references_allowed && !v.empty()) {
        ctx.fail("a data asset holds no event bindings");
        return nullptr;
    }
    bool ok = true;
    for (std::size_t i = 0; i < v.size(); ++i) {
        ParseContext::Label label(ctx, "[" + std::to_string(i) + "]");
        const json& b = v[i];
        if (!b.is_object()) {
            ctx.fail("a binding is {\"target\": path, \"handler\": name, \"arg\": value}, not " + describe_json(b));
            ok = false;
            continue;
        }
        ParsedBinding pb;
        pb.event_kind = event_kind;
        // Copied while the index is part of ctx.field, so a later check can name the exact
        // binding, for example one ending in "[2]".
        pb.label_ = ctx.field;
        bool good = true;
        for (const auto& [key, value] : b.items()) {
            if (key == "target") {
                // The read stands before "&& good" so that it still runs, and reports, after an
                // earlier key has failed.
                good = read_ref_path(value, pb.path_, pb.type, ctx) && good;
            } else if (key == "handler") {
                if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
                    ctx.fail("\"handler\" is the name of a handler, not " + describe_json(value));
                    good = false;
                } else {
                    pb.handler = value.get<std::string>();
                }
            } else if (key == "arg") {
                // A number, a bool, a text, [x, y, z] or a colour: nothing deeper is kept.
                bool flat = !value.is_object() && !value.is_null();
                // Only the shape is tested here. Whether the value suits the handler can be told
                // only once the target's components are known, in select_handler.
                if (value.is_array()) {
                    flat = value.size() <= 4;
                    for (const auto& e : value) flat = flat && e.is_number();
                }
                if (!flat) {
                    ctx.fail("\"arg\" is a number, true or false, a text, [x, y, z] or a colour, not " + describe_json(value));
                    good = false;
                } else {
                    pb.has_arg = true;
                    pb.arg = value;
                }
            } else {
                std::string hint = closest_name(key, {"target", "handler", "arg"});
                ctx.fail("unknown key " + quote_token(key) + " in a binding" + (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
                good = false;
            }
        }
        // Also catches "target": null, which read_ref_path accepts. Asking for good first avoids a
        // second complaint about a path that was already refused.
        if (good && pb.path_.empty()) {
            ctx.fail("a binding needs a \"target\" path");
            good = false;
        }
        if (good && pb.handler.empty()) {
            ctx.fail("a binding needs a \"handler\" name");
            good = false;
        }
        if (good) e->bindings.push_back(std::move(pb));
        ok = ok && good;
    }
    // One bad binding rejects the whole list, but only after the others have been read and their
    // problems reported.
    if (!ok) return nullptr;
    return e;
}

// The reverse of parse_event for a live event. Bindings whose target is gone or that have no
// handler are left out.
json write_event(const EventBase& e, const TypeRegistry& registry) {
    json out = json::array();
    for (const auto& b : e.bindings()) {
        Component* c = b.target.get();
        if (!c || !b.handler) continue;
        GameObject& o = c->game_object();
        std::string target = o.path();
        // "#Type" only where another component of the object would take the binding first.
        for (const auto& other : o.components()) {
            // Only components ahead of the target matter, since bind takes the first match. If two
            // components on "Panel" both have set_value, a binding to the first is written "Panel"
            // and one to the second "Panel#" plus its type.
            if (other.get() == c) break;
            const TypeInfo* info = registry.find(*other);
            if (info && info->has_handler(b.handler->name)) {
                target += "#" + component_label(*c, registry);
                break;
            }
        }
        json binding = {{"target", target}, {"handler", b.handler->name}};
        // Without "arg" the file says that the handler gets the event's own value or nothing,
        // which is what fixed_arg false means.
        if (b.fixed_arg) binding["arg"] = handler_arg_to_json(b.arg);
        out.push_back(std::move(binding));
    }
    return out;
}

} // namespace detail

void EventBase::call_bindings(const HandlerArg& value) const {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        Component* c = b.target.get();
        if (!c || !b.handler) continue;
        // A fixed argument comes before the event's value, and a handler without a parameter gets
        // an empty argument. In the last case the kinds agree for bindings made by bind, because
        // select_handler picked the handler by the event's kind.
        if (b.fixed_arg) b.handler->call(*c, b.arg);
        else if (b.handler->arg == ArgKind::none) b.handler->call(*c, HandlerArg{});
        else b.handler->call(*c, value);
    }
}

} // namespace engine
