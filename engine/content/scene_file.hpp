#pragma once
// Scene files and the build list. A scene file is JSON, {"scene": name, "objects": [...]};
// the build list, content/build.json, names the scenes in build order (0, 1, 2, ...).
// Scene loading plugs into the SceneManager: prepare() reads and checks everything and
// build() only creates objects, so a broken scene leaves nothing half-built.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/scene_spec.hpp"
#include "engine/core/scene_manager.hpp"

namespace engine {

class Resources;
class TypeRegistry;

struct SceneDocument {
    std::string name; // from the file's "scene", or empty
    std::string file;
    SpecTree tree;
};

// Read and check; throw ContentError with every problem found.
SceneDocument read_scene_text(const std::string& text, const std::string& file, Resources& resources,
                              const TypeRegistry& registry);
SceneDocument read_scene_file(const std::filesystem::path& file, Resources& resources, const TypeRegistry& registry);

// Creates the scene's objects at the root of the world; the life cycle starts once all are
// made and every field is set. Returns the root objects.
std::vector<GameObject*> build_scene(World& world, const SceneDocument& doc, const TypeRegistry& registry);

class FileSceneBuilder final : public SceneBuilder {
public:
    explicit FileSceneBuilder(std::filesystem::path file);
    FileSceneBuilder(std::filesystem::path file, Resources& resources, const TypeRegistry& registry);

    void prepare(const std::function<void(float)>& progress) override;
    void build(World& world) override;

private:
    std::filesystem::path file_;
    Resources& resources_;
    const TypeRegistry& registry_;
    std::unique_ptr<SceneDocument> doc_;
};

struct BuildListEntry {
    std::string name;
    std::filesystem::path file;
};

// content_dir/build.json: {"scenes": [{"name": "start", "file": "scenes/start.json"}, ...]}
// (a bare "scenes/menu.json" takes its name from the file). Throws ContentError.
std::vector<BuildListEntry> read_build_list(const std::filesystem::path& content_dir);
// The entries for SceneManager::set_build_list; scenes read through Resources::get().
std::vector<SceneEntry> load_build_list(const std::filesystem::path& content_dir);

} // namespace engine
