/*
 * Looks up the gameplay scene in the build list, parses its JSON and searches the object tree
 * depth first for a GameController with a levels array, whose length is the answer. A scene that
 * does not parse, or holds no such array, gives nothing.
 */
#include "app/level_count.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/content/content_error.hpp"
#include "engine/content/scene_file.hpp"

namespace app {

namespace {
using json = nlohmann::json;

std::optional<int> levels_in(const json& objects) {
    if (!objects.is_array()) return std::nullopt;
    for (const json& o : objects) {
        if (!o.is_object()) continue;
        if (auto c = o.find("components"); c != o.end() && c->is_array())
            for (const json& component : *c)
                if (component.is_object() && component.value("type", json()) == "GameController") {
                    const json fields = component.value("fields", json::object());
                    if (fields.is_object() && fields.contains("levels") && fields["levels"].is_array())
                        return int(fields["levels"].size());
                }
        // A GameController without a levels array does not end the search: its children and later
        // siblings are still looked at.
        if (auto children = o.find("children"); children != o.end())
            if (auto n = levels_in(*children)) return n;
    }
    return std::nullopt;
}
} // namespace

std::optional<int> level_count(const std::filesystem::path& content_dir, int gameplay_scene_index) {
    try {
        const auto scenes = engine::read_build_list(content_dir);
        if (gameplay_scene_index >= int(scenes.size())) return std::nullopt;
        std::ifstream in(scenes[std::size_t(gameplay_scene_index)].file);
        // With exceptions turned off, broken JSON comes back as a discarded value, which the next
        // line turns into nothing.
        const json doc = json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
        return levels_in(doc.value("objects", json()));
    } catch (const engine::ContentError&) {
        return std::nullopt;
    }
}

} // namespace app
