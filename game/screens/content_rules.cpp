/*
 * Reads the scenes of the build list as data and gathers problems in their level buttons and gun
 * shop. check_menu_content opens one scene after another and gives each its own Checker, whose
 * walk goes down the object tree and hands an object to level_item or shop by the types of its
 * components. Findings go through add into one list shared by the whole run, while the set of
 * missing pictures starts empty again with each scene.
 */
#include "game/screens/content_rules.hpp"

#include <algorithm>
#include <charconv>
#include <functional>
#include <set>
#include <string>

#include "engine/content/resources.hpp"
#include "engine/content/scene_file.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/ui/sprite.hpp"
#include "game/screens/level_selection.hpp"

namespace game {

namespace fs = std::filesystem;
using engine::ComponentSpec;
using engine::ContentProblem;
using engine::ObjectSpec;

namespace {

// The whole name has to be a positive int: "12" passes, while "12a" (left-over characters), "+3"
// (from_chars takes no plus sign), "0" and a number too big for int do not. level_item relies on
// this before it converts the name.
bool is_level_number(const std::string& name) {
    int n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    return ec == std::errc() && end == name.data() + name.size() && n > 0;
}

// Looks at direct children only and gives the first match, or null when there is none.
const ObjectSpec* child_named(const ObjectSpec& o, const std::string& name) {
    for (const auto& c : o.children)
        if (c->name == name) return c.get();
    return nullptr;
}

bool has_component(const ObjectSpec& o, const char* type) {
    return std::any_of(o.components.begin(), o.components.end(),
                       [&](const ComponentSpec& c) { return c.type && c.type->name == type; });
}

// Apart from the picture set it holds only references, so the document, the resources and the
// problem list must outlive it. It is built and used up within one pass of the scene loop.
struct Checker {
    const engine::SceneDocument& doc;
    engine::Resources& resources;
    const std::vector<std::string>& scene_names;
    std::vector<ContentProblem>& problems;
    std::set<std::string> missing_pictures;

    // A problem equal to one already in the list is dropped, so the same finding reached twice is
    // reported once.
    void add(const ObjectSpec& o, const std::string& field, const std::string& message) {
        ContentProblem p{doc.file, o.path(), field, message};
        if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(p);
    }

    void level_item(const ObjectSpec& o) {
        if (!is_level_number(o.name)) {
            add(o, "LevelItem.level", "a level button is named by its level number, not '" + o.name + "'");
            // Without a number there is no picture name to build, so the remaining checks are left
            // out. The later findings don't return, so one button can report several of them.
            return;
        }
        if (o.children.size() < 3) add(o, "LevelItem", "the lock badge belongs at child 2, and there are only " +
                                                             std::to_string(o.children.size()) + " children");
        const ObjectSpec* bar = child_named(o, "PBar");
        if (!bar)
            add(o, "LevelItem", "no 'PBar' child for the star bar");
        else if (bar->children.empty() || !has_component(*bar->children.front(), "Image"))
            add(o, "LevelItem", "the star bar is an Image at child 0 of 'PBar'");
        // stoi can't throw here: is_level_number has accepted the whole name and its range.
        const int level = std::stoi(o.name);
        // Seven pictures are tried for each level button, for star counts 2 to 8.
        for (int stars = 2; stars <= 8; ++stars) {
            const std::string picture = star_bar_picture(level, stars);
            // A picture already found missing in this scene is neither looked up nor reported
            // again, even under another button; the first button that needed it carries the
            // report.
            if (missing_pictures.count(picture)) continue;
            try {
                // The sprite itself is not kept: only whether require throws matters.
                resources.require<engine::Sprite>(picture);
            } catch (const engine::ContentError&) {
                missing_pictures.insert(picture);
                add(o, "LevelItem", "star-bar picture '" + picture + "' is missing from resources/");
            }
        }
    }

    // A field without a value makes no calls, so shop then counts 0 guns.
    void refs(const engine::FieldAssignment& f, const std::function<void(const engine::RefCheck&)>& each) {
        std::vector<const engine::RefCheck*> found;
        if (f.value) f.value->collect_refs(found);
        for (const auto* r : found) each(*r);
    }

    void shop(const ObjectSpec& o, const ComponentSpec& c) {
        for (const auto& f : c.fields) {
            if (f.field->name != "guns") continue;
            int count = 0;
            refs(f, [&](const engine::RefCheck& r) {
                // Counted before the path is resolved, so a reference that leads nowhere still
                // counts towards the five and doesn't bring a second, misleading message about
                // their number.
                ++count;
                const ObjectSpec* panel = doc.tree.resolve(f.scope, r.path());
                if (!panel) return; // the loader reports it
                if (panel->children.size() < 4) {
                    add(o, r.label(), "gun panel '" + r.path() + "' needs the equip control at child 2 and the buy "
                                      "control at child 3; it has " + std::to_string(panel->children.size()) +
                                      " children");
                    return;
                }
                // More children may follow (the figures), so the two places must hold controls.
                if (!has_component(*panel->children[2], "Button") || !has_component(*panel->children[3], "Button")) {
                    // One message for each panel: when both places lack a Button, child 2 is the
                    // one named.
                    add(o, r.label(), "gun panel '" + r.path() + "' needs the equip control at child 2 and the buy "
                                      "control at child 3; there " + (has_component(*panel->children[2], "Button")
                                                                          ? "child 3" : "child 2") +
                                      " is no control");
                    return;
                }
                // Index 2 exists, since panels with fewer than four children have returned above.
                const ObjectSpec& equip = *panel->children[2];
                if (equip.children.empty() || !has_component(*equip.children.front(), "Text"))
                    add(o, r.label(), "the equip control of '" + r.path() + "' carries its label as a Text at child 0");
            });
            if (count != 5) add(o, "SelectionMenu.guns", "the shop has five guns, not " + std::to_string(count));
        }
    }

    // Depth first, an object before its children. A component whose type is not set is passed
    // over, and an object carrying both types gets both checks.
    void walk(const ObjectSpec& o) {
        for (const auto& c : o.components) {
            if (!c.type) continue;
            if (c.type->name == "LevelItem") level_item(o);
            else if (c.type->name == "SelectionMenu") shop(o, c);
        }
        for (const auto& child : o.children) walk(*child);
    }
};

} // namespace

// An unreadable build list gives an empty result, and an unreadable scene adds nothing, so an
// empty list means sound menu data only together with the engine's own check.
std::vector<ContentProblem> check_menu_content(const fs::path& content_dir, const engine::TypeRegistry& registry) {
    std::vector<ContentProblem> problems;
    engine::Resources resources(content_dir / "resources", &registry);
    std::vector<engine::BuildListEntry> scenes;
    try {
        scenes = engine::read_build_list(content_dir);
    } catch (const engine::ContentError&) {
        return problems; // the engine's check names it
    }
    std::vector<std::string> names;
    for (const auto& s : scenes) names.push_back(s.name);
    for (const auto& s : scenes) {
        // The try stands inside the loop so that one scene that fails to read doesn't keep the
        // later ones from being checked.
        try {
            const engine::SceneDocument doc = engine::read_scene_file(s.file, resources, registry);
            Checker check{doc, resources, names, problems, {}};
            for (const auto& root : doc.tree.roots) check.walk(*root);
        } catch (const engine::ContentError&) {
            // A scene that does not read is the engine check's to report.
        }
    }
    return problems;
}

} // namespace game
