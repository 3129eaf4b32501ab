/*
 * Turns a numbered SpecTree into GameObjects in a World, in two passes. create makes each object
 * with its placement and components and records it in made under the spec's index; assign then
 * walks the same specs and sets the component fields. The passes stay apart because a field may
 * refer to an object further on in the tree, which must exist before the reference is resolved.
 * SpecTree::finish has to run first, since it sets the indexes and the count used here.
 */
#include "engine/content/scene_spec.hpp"

#include "engine/content/type_registry.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {

// References resolve on the tree, which building mirrors object for object.
class BuildResolver final : public RefResolver {
public:
    BuildResolver(const SpecTree& tree, const std::vector<GameObject*>& made) : tree_(tree), made_(made) {}

    GameObject* find(const void* scope, std::string_view path) const override {
        const ObjectSpec* node = tree_.resolve(static_cast<const ObjectSpec*>(scope), path);
        return node ? made_[node->index] : nullptr;
    }

private:
    // Both are borrowed, so the tree and the vector must outlive the resolver.
    const SpecTree& tree_;
    const std::vector<GameObject*>& made_;
};

GameObject& create(World& world, const ObjectSpec& spec, Transform* parent, std::vector<GameObject*>& made) {
    GameObject& o = world.create_object(spec.name, parent, spec.rect);
    made[spec.index] = &o;
    if (spec.tag != "Untagged") o.set_tag(spec.tag);
    if (spec.layer != 0) o.set_layer(spec.layer);
    Transform& t = o.transform();
    t.set_local_position(spec.position);
    if (spec.euler != glm::vec3(0.f)) t.set_local_euler_angles(spec.euler);
    t.set_local_scale(spec.scale);
    if (spec.rect) {
        // The cast relies on create_object having been given the same spec.rect above.
        auto& r = static_cast<RectTransform&>(t);
        r.size_delta = spec.size;
        r.anchor_min = spec.anchor_min;
        r.anchor_max = spec.anchor_max;
        r.pivot = spec.pivot;
    }
    for (const auto& c : spec.components) {
        std::unique_ptr<Component> component = c.type->make();
        // Done before attach, so the object receives the component already disabled.
        if (!c.enabled) component->set_enabled(false);
        o.attach(std::move(component));
    }
    for (const auto& child : spec.children) create(world, *child, &t, made);
    if (!spec.active) o.set_active(false);
    return o;
}

void assign(const ObjectSpec& spec, const std::vector<GameObject*>& made, const RefResolver& resolver,
            const TypeRegistry& registry) {
    GameObject& o = *made[spec.index];
    for (std::size_t i = 0; i < spec.components.size(); ++i) {
        // Component 0 is the transform; the rest follow the file's order.
        Component* c = o.components()[i + 1].get();
        for (const auto& a : spec.components[i].fields)
            detail::apply_field(*a.field, c, *a.value, ApplyContext{resolver, a.scope, registry});
    }
    for (const auto& child : spec.children) assign(*child, made, resolver, registry);
}

} // namespace

std::vector<GameObject*> build_tree(World& world, const SpecTree& tree, Transform* parent, const TypeRegistry& registry) {
    std::vector<GameObject*> made;
    build_tree(world, tree, parent, registry, made);
    return made;
}

// The caller owns made, so if a step throws it still holds the objects created so far; entries not
// reached stay null.
void build_tree(World& world, const SpecTree& tree, Transform* parent, const TypeRegistry& registry,
                std::vector<GameObject*>& made) {
    made.assign(tree.count, nullptr);
    for (const auto& r : tree.roots) create(world, *r, parent, made);
    BuildResolver resolver(tree, made);
    for (const auto& r : tree.roots) assign(*r, made, resolver, registry);
}

} // namespace engine
