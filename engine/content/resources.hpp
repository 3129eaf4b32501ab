#pragma once
// Resources loaded by name from content/resources/: templates (name.json holding
// {"template": ...}), pictures (name.png), sounds (name.wav), data assets (name.json
// holding {"data": ...}), animation clips (name.anim, the JSON of AnimationClip) and meshes
// (name.obj, see MeshAsset). Names have no extension and may name sub-folders ("ui/coin").
// Everything loaded is cached; clear() forgets it.
//
//     auto bar = engine::Resources::get().load<engine::Sprite>("lvl_1_progress bar_anim3");
//     auto coin = engine::Resources::get().load_template("coin");
//     if (coin) engine::instantiate(*coin);
//
// load<T> returns nullptr when the resource is absent (one warning line per name) or broken
// (an error line); require<T> throws ContentError instead. Thread-safe: a scene may be read
// on a worker thread while the game loads pictures.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/content/content_error.hpp"
#include "engine/content/value_type.hpp"
#include "engine/core/object_template.hpp"
#include "engine/render/mesh_asset.hpp"
#include "engine/ui/sprite.hpp"

namespace engine {

class DataAsset;
class FileTemplate;
class TypeRegistry;

class Resources {
public:
    // `root` is the resources folder itself.
    explicit Resources(std::filesystem::path root, const TypeRegistry* registry = nullptr);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The game's resources: default_content_dir()/resources until set_content_dir.
    static Resources& get();

    void set_content_dir(const std::filesystem::path& content_dir) { set_root(content_dir / "resources"); }
    void set_root(std::filesystem::path root); // also clears the cache
    std::filesystem::path root() const;
    // Pictures keep only their size unless asked for pixels (the window renderer asks).
    void set_keep_pixels(bool on);
    bool keep_pixels() const;
    void clear();

    template <class T>
    std::shared_ptr<const T> load(std::string_view name);
    template <class T>
    std::shared_ptr<const T> require(std::string_view name);
    std::shared_ptr<const ObjectTemplate> load_template(std::string_view name) { return load<ObjectTemplate>(name); }

    // A resource made by code (tests, generated content), found by name before any file.
    template <class T>
    void add(std::string name, std::shared_ptr<const T> resource);

    // The file a name would be read from.
    std::filesystem::path file_for(AssetKind kind, std::string_view name) const;

    // --- for the scene reader ---
    // A resource named in a field; nullptr after recording the problem in `ctx`. A template
    // that is still being read (it names itself) is handed out all the same.
    std::shared_ptr<const void> find_for(AssetKind kind, const std::string& name, ParseContext& ctx);
    // A template for an instance in a file; nullptr after recording the problem.
    std::shared_ptr<const FileTemplate> instance_template(const std::string& name, ParseContext& ctx);

private:
    struct Entry {
        std::shared_ptr<const void> value;
        std::vector<ContentProblem> problems;
        bool done = false;   // read (or added)
        bool absent = false;
        bool loading = false;
        bool reported = false;
    };
    Entry& entry(AssetKind kind, const std::string& name);
    // Reads one file into `e`, by the loader of its kind.
    void read(AssetKind kind, const std::string& name, Entry& e);
    struct Reading;
    struct Loader {
        const char* extension;
        bool json; // the file is JSON, parsed and its syntax checked before `read`
        void (Resources::*read)(Reading&);
    };
    static const Loader& loader(AssetKind kind);
    void read_picture(Reading& r);
    void read_sound(Reading& r);
    void read_mesh(Reading& r);
    void read_animation(Reading& r);
    void read_template(Reading& r);
    void read_data_asset(Reading& r);
    std::shared_ptr<const void> load_any(AssetKind kind, std::string_view name);
    std::shared_ptr<const void> require_any(AssetKind kind, std::string_view name);
    void add_any(AssetKind kind, std::string name, std::shared_ptr<const void> value);

    mutable std::recursive_mutex mutex_;
    std::filesystem::path root_;
    const TypeRegistry* registry_;
    bool keep_pixels_ = false;
    std::map<std::pair<AssetKind, std::string>, Entry> cache_;
};

namespace detail {
template <class T>
constexpr AssetKind asset_kind_of();
template <>
constexpr AssetKind asset_kind_of<Sprite>() { return AssetKind::sprite; }
template <>
constexpr AssetKind asset_kind_of<AudioClip>() { return AssetKind::sound; }
template <>
constexpr AssetKind asset_kind_of<ObjectTemplate>() { return AssetKind::object_template; }
template <>
constexpr AssetKind asset_kind_of<DataAsset>() { return AssetKind::data_asset; }
template <>
constexpr AssetKind asset_kind_of<AnimationClip>() { return AssetKind::animation_clip; }
template <>
constexpr AssetKind asset_kind_of<MeshAsset>() { return AssetKind::mesh; }
} // namespace detail

template <class T>
std::shared_ptr<const T> Resources::load(std::string_view name) {
    return std::static_pointer_cast<const T>(load_any(detail::asset_kind_of<T>(), name));
}

template <class T>
std::shared_ptr<const T> Resources::require(std::string_view name) {
    return std::static_pointer_cast<const T>(require_any(detail::asset_kind_of<T>(), name));
}

template <class T>
void Resources::add(std::string name, std::shared_ptr<const T> resource) {
    add_any(detail::asset_kind_of<T>(), std::move(name), std::move(resource));
}

} // namespace engine
