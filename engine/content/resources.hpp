#pragma once
// Resources loaded by name from content/resources/: templates (name.json holding
// {"template": ...}), data assets (name.json holding {"data": ...}), and the kinds the
// modules declare (asset_kind.hpp): pictures (name.png), sounds (name.wav), animation clips
// (name.anim) and meshes (name.obj). Names have no extension and may name sub-folders
// ("ui/coin"). Everything loaded is cached; clear() forgets it.
//
//     auto db = engine::Resources::get().load<engine::DataAsset>("WidgetDatabase");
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

#include "engine/content/asset_kind.hpp"
#include "engine/content/content_error.hpp"
#include "engine/content/value_type.hpp"
#include "engine/core/object_template.hpp"

namespace engine {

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
    // Pictures keep only their size unless asked for pixels (the window renderer asks): the
    // kinds marked `pixels` are read again when this changes.
    void set_keep_pixels(bool on);
    bool keep_pixels() const;
    void clear();

    template <Asset T>
    std::shared_ptr<const T> load(std::string_view name);
    template <Asset T>
    std::shared_ptr<const T> require(std::string_view name);
    // The same for a kind known only as such (the content check).
    std::shared_ptr<const void> require(const AssetKind& kind, std::string_view name);
    std::shared_ptr<const ObjectTemplate> load_template(std::string_view name) { return load<ObjectTemplate>(name); }

    // A resource made by code (tests, generated content), found by name before any file.
    template <Asset T>
    void add(std::string name, std::shared_ptr<const T> resource);

    // The file a name would be read from.
    std::filesystem::path file_for(const AssetKind& kind, std::string_view name) const;

    // --- for the scene reader ---
    // A resource named in a field; nullptr after recording the problem in `ctx`. A template
    // that is still being read (it names itself) is handed out all the same.
    std::shared_ptr<const void> find_for(const AssetKind& kind, const std::string& name, ParseContext& ctx);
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
    Entry& entry(const AssetKind& kind, const std::string& name);
    // Reads one file into `e`, by the reader of its kind.
    void read(const AssetKind& kind, const std::string& name, Entry& e);
    void read_template(const std::string& name, const std::filesystem::path& file, const nlohmann::json& doc,
                       const TypeRegistry& registry, Entry& e);
    void read_data_asset(const std::string& name, const std::filesystem::path& file, nlohmann::json& doc,
                         const TypeRegistry& registry, Entry& e);
    std::shared_ptr<const void> load_any(const AssetKind& kind, std::string_view name);
    void add_any(const AssetKind& kind, std::string name, std::shared_ptr<const void> value);

    mutable std::recursive_mutex mutex_;
    std::filesystem::path root_;
    const TypeRegistry* registry_;
    bool keep_pixels_ = false;
    std::map<std::pair<const AssetKind*, std::string>, Entry> cache_;
};

template <Asset T>
std::shared_ptr<const T> Resources::load(std::string_view name) {
    return std::static_pointer_cast<const T>(load_any(AssetTraits<T>::kind, name));
}

template <Asset T>
std::shared_ptr<const T> Resources::require(std::string_view name) {
    return std::static_pointer_cast<const T>(require(AssetTraits<T>::kind, name));
}

template <Asset T>
void Resources::add(std::string name, std::shared_ptr<const T> resource) {
    add_any(AssetTraits<T>::kind, std::move(name), std::move(resource));
}

} // namespace engine
