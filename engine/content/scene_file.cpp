/*
 * Reads scene files and the build list, and turns a read scene into objects of a World. Reading
 * and building are separate steps: read_scene_file yields a SceneDocument without touching a
 * World, and build_scene makes the objects from it. FileSceneBuilder keeps the document between
 * prepare() and build(), and load_build_list wraps each listed scene in a function that makes such
 * a builder. Content problems are gathered where possible and thrown together as one ContentError.
 */
#include "engine/content/scene_file.hpp"

#include <unordered_map>

#include "engine/content/json_text.hpp"
#include "engine/content/resources.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

SceneDocument read_scene_text(const std::string& text, const std::string& file, Resources& resources,
                              const TypeRegistry& registry) {
    std::vector<ContentProblem> problems;
    json doc;
    if (!parse_json_text(text, file, doc, problems)) throw ContentError(problems);
    SceneDocument out;
    out.file = file;
    // The reader is given the same `problems`, which is how the checks below learn whether it
    // succeeded.
    SpecReader reader(registry, &resources, file, problems);
    out.tree = reader.read_scene(doc, &out.name);
    // References are checked only on a tree that read cleanly: one mistake, one line.
    if (problems.empty()) out.tree.finish(registry, problems);
    if (!problems.empty()) throw ContentError(problems);
    return out;
}

SceneDocument read_scene_file(const fs::path& file, Resources& resources, const TypeRegistry& registry) {
    std::string text, why;
    if (!read_content_file(file, text, why)) throw ContentError(ContentProblem{file.string(), "", "", why});
    return read_scene_text(text, file.string(), resources, registry);
}

std::vector<GameObject*> build_scene(World& world, const SceneDocument& doc, const TypeRegistry& registry) {
    // The scope spans the whole build. On an exception it is told to abandon before it is
    // destroyed, and the exception goes on to the caller.
    World::ConstructionScope scope(world);
    try {
        std::vector<GameObject*> made = build_tree(world, doc.tree, nullptr, registry);
        std::vector<GameObject*> roots;
        // `made` holds every object built, looked up by its index in the tree; only the roots are
        // returned, in the document's order.
        for (const auto& r : doc.tree.roots) roots.push_back(made[r->index]);
        return roots;
    } catch (...) {
        scope.abandon();
        throw;
    }
}

FileSceneBuilder::FileSceneBuilder(fs::path file)
    : FileSceneBuilder(std::move(file), Resources::get(), TypeRegistry::global()) {}

FileSceneBuilder::FileSceneBuilder(fs::path file, Resources& resources, const TypeRegistry& registry)
    : file_(std::move(file)), resources_(resources), registry_(registry) {}

void FileSceneBuilder::prepare(const std::function<void(float)>& progress) {
    progress(0.1f);
    // If reading throws, the last progress step is not reported and doc_ stays as it was.
    doc_ = std::make_unique<SceneDocument>(read_scene_file(file_, resources_, registry_));
    progress(1.f);
}

void FileSceneBuilder::build(World& world) {
    // prepare() is optional: without it the file is read here.
    if (!doc_) prepare([](float) {});
    // Taken out of the member, so the document is freed when build() ends, even by an exception,
    // and a second build() reads the file again.
    std::unique_ptr<SceneDocument> doc = std::move(doc_);
    build_scene(world, *doc, registry_);
}

std::vector<BuildListEntry> read_build_list(const fs::path& content_dir) {
    const fs::path file = content_dir / "build.json";
    const std::string shown = file.string();
    std::string text, why;
    if (!read_content_file(file, text, why)) throw ContentError(ContentProblem{shown, "", "", why + ": the build list names the scenes"});
    std::vector<ContentProblem> problems;
    json doc;
    if (!parse_json_text(text, shown, doc, problems)) throw ContentError(problems);
    // The tests run in this order because each relies on the one before: `[]` on a missing key
    // would add it to `doc`.
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw ContentError(ContentProblem{shown, "", "", "the build list is {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}"});
    // A list written for another version of the game is not read as if it were ours.
    if (doc.contains("format") && doc["format"] != 1)
        throw ContentError(ContentProblem{shown, "", "format",
                                          "unknown format " + describe_json(doc["format"]) + "; this engine reads format 1"});
    // From here problems are collected, so one run shows them all.
    for (const auto& [key, value] : doc.items())
        if (key != "scenes" && key != "format") problems.push_back({shown, "", "", "unknown key " + quote_token(key) + " in the build list"});
    std::vector<BuildListEntry> out;
    // Each name once: where it first and second came, and how often.
    struct Seen {
        // `second` means something only once `count` reaches 2.
        std::size_t first, second, count;
    };
    std::unordered_map<std::string, Seen> names;
    std::vector<std::string> twice; // in the order found
    const json& scenes = doc["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const json& s = scenes[i];
        const std::string where = "scenes[" + std::to_string(i) + "]";
        BuildListEntry e;
        // Both forms end up the same: "intro.json" alone equals an object with that file and no
        // name.
        if (s.is_string()) {
            e.file = s.get<std::string>();
        } else if (s.is_object() && s.contains("file") && s["file"].is_string()) {
            e.file = s["file"].get<std::string>();
            // A name of the wrong type is recorded but the entry goes on under its file's name, so
            // its path is still checked.
            if (s.contains("name")) {
                if (s["name"].is_string()) e.name = s["name"].get<std::string>();
                else problems.push_back({shown, "", where, "\"name\" is a text, not " + describe_json(s["name"])});
            }
            for (const auto& [key, value] : s.items())
                if (key != "name" && key != "file") problems.push_back({shown, "", where, "unknown key " + quote_token(key)});
        } else {
            problems.push_back({shown, "", where, "a scene is \"file.json\" or {\"name\": ..., \"file\": ...}, not " + describe_json(s)});
            continue;
        }
        // Lexically inside: "../../etc/passwd" names no scene of ours.
        const fs::path normal = e.file.lexically_normal();
        // Judged on the normal form: "a/../x.json" becomes "x.json" and passes, while
        // "a/../../x.json" becomes "../x.json" and is refused.
        if (e.file.empty() || e.file.is_absolute() || normal.empty() || *normal.begin() == "..") {
            problems.push_back({shown, "", where, "the scene file is a path inside the content folder"});
            continue;
        }
        // "levels/intro.json" is named "intro", so unnamed files with the same stem in different
        // folders clash below.
        if (e.name.empty()) e.name = e.file.stem().string();
        // try_emplace leaves an existing record alone, so `first` stays the earliest place. For a
        // name at 0, 2 and 5, `first` is 0, `second` 2 and `count` 3, and the name enters `twice`
        // once.
        if (auto [it, added] = names.try_emplace(e.name, Seen{i, 0, 1}); !added) {
            if (++it->second.count == 2) {
                it->second.second = i;
                twice.push_back(e.name);
            }
        }
        e.file = content_dir / e.file;
        out.push_back(std::move(e));
    }
    // Waits until the loop is over because only then is the count final. That name gives a single
    // problem at scenes[2], saying that 3 scenes share it and the first is scenes[0].
    for (const std::string& name : twice) {
        const Seen& s = names.at(name);
        problems.push_back({shown, "", "scenes[" + std::to_string(s.second) + "]",
                            (s.count == 2 ? std::string("two scenes are") : std::to_string(s.count) + " scenes are") +
                                " named " + quote_token(name) + " (the first is scenes[" + std::to_string(s.first) + "])"});
    }
    if (scenes.empty()) problems.push_back({shown, "", "scenes", "the build list names no scenes; scene 0 is the one the game starts with"});
    if (!problems.empty()) throw ContentError(problems);
    return out;
}

std::vector<SceneEntry> load_build_list(const fs::path& content_dir) {
    std::vector<SceneEntry> out;
    for (auto& e : read_build_list(content_dir)) {
        fs::path file = e.file;
        // Each function owns a copy of the path and makes a new builder per call. The scene file
        // is not opened until that builder prepares or builds, so a broken scene does not keep the
        // list from loading.
        out.push_back(SceneEntry{e.name, [file] { return std::make_unique<FileSceneBuilder>(file); }});
    }
    return out;
}

} // namespace engine
