#include "engine/content/file_template.hpp"

#include "engine/core/world.hpp"

namespace engine {

FileTemplate::FileTemplate(std::string name, std::string file, const TypeRegistry& registry)
    : name_(std::move(name)), file_(std::move(file)), registry_(registry) {}

GameObject& FileTemplate::build(World& world, Transform* parent) const {
    if (!top())
        throw ContentError(ContentProblem{file_, "", "", "template '" + name_ + "' did not load, so it cannot be instantiated"});
    World::ConstructionScope scope(world);
    try {
        // Nothing run while the tree is built makes another, so one list serves every build.
        thread_local std::vector<GameObject*> made;
        build_tree(world, tree_, parent, registry_, made);
        return *made.front();
    } catch (...) {
        scope.abandon();
        throw;
    }
}

GameObject& instantiate(const ObjectTemplate& t, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    World& world = World::current();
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
