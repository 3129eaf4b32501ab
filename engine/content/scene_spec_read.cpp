/*
 * Turns the parsed JSON of a scene or template into a tree of ObjectSpecs, noting problems as it
 * goes so that one pass can report many of them. read_scene() and read_template() start the
 * recursion. read_object() reads a plain object itself and passes an instance to read_instance(),
 * which copies the template's tree and then applies the keys beside it: placement, components,
 * children, overrides. The readers share ctx_, which has to point at the right object and field
 * before anything that can fail. Nesting depth and object count carry on across templates.
 * Numbering the objects and checking references is left to SpecTree::finish().
 */
#include "engine/content/scene_spec.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/content/file_template.hpp"
#include "engine/content/resources.hpp"
#include "engine/content/type_registry.hpp"

namespace engine {

using json = nlohmann::json;

namespace {

constexpr int max_depth = max_object_depth;

// The nesting at which a template being loaded now will be placed: templates load while the
// file that uses them is read, so depth carries on across them.
thread_local int template_load_depth = 0;

// Sets the placement depth for the length of one template load and puts the old value back on
// leaving, also by an exception. Loads can nest (a template that uses a template), so the old
// value is restored rather than reset to 0.
class LoadDepth {
public:
    explicit LoadDepth(int depth) : saved_(template_load_depth) { template_load_depth = depth; }
    ~LoadDepth() { template_load_depth = saved_; }
    LoadDepth(const LoadDepth&) = delete;
    LoadDepth& operator=(const LoadDepth&) = delete;

private:
    int saved_;
};

using CopyMap = std::unordered_map<const ObjectSpec*, ObjectSpec*>;

// Deep copy of a template's tree, so that an instance can be changed without touching the template
// that other instances are copied from. `map` records which copy belongs to which source node;
// remap_scopes() needs it complete. `index` is not copied, because finish() numbers the objects by
// their place in the final tree. A field added to ObjectSpec has to be added here too, or
// instances lose it.
std::unique_ptr<ObjectSpec> copy_tree(const ObjectSpec& src, ObjectSpec* parent, CopyMap& map) {
    auto out = std::make_unique<ObjectSpec>();
    out->name = src.name;
    out->tag = src.tag;
    out->layer = src.layer;
    out->active = src.active;
    out->rect = src.rect;
    out->position = src.position;
    out->euler = src.euler;
    out->scale = src.scale;
    out->size = src.size;
    out->anchor_min = src.anchor_min;
    out->anchor_max = src.anchor_max;
    out->pivot = src.pivot;
    out->components = src.components;
    out->template_name = src.template_name;
    out->file = src.file;
    out->parent = parent;
    // Entered before the children are copied, although the scopes are only looked up once the
    // whole copy is done.
    map[&src] = out.get();
    out->children.reserve(src.children.size());
    for (const auto& c : src.children) out->children.push_back(copy_tree(*c, out.get(), map));
    return out;
}

// Values written at the template's top level now resolve from the instance.
void remap_scopes(ObjectSpec& node, const ObjectSpec* instance, const CopyMap& map) {
    // A scope that is set belongs to an instance nested inside the template and moves to that
    // node's copy. Left as it was, it would still point into the template's own tree. at() throws
    // if the node was not copied, so a scope must lie within the copied tree.
    for (auto& c : node.components)
        for (auto& f : c.fields) f.scope = f.scope ? map.at(f.scope) : instance;
    for (auto& child : node.children) remap_scopes(*child, instance, map);
}

// Walks names below `start` the way Transform::find does.
const ObjectSpec* walk(const ObjectSpec* at, std::string_view path) {
    // For "a/b" the first round takes "a" and leaves "b"; the second finds no slash, takes "b" and
    // stops. A trailing slash is accepted, as "a/" leaves an empty path after "a". A doubled slash
    // looks for a child with an empty name, and ".." is a name like any other.
    const ObjectSpec* start = at;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const ObjectSpec* next = nullptr;
        // Among siblings of the same name the first one wins, and there is no going back to try
        // the next if the rest of the path fails below it.
        for (const auto& c : at->children)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path gives nullptr rather than `start`, so callers that accept the top itself must
    // handle that first, as read_override() does.
    return at == start ? nullptr : at;
}

std::string hint_for(const std::string& key, const std::vector<std::string>& allowed) {
    std::string h = closest_name(key, allowed);
    return h.empty() ? "" : " (did you mean '" + h + "'?)";
}

// Reports unknown keys but does not stop the reading: the known keys beside them are still read,
// and their problems reported too.
void check_keys(const json& v, const std::vector<std::string>& allowed, ParseContext& ctx, const char* what) {
    for (const auto& [key, value] : v.items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            ctx.fail("unknown key " + quote_token(key) + " in " + what + hint_for(key, allowed));
}

// Adds a value or replaces the earlier one for the same field, which is how an override beats the
// template. The whole assignment is replaced, so the value's scope and file change with it and its
// references resolve from the file that wrote the new value.
void set_assignment(ComponentSpec& c, FieldAssignment a) {
    for (auto& existing : c.fields)
        if (existing.index == a.index && !a.field->type->merges()) {
            existing = std::move(a);
            return;
        }
    c.fields.push_back(std::move(a));
    // Keeps the list in registration order: fields 2 and then 0 end up as 0, 2. The sort must be
    // stable because a merging type can have several entries with the same index, and the
    // template's has to stay ahead of the override's.
    std::stable_sort(c.fields.begin(), c.fields.end(),
                     [](const FieldAssignment& x, const FieldAssignment& y) { return x.index < y.index; });
}

const std::vector<std::string> object_keys = {"name", "active", "tag", "layer", "transform", "rect", "components", "children"};
const std::vector<std::string> instance_keys = {"template", "name",       "active",   "tag",      "layer",
                                                "transform", "rect",      "components", "children", "overrides"};
// There is no "components" or "children" here: an override changes what the instance already has,
// and additions go beside "template" in the instance itself.
const std::vector<std::string> override_keys = {"path", "name", "active", "tag", "layer", "transform",
                                                "rect", "component", "index", "enabled", "fields"};

} // namespace

// ctx_ is declared before file_, so it is given `file` before the move empties it. base_depth_ is
// taken once, here, so a reader for a template has to be constructed while the LoadDepth of the
// object using it is in force.
SpecReader::SpecReader(const TypeRegistry& registry, Resources* resources, std::string file,
                       std::vector<ContentProblem>& problems)
    : ctx_(registry, resources, file, problems), file_(std::make_shared<const std::string>(std::move(file))),
      base_depth_(template_load_depth) {}

// Counts `more` objects and tells whether the limit is passed: exactly 250,000 is accepted, one
// more is not. The total is never lowered, so once this returns true it stays true for this
// reader, while the problem is reported once. The loops over objects watch reported_too_many_ to
// stop early.
bool SpecReader::too_many(std::uint64_t more) {
    objects_ += more;
    if (objects_ <= max_expanded_objects) return false;
    if (!reported_too_many_) {
        reported_too_many_ = true;
        ctx_.fail("expands to more than " + std::to_string(max_expanded_objects) +
                  " objects with its templates; stopped reading here");
    }
    return true;
}

// Makes `o` the object that later problems are reported against. The context gets the node and a
// function that builds its path, not a finished text, so the node must stay alive while it is set
// here. Clears the field as well, so set the field after this call.
void SpecReader::at(const ObjectSpec& o) {
    ctx_.set_object(&o, [](const void* node) { return static_cast<const ObjectSpec*>(node)->path(); });
    ctx_.field.clear();
}

SpecTree SpecReader::read_scene(const json& doc, std::string* scene_name) {
    SpecTree tree;
    ctx_.set_object(nullptr, nullptr);
    ctx_.object_path.clear();
    ctx_.field.clear();
    // contains() has to come before each [] on these documents: on a const json, [] with a key
    // that is absent is undefined behaviour.
    if (!doc.is_object() || !doc.contains("objects")) {
        ctx_.fail("a scene file is an object {\"scene\": name, \"objects\": [...]}");
        return tree;
    }
    check_keys(doc, {"scene", "format", "objects"}, ctx_, "a scene file");
    if (doc.contains("format") && doc["format"] != 1) ctx_.fail("unknown format " + describe_json(doc["format"]) + "; this engine reads format 1");
    if (doc.contains("scene")) {
        if (!doc["scene"].is_string()) ctx_.fail("\"scene\" is the scene's name, not " + describe_json(doc["scene"]));
        else if (scene_name) *scene_name = doc["scene"].get<std::string>();
    }
    const json& objects = doc["objects"];
    if (!objects.is_array()) {
        ctx_.fail("\"objects\" is a list of objects, not " + describe_json(objects));
        return tree;
    }
    // The length of the list comes from the file, so the room reserved is capped at the object
    // limit.
    tree.roots.reserve(std::min<std::size_t>(objects.size(), max_expanded_objects));
    for (const json& o : objects) {
        if (reported_too_many_) break;
        // A root that cannot be read is left out and the next one is still tried, so the tree may
        // be partial. Whether it is usable shows in the list of problems, not in the result.
        if (auto spec = read_object(o, nullptr, 0)) tree.roots.push_back(std::move(spec));
    }
    tree.height = height_;
    tree.expanded = objects_;
    return tree;
}

SpecTree SpecReader::read_template(const json& doc) {
    SpecTree tree;
    tree.is_template = true;
    ctx_.object_path.clear();
    ctx_.field.clear();
    if (!doc.is_object() || !doc.contains("template")) {
        ctx_.fail("a template file is an object {\"template\": {object}}");
        return tree;
    }
    check_keys(doc, {"template", "format"}, ctx_, "a template file");
    if (doc.contains("format") && doc["format"] != 1) ctx_.fail("unknown format " + describe_json(doc["format"]) + "; this engine reads format 1");
    if (auto top = read_object(doc["template"], nullptr, 0)) tree.roots.push_back(std::move(top));
    // Measured from the template's own top, without base_depth_, so the same tree can be placed at
    // any depth and its height added there.
    tree.height = height_;
    tree.expanded = objects_;
    return tree;
}

std::unique_ptr<ObjectSpec> SpecReader::read_object(const json& v, ObjectSpec* parent, int depth) {
    if (!v.is_object()) {
        ctx_.fail("an object is written {\"name\": ..., ...}, not " + describe_json(v));
        return nullptr;
    }
    if (base_depth_ + depth > max_depth) {
        ctx_.fail("objects nest deeper than " + std::to_string(max_depth) + " levels" +
                  (base_depth_ > 0 ? " (counting the templates that hold this one)" : ""));
        return nullptr;
    }
    // Branches off before counting, since read_instance() counts the whole template, top included.
    // Counting here as well would count that top twice.
    if (v.contains("template")) return read_instance(v, parent, depth);
    if (too_many(1)) return nullptr;
    height_ = std::max(height_, depth);
    auto o = std::make_unique<ObjectSpec>();
    o->parent = parent;
    o->file = file_;
    if (v.contains("name")) {
        if (v["name"].is_string()) o->name = v["name"].get<std::string>();
        else {
            at(*o);
            ctx_.fail("\"name\" is a text, not " + describe_json(v["name"]));
        }
    }
    // Set after the name is read, so that problems from here on show the object under its own
    // name.
    at(*o);
    check_keys(v, object_keys, ctx_, "an object");
    read_placement(v, *o, true);
    if (v.contains("components")) read_components(v["components"], *o);
    if (v.contains("children")) read_children(v["children"], *o, depth);
    return o;
}

std::unique_ptr<ObjectSpec> SpecReader::read_instance(const json& v, ObjectSpec* parent, int depth) {
    const json& t = v["template"];
    std::string shown = v.contains("name") && v["name"].is_string() ? v["name"].get<std::string>() : "";
    // No spec exists until the template has been copied, so the path is put together by hand for
    // problems up to then: the instance's name if it has one, otherwise "(instance)" and, once
    // known, the template's name.
    ctx_.set_object(nullptr, nullptr);
    ctx_.object_path = (parent ? parent->path() + "/" : "") + (shown.empty() ? "(instance)" : shown);
    ctx_.field.clear();
    if (!t.is_string() || t.get_ref<const std::string&>().empty()) {
        ctx_.fail("\"template\" is the name of a template resource, not " + describe_json(t));
        return nullptr;
    }
    const std::string name = t.get<std::string>();
    if (shown.empty()) ctx_.object_path = (parent ? parent->path() + "/" : "") + name;
    std::shared_ptr<const FileTemplate> tmpl;
    if (Resources* r = ctx_.resources()) {
        // In force only during the look-up. In a file with base depth 3, an instance at depth 2
        // makes a template read now start from 5.
        LoadDepth load(base_depth_ + depth);
        tmpl = r->instance_template(name, ctx_);
    } else {
        ctx_.fail("template " + quote_token(name) + " cannot be used here (no resources)");
    }
    if (!tmpl || !tmpl->top()) return nullptr;
    // A template read earlier, for a shallower place, may not fit here.
    if (base_depth_ + depth + tmpl->height() > max_depth) {
        ctx_.fail("objects nest deeper than " + std::to_string(max_depth) + " levels with template " + quote_token(name));
        return nullptr;
    }
    // Adds the objects of the template with its nested templates expanded, and at least 1, so an
    // instance always moves the count. This comes before the copy, so a tree over the limit is not
    // built first.
    if (too_many(std::max<std::uint64_t>(tmpl->expanded(), 1))) return nullptr;
    height_ = std::max(height_, depth + tmpl->height());

    CopyMap map;
    auto o = copy_tree(*tmpl->top(), parent, map);
    // Must come before this file's own components and overrides are read. Their values also start
    // with a null scope, but theirs means the top level of this file; remapping later would tie
    // them to the instance.
    remap_scopes(*o, o.get(), map);
    // Only the top takes this name; instances nested inside keep the template names copied with
    // them.
    o->template_name = name;
    if (!shown.empty()) o->name = shown;
    else if (v.contains("name")) {
        at(*o);
        ctx_.fail("\"name\" is a text, not " + describe_json(v["name"]));
    }
    at(*o);
    check_keys(v, instance_keys, ctx_, "a template instance");
    read_placement(v, *o, false);
    if (v.contains("components")) read_components(v["components"], *o);
    if (v.contains("children")) read_children(v["children"], *o, depth);
    // Read last, so that paths can also reach children and components added just above. Those are
    // appended, so where names clash, the template's own child is the one found.
    if (v.contains("overrides")) {
        const json& list = v["overrides"];
        if (!list.is_array()) {
            ctx_.fail("\"overrides\" is a list of {\"path\": ..., ...}, not " + describe_json(list));
        } else {
            for (const json& item : list) read_override(item, *o);
        }
    }
    return o;
}

// Reads the keys shared by objects, instances and overrides, writing only what is present: the
// rest keeps its default or the template's value. `defining` is true for a plain object, whose
// "rect" key makes it a rect. Instances and overrides pass false, because there the template has
// already settled the kind.
void SpecReader::read_placement(const json& v, ObjectSpec& o, bool defining) {
    if (v.contains("active")) {
        ctx_.field = "active";
        if (v["active"].is_boolean()) o.active = v["active"].get<bool>();
        else ctx_.fail("expected true or false, found " + describe_json(v["active"]));
    }
    if (v.contains("tag")) {
        ctx_.field = "tag";
        if (v["tag"].is_string() && !v["tag"].get_ref<const std::string&>().empty()) o.tag = v["tag"].get<std::string>();
        else ctx_.fail("a tag is a non-empty text, not " + describe_json(v["tag"]));
    }
    if (v.contains("layer")) {
        ctx_.field = "layer";
        long long layer = 0;
        if (detail::read_integer(v["layer"], 0, 31, layer, ctx_)) o.layer = int(layer);
    }
    ctx_.field.clear();
    if (v.contains("transform") && v.contains("rect")) {
        ctx_.fail("an object has a \"transform\" or a \"rect\", not both");
        return;
    }
    if (v.contains("rect")) {
        if (defining) o.rect = true;
        if (!o.rect) {
            ctx_.field = "rect";
            ctx_.fail("this object has a plain transform in its template, so it takes \"transform\", not \"rect\"");
            ctx_.field.clear();
            return;
        }
        read_rect(v["rect"], o);
    } else if (v.contains("transform")) {
        read_transform(v["transform"], o);
    }
}

void SpecReader::read_transform(const json& v, ObjectSpec& o) {
    ctx_.field = "transform";
    if (!v.is_object()) {
        ctx_.fail("expected {\"position\": [x, y, z], \"euler\": [x, y, z], \"scale\": [x, y, z]}, found " + describe_json(v));
        ctx_.field.clear();
        return;
    }
    static const std::vector<std::string> keys = {"position", "euler", "scale"};
    check_keys(v, keys, ctx_, "a transform");
    // Each part is optional, so an instance that gives only "position" keeps the template's euler
    // and scale. Unknown keys were reported above and match no branch.
    for (const auto& [key, value] : v.items()) {
        ctx_.field.assign("transform.").append(key);
        if (key == "position") detail::read_floats(value, 3, &o.position[0], ctx_);
        else if (key == "euler") detail::read_floats(value, 3, &o.euler[0], ctx_);
        else if (key == "scale") detail::read_floats(value, 3, &o.scale[0], ctx_);
    }
    ctx_.field.clear();
}

void SpecReader::read_rect(const json& v, ObjectSpec& o) {
    ctx_.field = "rect";
    if (!v.is_object()) {
        ctx_.fail("expected {\"anchored_position\": [x, y], \"size\": [w, h], ...}, found " + describe_json(v));
        ctx_.field.clear();
        return;
    }
    static const std::vector<std::string> keys = {"anchored_position", "size", "anchor_min", "anchor_max", "pivot", "euler", "scale"};
    check_keys(v, keys, ctx_, "a rect");
    for (const auto& [key, value] : v.items()) {
        ctx_.field.assign("rect.").append(key);
        if (key == "anchored_position") {
            // Two numbers set x and y and leave z as it was; a third sets z as well. A value of
            // any other shape goes to the two-number reader.
            if (value.is_array() && value.size() == 3) detail::read_floats(value, 3, &o.position[0], ctx_);
            else detail::read_floats(value, 2, &o.position[0], ctx_);
        } else if (key == "size") detail::read_floats(value, 2, &o.size[0], ctx_);
        else if (key == "anchor_min") detail::read_floats(value, 2, &o.anchor_min[0], ctx_);
        else if (key == "anchor_max") detail::read_floats(value, 2, &o.anchor_max[0], ctx_);
        else if (key == "pivot") detail::read_floats(value, 2, &o.pivot[0], ctx_);
        else if (key == "euler") detail::read_floats(value, 3, &o.euler[0], ctx_);
        else if (key == "scale") detail::read_floats(value, 3, &o.scale[0], ctx_);
    }
    ctx_.field.clear();
}

void SpecReader::read_components(const json& v, ObjectSpec& o) {
    at(o);
    ctx_.field = "components";
    if (!v.is_array()) {
        ctx_.fail("\"components\" is a list of {\"type\": name, \"fields\": {...}}, not " + describe_json(v));
        ctx_.field.clear();
        return;
    }
    // A component with a bad type is skipped and the rest are still read. Accepted ones are
    // appended, also on an instance: a type the template already has is added a second time, not
    // merged with the first.
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& c = v[i];
        ctx_.field.assign("components[").append(std::to_string(i)).append("]");
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx_.fail("a component is written {\"type\": name, \"fields\": {...}}, not " + describe_json(c));
            continue;
        }
        const std::string type = c["type"].get<std::string>();
        ctx_.field = type;
        static const std::vector<std::string> keys = {"type", "enabled", "fields"};
        check_keys(c, keys, ctx_, "a component");
        const TypeInfo* info = ctx_.registry().find(type);
        if (!info) {
            ctx_.fail("unknown component type " + quote_token(type) + hint_for(type, ctx_.registry().names()));
            continue;
        }
        if (!info->component) {
            ctx_.fail(type + " is a record type, not a component");
            continue;
        }
        // A type without a `make` function cannot be created from a file, so it is refused here,
        // before anything is built.
        if (!info->make) {
            ctx_.fail(type + " comes with every object; set it with the object's \"transform\" or \"rect\"");
            continue;
        }
        ComponentSpec spec;
        spec.type = info;
        if (c.contains("enabled")) {
            if (c["enabled"].is_boolean()) spec.enabled = c["enabled"].get<bool>();
            else ctx_.fail("\"enabled\" is true or false, not " + describe_json(c["enabled"]));
        }
        if (c.contains("fields")) read_fields(c["fields"], spec, nullptr);
        o.components.push_back(std::move(spec));
    }
    ctx_.field.clear();
}

void SpecReader::read_fields(const json& v, ComponentSpec& c, const ObjectSpec* scope) {
    const TypeInfo& info = *c.type;
    if (!v.is_object()) {
        ctx_.field = info.name;
        ctx_.fail("\"fields\" is an object {\"name\": value, ...}, not " + describe_json(v));
        return;
    }
    // nlohmann::json goes through the keys sorted by name, not as written in the file. The order
    // in which values apply comes from set_assignment() instead.
    for (const auto& [key, value] : v.items()) {
        ctx_.field.assign(info.name).append(".").append(key);
        int index = info.field_index(key);
        if (index < 0) {
            ctx_.fail("unknown field " + quote_token(key) + " of " + info.name + hint_for(key, info.field_names()));
            continue;
        }
        const FieldInfo& f = info.fields[std::size_t(index)];
        ParsedPtr p = f.type->parse(value, ctx_);
        // A value that does not parse adds nothing, so a value set earlier, such as the
        // template's, stays in place.
        if (!p) continue;
        // Keeps a pointer to the registry's FieldInfo, so the type's field list must stay where it
        // is for as long as the tree is used.
        set_assignment(c, FieldAssignment{index, &f, std::move(p), scope, file_});
    }
    ctx_.field.clear();
}

void SpecReader::read_children(const json& v, ObjectSpec& o, int depth) {
    if (!v.is_array()) {
        at(o);
        ctx_.field = "children";
        ctx_.fail("\"children\" is a list of objects, not " + describe_json(v));
        ctx_.field.clear();
        return;
    }
    o.children.reserve(o.children.size() + v.size());
    for (const json& c : v) {
        if (reported_too_many_) break;
        if (auto child = read_object(c, &o, depth + 1)) o.children.push_back(std::move(child));
    }
    // Reading the children left the context on the last of them; problems found later in this
    // object must name this object again.
    at(o);
}

// Applies one entry of "overrides" to the instance's copy. Entries run in list order on the live
// tree, so once one has renamed a child, later paths must use the new name.
void SpecReader::read_override(const json& v, ObjectSpec& top) {
    at(top);
    ctx_.field = "overrides";
    if (!v.is_object()) {
        ctx_.fail("an override is {\"path\": child path, ...}, not " + describe_json(v));
        ctx_.field.clear();
        return;
    }
    std::string path;
    if (v.contains("path")) {
        if (!v["path"].is_string()) {
            ctx_.fail("\"path\" is a child path inside the instance (\"\" for its top), not " + describe_json(v["path"]));
            return;
        }
        path = v["path"].get<std::string>();
    }
    // walk() hands back const nodes, but this one belongs to the instance's own copy, which is not
    // const and may be changed.
    ObjectSpec* target = path.empty() || path == "." ? &top : const_cast<ObjectSpec*>(walk(&top, path));
    if (!target) {
        ctx_.fail("override path " + quote_token(path) + " leads to nothing inside template '" + top.template_name + "'");
        return;
    }
    at(*target);
    check_keys(v, override_keys, ctx_, "an override");
    if (v.contains("name")) {
        if (v["name"].is_string()) target->name = v["name"].get<std::string>();
        else ctx_.fail("\"name\" is a text, not " + describe_json(v["name"]));
        // Repeated after the name may have changed, so the problems that follow are reported under
        // the new one.
        at(*target);
    }
    read_placement(v, *target, false);
    if (!v.contains("component")) {
        if (v.contains("fields") || v.contains("enabled") || v.contains("index"))
            ctx_.fail("\"fields\", \"enabled\" and \"index\" need \"component\": the type whose fields change");
        return;
    }
    const json& type = v["component"];
    if (!type.is_string()) {
        ctx_.fail("\"component\" is a component type name, not " + describe_json(type));
        return;
    }
    const std::string name = type.get<std::string>();
    ctx_.field = name;
    long long index = 0;
    if (v.contains("index") && !detail::read_integer(v["index"], 0, 1000, index, ctx_)) return;
    const TypeInfo* info = ctx_.registry().find(name);
    ComponentSpec* comp = nullptr;
    long long seen = 0;
    // Counts only components of the wanted type, since seen++ runs only when the type matches.
    // With types A, B, A and index 1, the first A counts as 0, B is passed over and the last A is
    // chosen. An unknown type name gives a null `info`, which equals no component's type and ends
    // in the problem below.
    for (auto& c : target->components)
        if (c.type == info && seen++ == index) {
            comp = &c;
            break;
        }
    if (!comp) {
        ctx_.fail("no " + name + (index ? " number " + std::to_string(index) : std::string()) + " on '" +
                  target->name + "' to override");
        return;
    }
    if (v.contains("enabled")) {
        if (v["enabled"].is_boolean()) comp->enabled = v["enabled"].get<bool>();
        else ctx_.fail("\"enabled\" is true or false, not " + describe_json(v["enabled"]));
    }
    // The null scope makes references in these values resolve from the top level of the file that
    // holds the override, not from inside the instance.
    if (v.contains("fields")) read_fields(v["fields"], *comp, nullptr);
}

} // namespace engine
