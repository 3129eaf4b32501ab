#pragma once
// What the registry knows about one type: its name, how to make it, its fields by their given
// names and its public handlers.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/handler.hpp"
#include "engine/content/value_type.hpp"

namespace engine {

class Component;

struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    // Runs `use` on the member: in place for a data member, on a copy for a property (got
    // first, and set back afterwards when `modify`). The owner is the Component* of a
    // component type, or the record itself.
    using Use = void (*)(void* member, void* user);
    std::function<void(void* owner, Use use, void* user, bool modify)> access;
};

struct TypeInfo {
    TypeInfo(std::string n, std::type_index t, bool is_component)
        : name(std::move(n)), type(t), component(is_component) {}
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    std::string name;
    std::type_index type;
    bool component; // false: a plain record (a field value or a data asset's contents)
    // Empty for types that objects make themselves (the transforms).
    std::function<std::unique_ptr<Component>()> make;
    std::size_t size = 0; // of a component made by `make`, in bytes
    void (*throw_pointer)() = nullptr; // throws a null T*, for is_a
    std::deque<FieldInfo> fields;       // in registration order: the order values are applied
    std::deque<HandlerInfo> handlers;

    const FieldInfo* field(std::string_view field_name) const;
    int field_index(std::string_view field_name) const; // -1 when absent
    const HandlerInfo* handler(std::string_view handler_name, ArgKind kind) const;
    bool has_handler(std::string_view handler_name) const;
    std::vector<std::string> field_names() const;
    std::vector<std::string> handler_names() const;

    // True when the type is B or derives from it publicly.
    template <class B>
    bool is_a() const;

private:
    mutable std::mutex is_a_mutex_;
    mutable std::unordered_map<std::type_index, bool> is_a_cache_;
};

template <class B>
bool TypeInfo::is_a() const {
    const std::type_index b(typeid(B));
    if (type == b) return true;
    if (!throw_pointer) return false;
    {
        std::lock_guard lock(is_a_mutex_);
        if (auto it = is_a_cache_.find(b); it != is_a_cache_.end()) return it->second;
    }
    // A thrown T* is caught as B* exactly when B is a public base of T: the one way to ask
    // "is T a B" about a type known only at run time. Asked once per pair, then cached.
    bool result = false;
    try {
        throw_pointer();
    } catch (B*) {
        result = true;
    } catch (...) {
    }
    std::lock_guard lock(is_a_mutex_);
    is_a_cache_[b] = result;
    return result;
}

// "Slider" for engine::Slider: the class name without namespaces.
std::string short_type_name(const std::type_info& type);
std::string short_type_name(const char* mangled_name);

} // namespace engine
