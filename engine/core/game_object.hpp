#pragma once
// A node of the scene graph: a name, a tag, a layer, an active flag, a transform and the
// components that give it behaviour. Game objects are made and owned by a World.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class World;

class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const noexcept { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const noexcept { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const noexcept { return tag_ == tag; }
    // 0..31; layer 2 is skipped by ray casts unless asked for.
    int layer() const noexcept { return layer_; }
    void set_layer(int layer);

    bool active_self() const noexcept { return active_self_; }
    bool active_in_hierarchy() const noexcept;
    void set_active(bool active);

    Transform& transform() const noexcept { return *transform_; }
    World& world() const noexcept { return *world_; }
    // Names from the root down, joined by '/': how errors and scene references name objects.
    std::string path() const;
    // The same into `out`, reusing its storage.
    void write_path(std::string& out) const;
    // Survives scene switches (set on the root of its hierarchy).
    bool kept_across_loads() const;

    template <class T, class... Args>
    T& add_component(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // For factories that make components by type name.
    Component& attach(std::unique_ptr<Component> component);

    template <class T>
    T* get_component() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first from this object; inactive objects only when asked.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    template <class T>
    T* get_component_in_parent() const;

    const std::vector<std::unique_ptr<Component>>& components() const noexcept { return components_; }

private:
    friend class World;
    friend class Component;
    GameObject(World& world, std::string name, bool rect);

    // Objects come from the components' slabs, and their lists of components are handed on
    // from destroyed objects to new ones: making an object in steady play (a bullet a shot)
    // allocates nothing once the first few have come and gone.
public:
    static void* operator new(std::size_t size) { return Component::operator new(size); }
    // Lists for at least `count` objects to come, made now (after a load) rather than by the
    // first objects made in play.
    static void keep_spare_lists(std::size_t count);
    static void operator delete(void* p, std::size_t size) noexcept { Component::operator delete(p, size); }

private:
    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool kept_ = false;
    bool under_construction_ = false;
    std::uint32_t world_index_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::get_component() const {
    return owner_->get_component<T>();
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (Transform* c : transform_->children())
        if (T* t = c->game_object().get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    if (!include_inactive && !active_in_hierarchy()) return out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* c : transform_->children()) {
        auto more = c->game_object().get_components_in_children<T>(include_inactive);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

template <class T>
T* GameObject::get_component_in_parent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* found = t->game_object().get_component<T>()) return found;
    return nullptr;
}

} // namespace engine
