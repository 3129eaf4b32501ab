/*
 * Puts registered type descriptions to work on live components: creating one by name, reading or
 * writing a field as JSON, and calling a handler by name. insert() stores each TypeInfo once and
 * indexes it by name and by C++ type; the operations on components start from find() and then use
 * the accessors and callables stored in the TypeInfo. Writing a field runs in stages (parse, check
 * references against the world, apply), and a problem found in the first two throws ContentError
 * before the member is touched. The lookup tables have no lock of their own, so registration must
 * not overlap with lookups from other threads.
 */
#include "engine/content/type_registry.hpp"

#include <algorithm>
#include <cmath>
#include <climits>

#include "engine/content/resources.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"

namespace engine {

using json = nlohmann::json;

// --- handler arguments -------------------------------------------------------------------------

std::string_view arg_kind_name(ArgKind kind) {
    switch (kind) {
    case ArgKind::none: return "no argument";
    case ArgKind::integer: return "int";
    case ArgKind::real: return "float";
    case ArgKind::boolean: return "bool";
    case ArgKind::vec3: return "3-vector";
    case ArgKind::color: return "colour";
    case ArgKind::text: return "text";
    }
    return "?";
}

namespace {
// The type test must come first, because get<double>() throws on a JSON value that is not a
// number.
bool finite_number(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// Writes into `out` as it goes, so a false return can leave it partly filled: with n = 3, [1, 2,
// 1e39] fails after two writes. Pass a scratch buffer. The bound lies just below the largest
// float, so narrowing from double cannot give infinity.
bool floats(const json& v, std::size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!finite_number(v[i]) || std::abs(v[i].get<double>()) > 3.4e38) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}
} // namespace

// Converts strictly by the wanted kind and leaves `out` as it was on failure. For `none` it
// returns false whatever the value, even null, since there is no argument to carry.
bool handler_arg_from_json(const json& v, ArgKind kind, HandlerArg& out) {
    switch (kind) {
    case ArgKind::none: return false;
    case ArgKind::integer: {
        if (!finite_number(v)) return false;
        double d = v.get<double>();
        // Whole numbers pass however they are written: 3.0 becomes 3, while 3.5 and 2147483648 are
        // refused. The range test has to precede the cast, as converting an out-of-range double to
        // int is undefined.
        if (d != std::floor(d) || d < double(INT_MIN) || d > double(INT_MAX)) return false;
        out = int(d);
        return true;
    }
    case ArgKind::real:
        if (!finite_number(v) || std::abs(v.get<double>()) > 3.4e38) return false;
        out = v.get<float>();
        return true;
    case ArgKind::boolean:
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
        return true;
    case ArgKind::vec3: {
        glm::vec3 p;
        if (!floats(v, 3, &p[0])) return false;
        out = p;
        return true;
    }
    case ArgKind::color: {
        // The context exists only because read_color() needs one; its problem messages are dropped
        // and the caller just sees false.
        std::vector<ContentProblem> ignored;
        TypeRegistry none;
        ParseContext ctx(none, nullptr, "", ignored);
        Color c;
        if (!(v.is_string() || (v.is_array() && (v.size() == 3 || v.size() == 4))) || !detail::read_color(v, c, ctx))
            return false;
        out = c;
        return true;
    }
    case ArgKind::text:
        if (!v.is_string()) return false;
        out = v.get<std::string>();
        return true;
    }
    return false;
}

// A colour comes out as four numbers, even if it was read from text or from three. An empty
// argument becomes null, which handler_arg_from_json() does not take back.
json handler_arg_to_json(const HandlerArg& arg) {
    return std::visit(
        [](const auto& a) -> json {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<A, glm::vec3>) return json::array({a.x, a.y, a.z});
            else if constexpr (std::is_same_v<A, Color>) return json::array({a.r, a.g, a.b, a.a});
            else return json(a);
        },
        arg);
}

// --- type info ---------------------------------------------------------------------------------

const FieldInfo* TypeInfo::field(std::string_view n) const {
    // The returned pointer stays valid while more fields are appended, because a deque does not
    // move its elements on push_back.
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

int TypeInfo::field_index(std::string_view n) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == n) return int(i);
    return -1;
}

const HandlerInfo* TypeInfo::handler(std::string_view n, ArgKind kind) const {
    // Name and kind together form the key, so one name may have both an int and a float handler.
    // The match is exact; widening int to float is left to invoke().
    for (const auto& h : handlers)
        if (h.name == n && h.arg == kind) return &h;
    return nullptr;
}

bool TypeInfo::has_handler(std::string_view n) const {
    return std::any_of(handlers.begin(), handlers.end(), [&](const HandlerInfo& h) { return h.name == n; });
}

std::vector<std::string> TypeInfo::field_names() const {
    std::vector<std::string> out;
    for (const auto& f : fields) out.push_back(f.name);
    return out;
}

std::vector<std::string> TypeInfo::handler_names() const {
    std::vector<std::string> out;
    for (const auto& h : handlers) out.push_back(h.name);
    return out;
}

// --- registry ----------------------------------------------------------------------------------

void TypeRegistry::add_asset_kind(const AssetKind& kind) {
    // Kinds are compared by address: the same object again is ignored, while a different object
    // with the same extension throws. Only the pointer is kept, so the kind must outlive the
    // registry.
    for (const AssetKind* k : asset_kinds_) {
        if (k == &kind) return;
        if (k->extension == kind.extension)
            throw std::logic_error("TypeRegistry: " + std::string(kind.name) + " files and " + std::string(k->name) +
                                   " files both end in " + std::string(kind.extension));
    }
    asset_kinds_.push_back(&kind);
}

const AssetKind* TypeRegistry::asset_kind_for(std::string_view extension) const {
    for (const AssetKind* k : asset_kinds_)
        if (k->extension == extension) return k;
    return nullptr;
}

// All checks run before the first change, so a refused name or type leaves the registry as it was.
TypeInfo& TypeRegistry::insert(std::string name, std::type_index type, bool component) {
    if (name.empty()) throw std::logic_error("TypeRegistry: a type needs a name");
    if (by_name_.count(name)) throw std::logic_error("TypeRegistry: a type named '" + name + "' is registered already");
    if (auto it = by_type_.find(type); it != by_type_.end())
        throw std::logic_error("TypeRegistry: " + short_type_name(type.name()) + " is registered already, as '" +
                               it->second->name + "'");
    // Both maps and the TypeBuilder keep the address of this element, so the container must never
    // relocate it. A deque grown at the end meets that; a vector would not.
    TypeInfo& info = types_.emplace_back(name, type, component);
    by_name_.emplace(std::move(name), &info);
    by_type_.emplace(type, &info);
    return info;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

// typeid looks at the object's dynamic type, so a class derived from a registered one is not found
// unless it is registered itself.
const TypeInfo* TypeRegistry::find(const Component& c) const { return find(std::type_index(typeid(c))); }

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& t : types_) out.push_back(t.name);
    return out;
}

std::unique_ptr<Component> TypeRegistry::create(std::string_view name) const {
    const TypeInfo* info = find(name);
    // Records also give nullptr here, as do components without a default constructor: neither gets
    // a `make`.
    return info && info->make ? info->make() : nullptr;
}

namespace {

// The void* must hold a Component*, not a pointer to the derived class: TypeBuilder::owner_as()
// casts it back to Component* first, and the two addresses can differ under multiple inheritance.
void* owner_of(const Component& c) { return const_cast<Component*>(&c); }

class LiveResolver final : public RefResolver {
public:
    explicit LiveResolver(const World& w) : world_(w) {}
    // The scope is ignored, so paths are looked up from the top of the world.
    GameObject* find(const void*, std::string_view path) const override { return world_.find_object(path); }

private:
    const World& world_;
};

TargetView view_of(const GameObject& o, const TypeRegistry& registry) {
    TargetView v;
    v.path = o.path();
    v.rect = dynamic_cast<const RectTransform*>(&o.transform()) != nullptr;
    for (const auto& c : o.components()) v.components.push_back(registry.find(*c));
    return v;
}

} // namespace

void TypeRegistry::set_field(Component& c, std::string_view field, const json& value, Resources* resources) const {
    std::vector<ContentProblem> problems;
    ParseContext ctx(*this, resources ? resources : &Resources::get(), "set_field", problems);
    ctx.object_path = c.game_object().path();
    const TypeInfo* info = find(c);
    ctx.field = (info ? info->name : std::string(c.type_name())) + "." + std::string(field);
    if (!info) {
        ctx.fail("the type " + std::string(c.type_name()) + " is not registered");
        throw ContentError(problems);
    }
    const FieldInfo* f = info->field(field);
    if (!f) {
        std::string hint = closest_name(std::string(field), info->field_names());
        ctx.fail("unknown field " + quote_token(field) + " of " + info->name +
                 (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
        throw ContentError(problems);
    }
    ParsedPtr p = f->type->parse(value, ctx);
    if (!p) throw ContentError(problems);
    std::vector<const RefCheck*> refs;
    p->collect_refs(refs);
    World& world = c.world();
    // Every reference is checked before throwing, so one error can list several bad entries. Each
    // is reported under its own label, such as one list element, instead of the whole field.
    for (const RefCheck* r : refs) {
        const GameObject* target = world.find_object(r->path());
        std::string why = target ? r->check(view_of(*target, *this), *this)
                                 : "reference '" + r->path() + "' resolves to nothing";
        if (!why.empty()) {
            ctx.field = r->label();
            ctx.fail(why);
        }
    }
    // Also stops a value that parsed to something but recorded problems on the way.
    if (!problems.empty()) throw ContentError(problems);
    LiveResolver resolver(world);
    detail::apply_field(*f, owner_of(c), *p, ApplyContext{resolver, nullptr, *this});
}

json TypeRegistry::get_field(const Component& c, std::string_view field) const {
    const TypeInfo* info = find(c);
    const FieldInfo* f = info ? info->field(field) : nullptr;
    if (!f)
        throw ContentError(ContentProblem{"get_field", c.game_object().path(),
                                          std::string(c.type_name()) + "." + std::string(field),
                                          info ? "unknown field" : "the type is not registered"});
    return detail::write_field(*f, owner_of(c), *this);
}

// An exact match wins; only then is an int widened, so 3 reaches a float-only handler as 3.0f.
// Ints beyond 2^24 may be rounded: 16777217 arrives as 16777216. A float is never narrowed to fit
// an int handler.
bool TypeRegistry::invoke(Component& c, std::string_view handler, const HandlerArg& arg) const {
    const TypeInfo* info = find(c);
    if (!info) return false;
    if (const HandlerInfo* h = info->handler(handler, kind_of(arg))) {
        h->call(c, arg);
        return true;
    }
    if (kind_of(arg) == ArgKind::integer)
        if (const HandlerInfo* h = info->handler(handler, ArgKind::real)) {
            h->call(c, HandlerArg{float(std::get<int>(arg))});
            return true;
        }
    return false;
}

int TypeRegistry::send_message(GameObject& o, std::string_view handler) const {
    int ran = 0;
    // By index: a handler may add components to its own object.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        // Refers to the component itself and not to its slot in the list, so it does not depend on
        // the list staying in place during the call.
        Component& c = *o.components()[i];
        const TypeInfo* info = find(c);
        if (!info) continue;
        if (const HandlerInfo* h = info->handler(handler, ArgKind::none)) {
            h->call(c, HandlerArg{});
            ++ran;
        }
    }
    return ran;
}

int send_message(GameObject& object, std::string_view handler) {
    return TypeRegistry::global().send_message(object, handler);
}

bool invoke_handler(Component& component, std::string_view handler, const HandlerArg& arg) {
    return TypeRegistry::global().invoke(component, handler, arg);
}

} // namespace engine
