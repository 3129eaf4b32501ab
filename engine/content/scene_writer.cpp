/*
 * Writes the objects of a World as JSON in the shape SpecReader reads. save_scene calls
 * save_object for each root, and save_object recurses through the children. Objects are written
 * out in full, so what came from a template is saved as plain objects with no link to it. A
 * component whose type is not registered throws ContentError, so the caller gets no partial
 * document.
 */
#include "engine/content/scene_writer.hpp"

#include "engine/content/type_registry.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"

namespace engine {

using json = nlohmann::json;

namespace {
json floats(const float* v, int n) { return detail::write_floats(v, n); }
} // namespace

json save_object(const GameObject& o, const TypeRegistry& registry) {
    json out = json::object();
    out["name"] = o.name();
    // Active state, tag and layer are written only when they differ from true, "Untagged" and 0;
    // create skips the same values when it builds.
    if (!o.active_self()) out["active"] = false;
    if (o.tag() != "Untagged") out["tag"] = o.tag();
    if (o.layer() != 0) out["layer"] = o.layer();
    const Transform& t = o.transform();
    const glm::vec3 euler = t.local_euler_angles();
    if (auto* r = dynamic_cast<const RectTransform*>(&t)) {
        const glm::vec3 p = t.local_position();
        // A zero z is dropped: (10, 20, 0) becomes [10, 20], while (10, 20, 5) keeps all three
        // numbers, which read_rect also takes.
        out["rect"] = {{"anchored_position", p.z == 0 ? floats(&p[0], 2) : floats(&p[0], 3)},
                       {"size", floats(&r->size_delta[0], 2)},
                       {"anchor_min", floats(&r->anchor_min[0], 2)},
                       {"anchor_max", floats(&r->anchor_max[0], 2)},
                       {"pivot", floats(&r->pivot[0], 2)},
                       {"euler", floats(&euler[0], 3)},
                       {"scale", floats(&t.local_scale()[0], 3)}};
    } else {
        out["transform"] = {{"position", floats(&t.local_position()[0], 3)},
                            {"euler", floats(&euler[0], 3)},
                            {"scale", floats(&t.local_scale()[0], 3)}};
    }
    json components = json::array();
    // Component 0 is the transform, already written above as "rect" or "transform".
    for (std::size_t i = 1; i < o.components().size(); ++i) {
        const Component& c = *o.components()[i];
        const TypeInfo* info = registry.find(c);
        if (!info)
            throw ContentError(ContentProblem{"", o.path(), std::string(c.type_name()),
                                              "the type is not registered, so it cannot be written"});
        json fields = json::object();
        for (const FieldInfo& f : info->fields)
            fields[f.name] = detail::write_field(f, const_cast<Component*>(&c), registry);
        json entry = {{"type", info->name}, {"fields", std::move(fields)}};
        if (!c.enabled()) entry["enabled"] = false;
        components.push_back(std::move(entry));
    }
    // An empty list is left out, which the reader takes as having none.
    if (!components.empty()) out["components"] = std::move(components);
    json children = json::array();
    for (const Transform* child : t.children()) children.push_back(save_object(child->game_object(), registry));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

json save_object(const GameObject& object) { return save_object(object, TypeRegistry::global()); }

json save_scene(const World& world, const TypeRegistry& registry) {
    json objects = json::array();
    for (const Transform* r : world.root_transforms()) objects.push_back(save_object(r->game_object(), registry));
    // The json library turns a braced list of pairs that start with a text into an object. No
    // "format" is written, and read_scene accepts a file without one.
    return {{"scene", const_cast<World&>(world).scenes().current_name()}, {"objects", std::move(objects)}};
}

json save_scene(const World& world) { return save_scene(world, TypeRegistry::global()); }

} // namespace engine
