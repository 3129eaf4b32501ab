/*
 * Maps the C++ type of a member, at compile time, to one shared ValueType object that can name the
 * type, parse JSON for it and write a member back as JSON. Parsing does not touch a member: parse
 * returns a ParsedValue, or null on failure, and its apply later stores the value through a void
 * pointer. A reference keeps only its path until apply, when the resolver in the ApplyContext
 * finds the object; collect_refs hands such references out so their targets can be checked. Lists
 * recurse through value_type_of for their elements. The void pointer casts are unchecked, so a
 * ValueType or ParsedValue must meet only members of the type it was made for.
 */
#pragma once
// The value types a registered field may have, chosen from the member's C++ type:
// integers, float, double, bool, std::string, glm::vec2/3/4, Color, enumerations (by
// number), registered records, references (Ref<GameObject>, Ref<Transform>, Ref<T> of a
// component type), assets by resource name (std::shared_ptr<const T> of a type with
// AssetTraits, see asset_kind.hpp), events (Event<...>), and std::vector of any of these.

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/asset_kind.hpp"
#include "engine/content/event.hpp"
#include "engine/content/type_info.hpp"
#include "engine/content/value_type.hpp"
#include "engine/core/color.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/rect_transform.hpp"

namespace engine {

class TypeRegistry;

// Declared ahead because ListType calls it for its element type, while the definition needs
// ListType and the other value types first.
template <class M>
const ValueType& value_type_of();

namespace detail {

using json = nlohmann::json;

// Applies a parsed value to a field of `owner`, and writes a field's current value.
void apply_field(const FieldInfo& field, void* owner, const ParsedValue& value, const ApplyContext& ctx);
json write_field(const FieldInfo& field, void* owner, const TypeRegistry& registry);

// --- plain values: held by value, copied into the member -------------------------------------

template <class M>
struct is_vector : std::false_type {};
template <class E, class A>
struct is_vector<std::vector<E, A>> : std::true_type {
    using element = E;
};

// Types whose whole value stands in the JSON itself, so reading one needs no resolver and no asset
// lookup. bool and the integers come in through is_arithmetic.
template <class M>
constexpr bool is_plain_scalar_v =
    std::is_arithmetic_v<M> || std::is_enum_v<M> || std::is_same_v<M, std::string> || std::is_same_v<M, glm::vec2> ||
    std::is_same_v<M, glm::vec3> || std::is_same_v<M, glm::vec4> || std::is_same_v<M, Color>;

// A vector counts as plain only when its elements are scalars. std::vector<int> is plain;
// std::vector<std::vector<int>> is not, because its element is itself a vector, so it becomes a
// ListType whose items are plain lists.
template <class M>
constexpr bool is_plain_v = [] {
    if constexpr (is_plain_scalar_v<M>) return true;
    else if constexpr (is_vector<M>::value) return is_plain_scalar_v<typename is_vector<M>::element>;
    else return false;
}();

bool read_integer(const json& v, long long lo, long long hi, long long& out, ParseContext& ctx);
bool read_real(const json& v, double& out, ParseContext& ctx);
bool read_bool(const json& v, bool& out, ParseContext& ctx);
bool read_string(const json& v, std::string& out, ParseContext& ctx);
bool read_floats(const json& v, int n, float* out, ParseContext& ctx); // [x, y, ...]
bool read_color(const json& v, Color& out, ParseContext& ctx);
bool expect_array(const json& v, ParseContext& ctx);
json write_floats(const float* v, int n);

// Reads by a chain of compile-time type tests, calling itself for enumerations and for list items.
// On false, `out` may already hold some of the items, so a caller must discard it, as
// PlainType::parse does with its local.
template <class M>
bool read_plain(const json& v, M& out, ParseContext& ctx) {
    // bool has to be tested before the integers: std::is_integral_v<bool> is true, so the next
    // branch would otherwise take it and expect a number.
    if constexpr (std::is_same_v<M, bool>) {
        return read_bool(v, out, ctx);
    } else if constexpr (std::is_integral_v<M>) {
        long long x = 0;
        constexpr long long lo = std::is_signed_v<M> ? (long long)std::numeric_limits<M>::min() : 0;
        // The largest value accepted, capped at what a long long can carry. A std::uint8_t gets 0
        // to 255; a 64-bit unsigned type would reach 18446744073709551615, so it is held to
        // LLONG_MAX, 9223372036854775807. Both sides are compared as unsigned, which is exact
        // because a maximum is never negative.
        constexpr long long hi = (unsigned long long)std::numeric_limits<M>::max() > (unsigned long long)LLONG_MAX
                                     ? LLONG_MAX
                                     : (long long)std::numeric_limits<M>::max();
        if (!read_integer(v, lo, hi, x, ctx)) return false;
        // The cast checks nothing, so the range has to be enforced by read_integer through lo and
        // hi.
        out = static_cast<M>(x);
        return true;
    } else if constexpr (std::is_floating_point_v<M>) {
        double x = 0;
        if (!read_real(v, x, ctx)) return false;
        if constexpr (std::is_same_v<M, float>) {
            // Tested while still a double, because converting a value outside float's range is
            // undefined behaviour. 1e39 is refused, as float ends near 3.4e38; 0.1 passes and is
            // merely rounded.
            if (std::abs(x) > double(std::numeric_limits<float>::max())) {
                ctx.fail("the number " + describe_json(v) + " is too large for a float");
                return false;
            }
        }
        out = static_cast<M>(x);
        return true;
    } else if constexpr (std::is_enum_v<M>) {
        using U = std::underlying_type_t<M>;
        // The range checked is that of the underlying type, not the set of enumerators: an
        // enumeration over std::uint8_t takes 0 to 255.
        U u{};
        if (!read_plain(v, u, ctx)) return false;
        out = static_cast<M>(u);
        return true;
    } else if constexpr (std::is_same_v<M, std::string>) {
        return read_string(v, out, ctx);
    } else if constexpr (std::is_same_v<M, glm::vec2> || std::is_same_v<M, glm::vec3> || std::is_same_v<M, glm::vec4>) {
        return read_floats(v, M::length(), &out[0], ctx);
    } else if constexpr (std::is_same_v<M, Color>) {
        return read_color(v, out, ctx);
    } else {
        using E = typename is_vector<M>::element;
        if (!expect_array(v, ctx)) return false;
        out.clear();
        out.reserve(v.size());
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Lives for one pass of the loop, so an item's problems are recorded while its index,
            // such as "[3]", is in place.
            ParseContext::Label label(ctx, "[" + std::to_string(i) + "]");
            E e{};
            // The read stands left of && so that it runs even after an earlier item failed. For a
            // list of integers, [1, "x", 2, "y"] has both bad items read and reported, not just
            // the first.
            ok = read_plain(v[i], e, ctx) && ok;
            out.push_back(std::move(e));
        }
        return ok;
    }
}

// The counterpart of read_plain: the two must agree on the form of each type, or a written value
// would not read back.
template <class M>
json write_plain(const M& m) {
    if constexpr (std::is_same_v<M, bool> || std::is_arithmetic_v<M> || std::is_same_v<M, std::string>) {
        return json(m);
    } else if constexpr (std::is_enum_v<M>) {
        return json(static_cast<std::underlying_type_t<M>>(m));
    } else if constexpr (std::is_same_v<M, glm::vec2> || std::is_same_v<M, glm::vec3> || std::is_same_v<M, glm::vec4>) {
        return write_floats(&m[0], M::length());
    } else if constexpr (std::is_same_v<M, Color>) {
        const float c[4] = {m.r, m.g, m.b, m.a};
        return write_floats(c, 4);
    } else {
        // Starts as an explicit array because a default json is null: an empty vector is written
        // as [] and passes for a list when read again.
        json out = json::array();
        for (const auto& e : m) out.push_back(write_plain(e));
        return out;
    }
}

template <class M>
std::string plain_name() {
    if constexpr (std::is_same_v<M, bool>) return "bool";
    else if constexpr (std::is_integral_v<M>) return "integer";
    else if constexpr (std::is_floating_point_v<M>) return "number";
    else if constexpr (std::is_enum_v<M>) return "enumeration (a number)";
    else if constexpr (std::is_same_v<M, std::string>) return "text";
    else if constexpr (std::is_same_v<M, glm::vec2>) return "2-vector";
    else if constexpr (std::is_same_v<M, glm::vec3>) return "3-vector";
    else if constexpr (std::is_same_v<M, glm::vec4>) return "4-vector";
    else if constexpr (std::is_same_v<M, Color>) return "colour";
    else return "list of " + plain_name<typename is_vector<M>::element>();
}

template <class M>
class PlainValue final : public ParsedValue {
public:
    explicit PlainValue(M v) : v_(std::move(v)) {}
    // Copies rather than moves, so one parsed value can be applied to many members.
    void apply(void* member, const ApplyContext&) const override { *static_cast<M*>(member) = v_; }

private:
    M v_;
};

template <class M>
class PlainType final : public ValueType {
public:
    std::string name() const override { return plain_name<M>(); }
    ParsedPtr parse(const json& v, ParseContext& ctx) const override {
        // Read into a local first, so a list that fails halfway is dropped whole and no PlainValue
        // is made from it.
        M out{};
        if (!read_plain(v, out, ctx)) return nullptr;
        return std::make_shared<PlainValue<M>>(std::move(out));
    }
    json write(const void* member, const TypeRegistry&) const override { return write_plain(*static_cast<const M*>(member)); }
};

// --- references ------------------------------------------------------------------------------

template <class M>
struct is_ref : std::false_type {};
template <class T>
struct is_ref<Ref<T>> : std::true_type {
    using target = T;
};

// Splits "path#Type"; false after recording a problem.
bool read_ref_path(const json& v, std::string& path, std::string& type, ParseContext& ctx);
std::string check_rect_target(const TargetView& target);
std::string check_component_target(const TargetView& target, const std::string& type, const TypeRegistry& registry,
                                   const std::type_info& wanted, bool (*fits)(const TypeInfo&));
Component* pick_component(GameObject& o, const std::string& type, const TypeRegistry& registry);
std::string component_label(const Component& c, const TypeRegistry& registry);

// Finds the T on object `o`, or null when it has none that fits. An object always yields itself
// and its transform; a rect is found only when that transform is a RectTransform. For other
// components an empty `type` takes what get_component<T> gives, and a named one is looked up
// through the registry, then cast, so a component of another class gives null. `type` is ignored
// in the first three cases, which is why ParsedRef::check refuses it there.
template <class T>
T* pick(GameObject& o, const std::string& type, const TypeRegistry& registry) {
    if constexpr (std::is_same_v<T, GameObject>) return &o;
    else if constexpr (std::is_same_v<T, Transform>) return &o.transform();
    else if constexpr (std::is_same_v<T, RectTransform>) return dynamic_cast<RectTransform*>(&o.transform());
    else if (type.empty()) return o.get_component<T>();
    else return dynamic_cast<T*>(pick_component(o, type, registry));
}

// Holds a path, not a pointer, and looks it up afresh at each apply within the scope of that
// ApplyContext. One parsed value can therefore serve several applies, each finding its own object.
template <class T>
class ParsedRef final : public ParsedValue, public RefCheck {
public:
    ParsedRef(std::string path, std::string type, std::string label)
        : path_(std::move(path)), type_(std::move(type)), label_(std::move(label)) {}
    void apply(void* member, const ApplyContext& ctx) const override {
        auto& r = *static_cast<Ref<T>*>(member);
        GameObject* o = path_.empty() ? nullptr : ctx.resolver.find(ctx.scope, path_);
        // Null is stored both for an empty path, where the resolver is not asked, and for a path
        // that finds nothing, so the member's earlier reference does not survive.
        r = o ? pick<T>(*o, type_, ctx.registry) : nullptr;
    }
    // Hands out a pointer to this very value, so the list must not outlive it. An empty path means
    // no target and leaves nothing to check.
    void collect_refs(std::vector<const RefCheck*>& out) const override {
        if (!path_.empty()) out.push_back(this);
    }
    const std::string& path() const override { return path_; }
    const std::string& label() const override { return label_; }
    // Returns an empty string when the target fits, otherwise the text of the problem.
    std::string check(const TargetView& target, const TypeRegistry& registry) const override {
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
            return type_.empty() ? std::string() : "a reference to an object or transform takes no #" + type_;
        } else if constexpr (std::is_same_v<T, RectTransform>) {
            return type_.empty() ? check_rect_target(target) : "a reference to a rect takes no #" + type_;
        } else {
            // The lambda captures nothing and so converts to the plain function pointer that
            // check_component_target takes; that function can ask for is_a<T> without being a
            // template.
            return check_component_target(target, type_, registry, typeid(T),
                                          [](const TypeInfo& info) { return info.is_a<T>(); });
        }
    }

private:
    std::string path_, type_, label_;
};

template <class T>
class RefType final : public ValueType {
    static_assert(std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject>,
                  "a reference field is Ref<GameObject>, Ref<Transform>, Ref<RectTransform> or Ref<T> of a component type");

public:
    std::string name() const override {
        if constexpr (std::is_same_v<T, GameObject>) return "reference to an object";
        else return "reference to " + short_type_name(typeid(T));
    }
    ParsedPtr parse(const json& v, ParseContext& ctx) const override {
        std::string path, type;
        if (!read_ref_path(v, path, type, ctx)) return nullptr;
        return std::make_shared<ParsedRef<T>>(std::move(path), std::move(type), ctx.field);
    }
    json write(const void* member, const TypeRegistry& registry) const override {
        T* p = static_cast<const Ref<T>*>(member)->get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return p->path();
        } else {
            GameObject& o = p->game_object();
            std::string path = o.path();
            // The suffix is added only where the bare path would lead pick to another component.
            // With two components of type T on one object, the one get_component<T> returns is
            // written as the path alone and the other gets "#" and its label. Transforms are left
            // out, since check refuses a suffix for them.
            if constexpr (!std::is_base_of_v<Transform, T>)
                if (o.get_component<T>() != p) path += "#" + component_label(*p, registry);
            return path;
        }
    }
};

// --- assets by resource name -----------------------------------------------------------------

template <class M>
struct is_asset : std::false_type {};
template <Asset T>
struct is_asset<std::shared_ptr<const T>> : std::true_type {};

bool read_asset_name(const json& v, const AssetKind& kind, std::string& name, ParseContext& ctx);

template <class M>
class ParsedAsset final : public ParsedValue {
    using T = typename M::element_type;

public:
    explicit ParsedAsset(M v) : v_(std::move(v)) {}
    // A template naming itself: held weakly, so it can still be freed.
    static std::shared_ptr<ParsedAsset> weak(const M& v) {
        auto out = std::make_shared<ParsedAsset>(nullptr);
        out->weak_ = v;
        return out;
    }
    // The strong pointer wins. With neither pointer set, lock gives null, which is how the value
    // made for an empty name clears the member.
    void apply(void* member, const ApplyContext&) const override {
        *static_cast<M*>(member) = v_ ? v_ : M(weak_.lock());
    }

private:
    M v_;
    std::weak_ptr<T> weak_;
};

template <class M>
class AssetType final : public ValueType {
    using T = typename M::element_type;
    using Traits = AssetTraits<std::remove_const_t<T>>;

public:
    std::string name() const override { return std::string(Traits::kind.name); }
    ParsedPtr parse(const json& v, ParseContext& ctx) const override {
        std::string n;
        if (!read_asset_name(v, Traits::kind, n, ctx)) return nullptr;
        // An empty name is a valid value meaning no asset, so it yields a ParsedAsset holding
        // null; a null return would mean failure.
        if (n.empty()) return std::make_shared<ParsedAsset<M>>(nullptr);
        auto found = ctx.asset(Traits::kind, n);
        if (!found) return nullptr;
        // The static casts are unchecked: they rely on ctx.asset returning an object of the type
        // that belongs to Traits::kind.
        if (ctx.asset_still_loading) return ParsedAsset<M>::weak(std::static_pointer_cast<T>(found));
        return std::make_shared<ParsedAsset<M>>(std::static_pointer_cast<T>(found));
    }
    json write(const void* member, const TypeRegistry&) const override {
        const M& m = *static_cast<const M*>(member);
        return m ? json(Traits::name_of(*m)) : json(nullptr);
    }
};

// --- lists of references, assets and records -------------------------------------------------

template <class E>
class ParsedList final : public ParsedValue {
public:
    explicit ParsedList(std::vector<ParsedPtr> items) : items_(std::move(items)) {}
    void apply(void* member, const ApplyContext& ctx) const override {
        auto& v = *static_cast<std::vector<E>*>(member);
        // Clearing before the resize makes each element new. Resizing alone would keep the old
        // ones, and an item that writes only part of its element would leave old data in the rest.
        v.clear();
        v.resize(items_.size());
        // The element addresses hold because the vector does not change size during the loop.
        // std::vector<bool>, whose elements have no address, takes the PlainType path instead.
        for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->apply(&v[i], ctx);
    }
    // Passes the call down, so references nested in lists are collected too.
    void collect_refs(std::vector<const RefCheck*>& out) const override {
        for (const auto& i : items_) i->collect_refs(out);
    }
    std::ptrdiff_t item_count() const override { return std::ptrdiff_t(items_.size()); }

private:
    std::vector<ParsedPtr> items_;
};

template <class E>
class ListType final : public ValueType {
public:
    std::string name() const override { return "list of " + value_type_of<E>().name(); }
    ParsedPtr parse(const json& v, ParseContext& ctx) const override {
        if (!expect_array(v, ctx)) return nullptr;
        std::vector<ParsedPtr> items;
        items.reserve(v.size());
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            ParseContext::Label label(ctx, "[" + std::to_string(i) + "]");
            // Parsed before `ok` is looked at, so items after a bad one are still read and their
            // problems recorded.
            ParsedPtr p = value_type_of<E>().parse(v[i], ctx);
            ok = ok && p;
            items.push_back(std::move(p));
        }
        // Failed items were pushed as null, so the list has to be dropped here: ParsedList::apply
        // calls through each item without a test.
        if (!ok) return nullptr;
        return std::make_shared<ParsedList<E>>(std::move(items));
    }
    json write(const void* member, const TypeRegistry& registry) const override {
        json out = json::array();
        for (const E& e : *static_cast<const std::vector<E>*>(member)) out.push_back(value_type_of<E>().write(&e, registry));
        return out;
    }
};

// --- records ---------------------------------------------------------------------------------

ParsedPtr parse_record(std::type_index type, const json& v, ParseContext& ctx);
json write_record(std::type_index type, const void* record, const TypeRegistry& registry);

// Passes on only the identity of R. parse_record and write_record take the type as a
// std::type_index, so they need no instantiation for each record type.
template <class R>
class RecordType final : public ValueType {
public:
    std::string name() const override { return short_type_name(typeid(R)); }
    ParsedPtr parse(const json& v, ParseContext& ctx) const override { return parse_record(typeid(R), v, ctx); }
    json write(const void* member, const TypeRegistry& registry) const override {
        return write_record(typeid(R), member, registry);
    }
    bool merges() const override { return true; }
};

// --- events ----------------------------------------------------------------------------------

ParsedPtr parse_event(const json& v, ArgKind event_kind, EventBase* (*as_event)(void*), ParseContext& ctx);
json write_event(const EventBase& e, const TypeRegistry& registry);

template <class Ev>
class EventType final : public ValueType {
public:
    std::string name() const override { return "event"; }
    ParsedPtr parse(const json& v, ParseContext& ctx) const override {
        // The lambda goes from void* to Ev* and only then to EventBase*, letting the compiler
        // adjust the address if the base does not lie at the start of Ev. A direct cast from void*
        // would skip that adjustment.
        return parse_event(v, Ev::value_kind(), [](void* m) -> EventBase* { return static_cast<Ev*>(m); }, ctx);
    }
    json write(const void* member, const TypeRegistry& registry) const override {
        return write_event(*static_cast<const Ev*>(member), registry);
    }
};

} // namespace detail

// Each type gets one function-local static, built on first use, so the returned reference stays
// valid until the program's statics are destroyed.
template <class M>
const ValueType& value_type_of() {
    using namespace detail;
    // Must come before the vector test: std::vector<float> matches both and is meant to be a
    // PlainType, while std::vector<Ref<T>> fails here and goes on to ListType.
    if constexpr (is_plain_v<M>) {
        static const PlainType<M> t;
        return t;
    } else if constexpr (is_ref<M>::value) {
        static const RefType<typename is_ref<M>::target> t;
        return t;
    } else if constexpr (is_asset<M>::value) {
        static const AssetType<M> t;
        return t;
    } else if constexpr (std::is_base_of_v<EventBase, M>) {
        static const EventType<M> t;
        return t;
    } else if constexpr (is_vector<M>::value) {
        using E = typename is_vector<M>::element;
        static_assert(!std::is_base_of_v<EventBase, E>, "a list of events is not a field type");
        static const ListType<E> t;
        return t;
    } else {
        // Whatever matched no earlier branch is taken for a record. Default construction is needed
        // by ParsedList, whose resize creates the elements. Whether the record is registered
        // cannot be tested here at compile time.
        static_assert(std::is_class_v<M> && std::is_default_constructible_v<M> && std::is_copy_assignable_v<M>,
                      "not a field type: use numbers, bool, std::string, glm vectors, Color, enums, Ref<...>, "
                      "std::shared_ptr<const T> of an asset type, Event<...>, a registered "
                      "record, or std::vector of these");
        static_assert(!std::is_pointer_v<M>, "a raw pointer is not a field type; use Ref<T>");
        static const RecordType<M> t;
        return t;
    }
}

} // namespace engine
