#pragma once
// The type registry: every component type that scene files may name registers its class
// name, a factory (its default constructor), its fields by their given names and its public
// handlers. The scene loader, control events, send_message and handlers named in data all go
// through it. Registration is explicit, from a function the program calls at start-up:
//
//     auto& reg = engine::TypeRegistry::global();
//     reg.add<GameController>("GameController")
//         .field("levels", &GameController::levels)
//         .handler("OnMenuButton", &GameController::OnMenuButton);
//     reg.add<GameOver>("GameOver").base<UIScreen>();   // UIScreen's fields and handlers too
//     reg.add_record<ActorData>("ActorData").field("Time", &ActorData::Time);
//
// Register before the first scene loads: loading may read the registry from a worker thread.

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/field_types.hpp"
#include "engine/content/handler.hpp"
#include "engine/content/type_info.hpp"
#include "engine/core/component.hpp"

namespace engine {

class GameObject;
class Resources;
class TypeRegistry;

template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    // A data member of T (or of a base of T).
    template <class M, class C>
    TypeBuilder& field(std::string name, M C::*member);
    // A value behind a getter and a setter.
    template <class G, class S>
    TypeBuilder& property(std::string name, G getter, S setter);
    // void f(), or void f(A) with A one of int, float, bool, glm::vec3, Color, std::string.
    template <class C, class R, class... A>
    TypeBuilder& handler(std::string name, R (C::*f)(A...));
    template <class C, class R, class... A>
    TypeBuilder& handler(std::string name, R (C::*f)(A...) const);
    // Takes the fields and handlers of the registered base B (those T does not have already).
    template <class B>
    TypeBuilder& base();

    TypeInfo& info() noexcept { return info_; }

private:
    void add_field(std::string name, const ValueType& type, decltype(FieldInfo::access) access);
    void add_handler(HandlerInfo h);
    // Both handler overloads: `Self` is the class the member belongs to (const for const members).
    template <class Self, class... A, class F>
    TypeBuilder& bind_handler(std::string name, F f);
    static T* owner_as(void* owner) {
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(owner));
        else return static_cast<T*>(owner);
    }

    TypeRegistry& registry_;
    TypeInfo& info_;
};

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // The registry the game uses; it holds the engine's own types from the start. It is made
    // at the engine's top, by the file that registers every module (engine/engine_types.hpp).
    static TypeRegistry& global();

    // A component type. Throws std::logic_error when the name or the type is registered already.
    template <class T>
    TypeBuilder<T> add(std::string name);
    // A plain record: a field value made of named fields, or the contents of a data asset.
    template <class T>
    TypeBuilder<T> add_record(std::string name);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* find() const {
        return find(std::type_index(typeid(T)));
    }
    // The registered type of a live component (its exact class), or nullptr.
    const TypeInfo* find(const Component& component) const;
    std::vector<std::string> names() const;
    bool empty() const noexcept { return types_.empty(); }

    // A kind of resource file a module reads (asset_kind.hpp), for the content check: each
    // module adds its own. Adding one twice is harmless; two kinds may not share an extension.
    void add_asset_kind(const AssetKind& kind);
    // The kind whose files end in `extension` (".png"), or nullptr; .json files are templates
    // or data assets, which the registry does not list.
    const AssetKind* asset_kind_for(std::string_view extension) const;

    // A new component of a registered type; nullptr for unknown names and the transforms.
    std::unique_ptr<Component> create(std::string_view name) const;

    // --- live components ---
    // Sets a field from its scene-file form; references are paths in the component's world,
    // assets names in `resources` (Resources::get() by default). Throws ContentError naming
    // the object and the field, and changes nothing then.
    void set_field(Component& component, std::string_view field, const nlohmann::json& value,
                   Resources* resources = nullptr) const;
    nlohmann::json get_field(const Component& component, std::string_view field) const;
    // Runs the named handler with the argument (none by default); an int also fits a float
    // handler. False when the component's type has no such handler for that argument.
    bool invoke(Component& component, std::string_view handler, const HandlerArg& arg = {}) const;
    // Every component of the object with a no-argument handler of that name runs it;
    // returns how many ran. None is not an error.
    int send_message(GameObject& object, std::string_view handler) const;

    // For TypeBuilder.
    TypeInfo& insert(std::string name, std::type_index type, bool component);

private:
    std::deque<TypeInfo> types_;
    std::unordered_map<std::string, TypeInfo*> by_name_;
    std::unordered_map<std::type_index, TypeInfo*> by_type_;
    std::vector<const AssetKind*> asset_kinds_;
};

// The usual calls, on the global registry.
int send_message(GameObject& object, std::string_view handler);
bool invoke_handler(Component& component, std::string_view handler, const HandlerArg& arg = {});

// The types of the ground below content/: Transform, RectTransform and Companion. The other
// modules register their own (engine/engine_types.hpp registers them all).
void register_object_types(TypeRegistry& registry);

// --- templates -------------------------------------------------------------------------------

template <class T>
TypeBuilder<T> TypeRegistry::add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "add<T>: T must be a component; use add_record for a plain record");
    TypeInfo& info = insert(std::move(name), typeid(T), true);
    if constexpr (std::is_default_constructible_v<T> && !std::is_base_of_v<Transform, T>)
        info.make = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info.size = sizeof(T);
    info.throw_pointer = [] { throw static_cast<T*>(nullptr); };
    return TypeBuilder<T>(*this, info);
}

template <class T>
TypeBuilder<T> TypeRegistry::add_record(std::string name) {
    static_assert(!std::is_base_of_v<Component, T>, "add_record<T>: T is a component; use add");
    static_assert(std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>,
                  "a record is default constructible and copyable");
    TypeInfo& info = insert(std::move(name), typeid(T), false);
    info.throw_pointer = [] { throw static_cast<T*>(nullptr); };
    return TypeBuilder<T>(*this, info);
}

template <class T>
template <class M, class C>
TypeBuilder<T>& TypeBuilder<T>::field(std::string name, M C::*member) {
    static_assert(!std::is_function_v<M>, "field() takes a data member; use handler() for a member function");
    static_assert(std::is_base_of_v<C, T>, "the member belongs to a class that is not T or a base of T");
    const ValueType& type = value_type_of<M>();
    add_field(std::move(name), type, [member](void* owner, FieldInfo::Use use, void* user, bool) {
        use(&(static_cast<C*>(owner_as(owner))->*member), user);
    });
    return *this;
}

template <class T>
template <class G, class S>
TypeBuilder<T>& TypeBuilder<T>::property(std::string name, G getter, S setter) {
    using M = std::remove_cvref_t<decltype((std::declval<T&>().*getter)())>;
    const ValueType& type = value_type_of<M>();
    add_field(std::move(name), type, [getter, setter](void* owner, FieldInfo::Use use, void* user, bool modify) {
        T* self = owner_as(owner);
        M value = (self->*getter)();
        use(&value, user);
        if (modify) (self->*setter)(value);
    });
    return *this;
}

template <class T>
template <class Self, class... A, class F>
TypeBuilder<T>& TypeBuilder<T>::bind_handler(std::string name, F f) {
    static_assert(std::is_base_of_v<Component, T>, "handlers belong to component types");
    static_assert(std::is_base_of_v<std::remove_const_t<Self>, T>,
                  "the handler belongs to a class that is not T or a base of T");
    static_assert(sizeof...(A) <= 1, "a handler takes at most one argument");
    HandlerInfo h;
    h.name = std::move(name);
    if constexpr (sizeof...(A) == 1) h.arg = arg_kind_for<A...>();
    h.call = [f](Component& c, const HandlerArg& a) {
        Self& self = static_cast<T&>(c);
        if constexpr (sizeof...(A) == 0) {
            (void)a;
            (self.*f)();
        } else {
            (self.*f)(std::get<std::size_t(arg_kind_for<A...>())>(a));
        }
    };
    add_handler(std::move(h));
    return *this;
}

template <class T>
template <class C, class R, class... A>
TypeBuilder<T>& TypeBuilder<T>::handler(std::string name, R (C::*f)(A...)) {
    return bind_handler<C, A...>(std::move(name), f);
}

template <class T>
template <class C, class R, class... A>
TypeBuilder<T>& TypeBuilder<T>::handler(std::string name, R (C::*f)(A...) const) {
    return bind_handler<const C, A...>(std::move(name), f);
}

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "base<B>: B must be a base class of T");
    const TypeInfo* b = registry_.find(std::type_index(typeid(B)));
    if (!b)
        throw std::logic_error("TypeRegistry: " + info_.name + " takes the fields of " + short_type_name(typeid(B)) +
                               ", which is not registered yet");
    for (const FieldInfo& f : b->fields) {
        if (info_.field(f.name)) continue;
        auto access = f.access;
        if constexpr (!std::is_base_of_v<Component, T>) {
            // A record's owner pointer is the record itself: point it at the base part.
            access = [access](void* owner, FieldInfo::Use use, void* user, bool modify) {
                access(static_cast<B*>(static_cast<T*>(owner)), use, user, modify);
            };
        }
        add_field(f.name, *f.type, std::move(access));
    }
    for (const HandlerInfo& h : b->handlers)
        if (!info_.handler(h.name, h.arg)) add_handler(h);
    return *this;
}

template <class T>
void TypeBuilder<T>::add_field(std::string name, const ValueType& type, decltype(FieldInfo::access) access) {
    if (name.empty()) throw std::logic_error("TypeRegistry: a field of " + info_.name + " has an empty name");
    if (info_.field(name)) throw std::logic_error("TypeRegistry: " + info_.name + " already has a field named " + name);
    info_.fields.push_back(FieldInfo{std::move(name), &type, std::move(access)});
}

template <class T>
void TypeBuilder<T>::add_handler(HandlerInfo h) {
    if (info_.handler(h.name, h.arg))
        throw std::logic_error("TypeRegistry: " + info_.name + " already has a handler " + h.name + "(" +
                               std::string(arg_kind_name(h.arg)) + ")");
    info_.handlers.push_back(std::move(h));
}

} // namespace engine
