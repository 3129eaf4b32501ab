#pragma once
// A template read from a file under content/resources/: the same form as a scene object,
// instantiated by name (Resources::load_template, or "template" in a scene file).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/scene_spec.hpp"
#include "engine/core/object_template.hpp"

namespace engine {

class FileTemplate final : public ObjectTemplate {
public:
    FileTemplate(std::string name, std::string file, const TypeRegistry& registry);

    const std::string& name() const override { return name_; }
    const std::string& file() const noexcept { return file_; }
    // Opens its own construction scope, so the objects come to life once every field is set.
    GameObject& build(World& world, Transform* parent) const override;

    // The checked tree; nullptr until loaded (or when loading failed).
    const ObjectSpec* top() const noexcept { return tree_.roots.empty() ? nullptr : tree_.roots.front().get(); }
    std::uint32_t object_count() const noexcept { return tree_.count; }
    int height() const noexcept { return tree_.height; }
    std::uint64_t expanded() const noexcept { return tree_.expanded; }
    // Takes the checked tree and makes room for a build of it, so the first instance made in
    // play allocates nothing.
    void set_tree(SpecTree tree);
    const SpecTree& tree() const noexcept { return tree_; }

private:
    std::string name_, file_;
    const TypeRegistry& registry_;
    SpecTree tree_;
    // The objects of the build under way, by the tree's index.
    mutable std::vector<GameObject*> made_;
};

// Instantiates with the top object placed before anything comes to life (its on_created sees
// the final placement): world position and rotation, under `parent` when given.
GameObject& instantiate(const ObjectTemplate& t, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

} // namespace engine
