/*
 * Turns a checked object tree into live objects. set_tree has to come first: it stores the tree
 * and reserves room for a build, and build throws while there is no tree. build then makes the
 * objects under a parent, and instantiate wraps that call to place the top one. Each opens a
 * construction scope and abandons it before passing an exception on.
 */
#include "engine/content/file_template.hpp"

#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"

namespace engine {

// The registry is kept by reference, so it must outlive the template.
FileTemplate::FileTemplate(std::string name, std::string file, const TypeRegistry& registry)
    : name_(std::move(name)), file_(std::move(file)), registry_(registry) {}

namespace {

// Slab room for one more of each object and component of `spec` and below.
void make_room(const ObjectSpec& spec) {
    Component::make_room(sizeof(GameObject), 1);
    Component::make_room(spec.rect ? sizeof(RectTransform) : sizeof(Transform), 1);
    for (const ComponentSpec& c : spec.components)
        if (c.type && c.type->make) Component::make_room(c.type->size, 1);
    for (const auto& child : spec.children) make_room(*child);
}

} // namespace

void FileTemplate::set_tree(SpecTree tree) {
    tree_ = std::move(tree);
    made_.reserve(tree_.count);
    for (const auto& root : tree_.roots) make_room(*root);
}

GameObject& FileTemplate::build(World& world, Transform* parent) const {
    if (!top())
        throw ContentError(ContentProblem{file_, "", "", "template '" + name_ + "' did not load, so it cannot be instantiated"});
    World::ConstructionScope scope(world);
    try {
        // Nothing run while the tree is built makes another of it, so one list serves every build.
        build_tree(world, tree_, parent, registry_, made_);
        return *made_.front();
    } catch (...) {
        scope.abandon();
        throw;
    }
}

GameObject& instantiate(const ObjectTemplate& t, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    World& world = World::current();
    // This scope is still open after build has closed its own, which holds the objects back until
    // both placement calls are done.
    World::ConstructionScope scope(world);
    try {
        GameObject& o = t.build(world, parent);
        o.transform().set_position(position);
        o.transform().set_rotation(rotation);
        return o;
    } catch (...) {
        scope.abandon();
        throw;
    }
}

} // namespace engine
