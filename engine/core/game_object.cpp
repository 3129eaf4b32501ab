/*
 * Builds game objects around a transform they always have, and answers questions about their place
 * in the hierarchy by walking up the parents. Changes that matter to the life cycle, a new
 * component or a switched active flag, are stored here first and then reported to the world.
 * Emptied component lists pass through a shared pool from destroyed objects to new ones, which
 * keeps their capacity in use.
 */
#include "engine/core/game_object.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {
// Emptied component lists of destroyed objects, their room kept. Main thread only, like the
// objects; never destroyed, so an object outliving it at exit still has somewhere to go.
std::vector<std::vector<std::unique_ptr<Component>>>& spare_lists() {
    static auto* spares = new std::vector<std::vector<std::unique_ptr<Component>>>();
    return *spares;
}
constexpr std::size_t most_spare_lists = 4096;
} // namespace

void GameObject::keep_spare_lists(std::size_t count) {
    auto& spares = spare_lists();
    count = std::min(count, most_spare_lists);
    // Reserving the full limit at once means that later returns of lists from destroyed objects
    // never make the pool itself grow.
    if (spares.capacity() < most_spare_lists) spares.reserve(most_spare_lists);
    while (spares.size() < count) {
        spares.emplace_back();
        spares.back().reserve(4);
    }
}

GameObject::GameObject(World& world, std::string name, bool rect) : world_(&world), name_(std::move(name)) {
    if (auto& spares = spare_lists(); !spares.empty()) {
        components_ = std::move(spares.back());
        spares.pop_back();
    } else {
        components_.reserve(4);
    }
    std::unique_ptr<Transform> t;
    if (rect)
        t = std::make_unique<RectTransform>();
    else
        t = std::make_unique<Transform>();
    // The transform is wired up by hand because attach refuses transforms. It goes in first, so it
    // is always the first entry of the components.
    t->owner_ = this;
    t->world_ = &world;
    t->created_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components are destroyed here, while the other members still exist; clear keeps the
    // capacity, which is what makes the list worth handing on.
    components_.clear();
    if (auto& spares = spare_lists(); spares.size() < most_spare_lists && components_.capacity() > 0)
        spares.push_back(std::move(components_));
}

void GameObject::set_layer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range(path() + ": layer " + std::to_string(layer) + " is not in 0..31");
    layer_ = layer;
}

bool GameObject::active_in_hierarchy() const noexcept {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->game_object().active_self_) return false;
    return true;
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    // Told even when an inactive parent hides the object, since only its own flag was compared.
    world_->on_active_changed(*this);
}

std::string GameObject::path() const {
    std::string p;
    write_path(p);
    return p;
}

void GameObject::write_path(std::string& out) const {
    // Measured first, then filled from the end: one size for the whole path.
    std::size_t length = name_.size();
    for (const Transform* t = transform_->parent(); t; t = t->parent()) length += t->game_object().name().size() + 1;
    out.resize(length);
    // For "Bc" under "A" the length is 2 + 1 + 1 = 4: "Bc" goes in at 2, the slash at 1 and "A" at
    // 0.
    std::size_t end = length - name_.size();
    name_.copy(out.data() + end, name_.size());
    for (const Transform* t = transform_->parent(); t; t = t->parent()) {
        const std::string& n = t->game_object().name();
        out[--end] = '/';
        end -= n.size();
        n.copy(out.data() + end, n.size());
    }
}

bool GameObject::kept_across_loads() const {
    const Transform* t = transform_;
    while (t->parent()) t = t->parent();
    // Only the root's flag counts; one set on a child has no effect here.
    return t->game_object().kept_;
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    if (!component) throw std::invalid_argument(path() + ": cannot attach an empty component");
    if (dynamic_cast<Transform*>(component.get()))
        throw std::invalid_argument(path() + ": an object has exactly one transform");
    component->owner_ = this;
    // Taken before the move empties the pointer; the component itself stays put when the list
    // grows, so the reference remains good.
    Component& c = *component;
    components_.push_back(std::move(component));
    world_->on_component_attached(c);
    return c;
}

} // namespace engine
