/*
 * Checks a whole content directory by loading it and gathers the problems into one report. The
 * build list comes first, then each scene it names, then the files under resources in sorted
 * order. Scenes and templates that load are also run against the game's contracts. A failure in
 * one file is recorded and the check moves on, and a problem met by several routes, such as a
 * broken template used by two scenes, is reported once.
 */
#include "engine/content/check_content.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/content/data_asset.hpp"
#include "engine/content/file_template.hpp"
#include "engine/content/resources.hpp"
#include "engine/content/scene_contracts.hpp"
#include "engine/content/scene_file.hpp"
#include "engine/content/type_registry.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Each problem once, in the order found; the text names it fully, so it serves as the key.
struct Collector {
    // A reference, so problems land directly in the caller's report, which must outlive the
    // collector.
    ContentReport& report;
    std::unordered_set<std::string> seen;
    void operator()(const std::vector<ContentProblem>& problems) {
        for (const auto& p : problems)
            if (seen.insert(p.text()).second) report.problems.push_back(p);
    }
};
} // namespace

ContentReport check_content_report(const fs::path& content_dir, const TypeRegistry& registry) {
    return check_content_report(content_dir, registry, SceneContracts::global());
}

ContentReport check_content_report(const fs::path& content_dir, const TypeRegistry& registry,
                                   const SceneContracts& contracts) {
    ContentReport report;
    Collector add{report, {}};
    // A resources cache of its own: checking leaves the game's cache alone.
    Resources resources(content_dir / "resources", &registry);

    std::vector<BuildListEntry> scenes;
    try {
        scenes = read_build_list(content_dir);
    } catch (const ContentError& e) {
        // An unreadable build list leaves no scenes to check, but the resources below are still
        // read.
        add(e.problems());
    }
    // Collected in full before any scene is read, so a contract on the first scene can already
    // look up the last one's name.
    std::vector<std::string> scene_names;
    for (const auto& s : scenes) scene_names.push_back(s.name);
    // The game's contracts, on a file that read without problems of its own.
    auto keep = [&](const SpecTree& tree, const std::string& file, bool is_template) {
        std::vector<ContentProblem> found;
        ContractContext context(tree, file, is_template, scene_names, registry, found);
        contracts.run(context);
        add(found);
    };
    for (const auto& s : scenes) {
        // Counted before reading, so a scene that fails is still in the total.
        ++report.scenes;
        try {
            SceneDocument doc = read_scene_file(s.file, resources, registry);
            keep(doc.tree, doc.file.empty() ? s.file.string() : doc.file, false);
        } catch (const ContentError& e) {
            add(e.problems());
        }
    }

    const fs::path root = content_dir / "resources";
    std::error_code ec;
    // Content without a resources folder is accepted: the report ends with the scenes.
    if (!fs::is_directory(root, ec)) return report;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no fixed order; sorting keeps the order of problems the same between
    // runs.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::string ext = f.extension().string();
        fs::path rel = fs::relative(f, root, ec);
        // Resource names drop the root and the extension and use forward slashes:
        // resources/ui/coin.wav becomes "ui/coin".
        const std::string name = (rel.parent_path() / rel.stem()).generic_string();
        try {
            if (const AssetKind* kind = registry.asset_kind_for(ext)) {
                resources.require(*kind, name);
            } else if (ext == ".json") {
                std::vector<ContentProblem> found;
                // A .json resource is a template or a data asset: ask for the one it says it is.
                try {
                    auto t = resources.require<ObjectTemplate>(name);
                    if (auto* ft = dynamic_cast<const FileTemplate*>(t.get())) keep(ft->tree(), f.string(), true);
                } catch (const ContentError& e) {
                    found = e.problems();
                }
                // This compares the exact message text raised when a data asset is asked for as a
                // template. If that wording changes, this must change with it, or every data asset
                // is reported as a problem.
                if (!found.empty() && found.front().message == "holds a data asset, not a template") {
                    found.clear();
                    resources.require<DataAsset>(name);
                }
                // Thrown on to the outer handler, which counts the file and records its problems
                // in one place.
                if (!found.empty()) throw ContentError(found);
            } else {
                continue; // notes, sources of generated pictures and the like
            }
            ++report.resources;
        } catch (const ContentError& e) {
            ++report.resources;
            add(e.problems());
        }
    }
    return report;
}

std::vector<ContentProblem> check_content(const fs::path& content_dir) {
    return check_content_report(content_dir, TypeRegistry::global()).problems;
}

} // namespace engine
