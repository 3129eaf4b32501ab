#pragma once
// A scene or template file after reading: a tree of object descriptions with their
// components and checked field values. Reading, template expansion and every check happen
// here, before a single object exists; building then only creates objects and assigns.
// Reading is in scene_spec_read.cpp, the checks in scene_spec_check.cpp, building in
// scene_spec_build.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/content_error.hpp"
#include "engine/content/type_info.hpp"
#include "engine/content/value_type.hpp"

namespace engine {

class GameObject;
class Resources;
class Transform;
class TypeRegistry;
class World;
struct ObjectSpec;

struct FieldAssignment {
    int index = 0; // the field's registration index: values apply in that order
    const FieldInfo* field = nullptr;
    ParsedPtr value;
    // References resolve from here; nullptr: the top level of the file that wrote the value.
    const ObjectSpec* scope = nullptr;
    std::shared_ptr<const std::string> file;
};

struct ComponentSpec {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldAssignment> fields;
};

struct ObjectSpec {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool rect = false;
    glm::vec3 position{0.f}, euler{0.f}, scale{1.f};
    // Rect only; position.xy is the anchored position.
    glm::vec2 size{100.f, 100.f}, anchor_min{0.5f}, anchor_max{0.5f}, pivot{0.5f};
    std::vector<ComponentSpec> components;
    std::vector<std::unique_ptr<ObjectSpec>> children;

    ObjectSpec* parent = nullptr;
    std::uint32_t index = 0;     // depth-first position in the finished tree
    std::string template_name;   // set on the top of a template instance
    std::shared_ptr<const std::string> file;

    std::string path() const; // names from the file's top level, joined by '/'
};

// A finished tree: the roots of a scene, or the single top object of a template.
struct SpecTree {
    std::vector<std::unique_ptr<ObjectSpec>> roots;
    bool is_template = false;
    std::uint32_t count = 0;
    int height = 0;               // levels of nesting below the roots, templates expanded
    std::uint64_t expanded = 0;   // objects once every template is expanded

    // Numbers the objects, indexes long child lists by name and checks every reference;
    // problems go to `problems`. The tree is read-only afterwards.
    void finish(const TypeRegistry& registry, std::vector<ContentProblem>& problems);
    // The object a path leads to from `scope` (nullptr: the top level): the first child of
    // each name, as Transform::find and World::find_object go.
    const ObjectSpec* resolve(const ObjectSpec* scope, std::string_view path) const;

private:
    const ObjectSpec* child(const ObjectSpec& parent, std::string_view name) const;
    const ObjectSpec* walk(const ObjectSpec* start, std::string_view path) const;

    // A path look-up would otherwise scan every sibling: a scene with thousands of objects
    // under one parent and a reference to each would load in quadratic time.
    std::unordered_map<const ObjectSpec*, std::unordered_map<std::string_view, const ObjectSpec*>> children_by_name_;
    std::unordered_map<std::string_view, std::vector<const ObjectSpec*>> roots_by_name_;
};

// Reads the JSON of a scene ({"scene": name, "objects": [...]}) or a template
// ({"template": {...}}); template instances are looked up through `resources`.
class SpecReader {
public:
    SpecReader(const TypeRegistry& registry, Resources* resources, std::string file, std::vector<ContentProblem>& problems);
    SpecTree read_scene(const nlohmann::json& doc, std::string* scene_name = nullptr);
    SpecTree read_template(const nlohmann::json& doc);

private:
    std::unique_ptr<ObjectSpec> read_object(const nlohmann::json& v, ObjectSpec* parent, int depth);
    std::unique_ptr<ObjectSpec> read_instance(const nlohmann::json& v, ObjectSpec* parent, int depth);
    void read_placement(const nlohmann::json& v, ObjectSpec& o, bool defining);
    void read_transform(const nlohmann::json& v, ObjectSpec& o);
    void read_rect(const nlohmann::json& v, ObjectSpec& o);
    void read_components(const nlohmann::json& v, ObjectSpec& o);
    void read_fields(const nlohmann::json& v, ComponentSpec& c, const ObjectSpec* scope);
    void read_children(const nlohmann::json& v, ObjectSpec& o, int depth);
    void read_override(const nlohmann::json& v, ObjectSpec& top);
    void at(const ObjectSpec& o);

    bool too_many(std::uint64_t more);

    ParseContext ctx_;
    std::shared_ptr<const std::string> file_;
    int base_depth_ = 0;  // nesting of the object whose template this file is, while loading it
    int height_ = 0;
    std::uint64_t objects_ = 0;
    bool reported_too_many_ = false;
};

// Bounds on what one file may expand to, templates counted in: nesting deeper than this
// would exhaust the stack, and the object count stops a few small files from doubling into
// gigabytes.
inline constexpr int max_object_depth = 200;
inline constexpr std::uint64_t max_expanded_objects = 250'000;

// Creates the objects of `top` (and below) under `parent`, then assigns every field. Call
// inside a World::ConstructionScope so the life cycle starts once all is in place. Returns
// the objects made, by spec index.
std::vector<GameObject*> build_tree(World& world, const SpecTree& tree, Transform* parent, const TypeRegistry& registry);
// The same into `made`, whose room is reused (objects made in steady play allocate nothing).
void build_tree(World& world, const SpecTree& tree, Transform* parent, const TypeRegistry& registry,
                std::vector<GameObject*>& made);

} // namespace engine
