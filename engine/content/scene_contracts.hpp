#pragma once
// Contracts between code and scene data that the loader cannot know: a child the code finds
// by name or index, a list that must not be empty, a scene name that must be in the build
// list. The game registers a check for each; the content check runs them on every scene of
// the build list and every template once the file itself reads without problems, so a broken
// contract is found before play rather than when the level is played. Checks read the
// finished spec tree: nothing is built and no component code runs.
//
//   engine::SceneContracts::global().add("Level children", [](engine::ContractContext& c) {
//       c.for_each_component("Level", [&](const engine::ObjectSpec& o, const engine::ComponentSpec&) {
//           if (!engine::spec_child(o, "Enemies")) c.fail(o, "", "a level needs a child named \"Enemies\"");
//       });
//   });

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_error.hpp"
#include "engine/content/scene_spec.hpp"

namespace engine {

class TypeRegistry;

class ContractContext {
public:
    ContractContext(const SpecTree& tree, std::string file, bool is_template, std::vector<std::string> scene_names,
                    const TypeRegistry& registry, std::vector<ContentProblem>& problems)
        : tree_(tree), file_(std::move(file)), is_template_(is_template), scene_names_(std::move(scene_names)),
          registry_(registry), problems_(problems) {}

    const SpecTree& tree() const noexcept { return tree_; }
    const std::string& file() const noexcept { return file_; }
    bool is_template() const noexcept { return is_template_; }
    // The names of the build list's scenes, in build order.
    const std::vector<std::string>& scene_names() const noexcept { return scene_names_; }
    const TypeRegistry& registry() const noexcept { return registry_; }

    // Records a problem at an object of the tree; `field` as problem lines name it
    // ("DamageManager.deadbody") or empty.
    void fail(const ObjectSpec& object, std::string field, std::string message);

    // Every object of the tree, depth first.
    void for_each_object(const std::function<void(const ObjectSpec&)>& f) const;
    // Every component of the named type.
    void for_each_component(std::string_view type,
                            const std::function<void(const ObjectSpec&, const ComponentSpec&)>& f) const;

private:
    const SpecTree& tree_;
    std::string file_;
    bool is_template_;
    std::vector<std::string> scene_names_;
    const TypeRegistry& registry_;
    std::vector<ContentProblem>& problems_;
};

using ContractCheck = std::function<void(ContractContext&)>;

class SceneContracts {
public:
    // The checks the game registered.
    static SceneContracts& global();

    // A second check under a name already known replaces it (registration may run twice).
    void add(std::string name, ContractCheck check);
    bool empty() const noexcept { return checks_.empty(); }
    void run(ContractContext& context) const;

private:
    std::vector<std::pair<std::string, ContractCheck>> checks_;
};

// --- reading a spec tree -----------------------------------------------------------------------

// A direct child by name (the first of that name), or nullptr.
const ObjectSpec* spec_child(const ObjectSpec& object, std::string_view name);
// A component of the named type on the object, or nullptr.
const ComponentSpec* spec_component(const ObjectSpec& object, std::string_view type);
// The value the file gives the field, or nullptr when it keeps the class's default.
const FieldAssignment* spec_field(const ComponentSpec& component, std::string_view field);
// Entries of a list value; nullopt for a value that is not a list.
std::optional<std::size_t> spec_list_size(const FieldAssignment& value);
// The scene paths a value refers to (a reference, a list of them, an event's targets).
std::vector<std::string> spec_references(const FieldAssignment& value);
// The handlers an event value's bindings call.
std::vector<std::string> spec_bound_handlers(const FieldAssignment& value);
// A plain value (number, text, flag, vector) read into `out`; false when it is not of that type.
bool spec_text(const FieldAssignment& value, std::string& out);

} // namespace engine
