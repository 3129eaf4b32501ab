/*
 * Reads scene and template JSON into trees of ObjectSpec, checks the references in them and builds
 * world objects from them. SpecReader copies a template's tree wherever an instance names it, then
 * lays the instance's own values and overrides on top. SpecTree::finish must follow reading and
 * come before building: it numbers the nodes, and those numbers link each node to its GameObject.
 * Building makes all objects first and sets fields second, finding references by the same
 * SpecTree::resolve that the checks used.
 */
#include "engine/content/scene_spec.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "engine/content/file_template.hpp"
#include "engine/content/resources.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"

namespace engine {

using json = nlohmann::json;

namespace {

constexpr int max_depth = max_object_depth;

// The nesting at which a template being loaded now will be placed: templates load while the
// file that uses them is read, so depth carries on across them.
thread_local int template_load_depth = 0;

// Sets the thread's template depth for one scope and puts the old value back on leaving, by
// exception too. Loads nest, so the saved value may itself come from an outer load.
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

// Deep copy of a template's object under a new parent. `map` records which copy stands for which
// source node. Until remap_scopes has run, the copied field assignments still hold scopes that
// point into the source tree. The node index is not copied, because finish() numbers the tree that
// the copy ends up in.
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
    map[&src] = out.get();
    out->children.reserve(src.children.size());
    for (const auto& c : src.children) out->children.push_back(copy_tree(*c, out.get(), map));
    return out;
}

// Values written at the template's top level now resolve from the instance.
void remap_scopes(ObjectSpec& node, const ObjectSpec* instance, const CopyMap& map) {
    for (auto& c : node.components)
        for (auto& f : c.fields) f.scope = f.scope ? map.at(f.scope) : instance;
    for (auto& child : node.children) remap_scopes(*child, instance, map);
}

// Walks names below `start` the way Transform::find does.
const ObjectSpec* walk(const ObjectSpec* at, std::string_view path) {
    const ObjectSpec* start = at;
    // Each step takes the first child of the name and does not go back to try a later one of the
    // same name. A trailing slash does no harm: "a/" finds "a", then the rest is empty and the
    // loop ends. An empty path ends where it began and gives nullptr.
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const ObjectSpec* next = nullptr;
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
    return at == start ? nullptr : at;
}

std::string hint_for(const std::string& key, const std::vector<std::string>& allowed) {
    std::string h = closest_name(key, allowed);
    return h.empty() ? "" : " (did you mean '" + h + "'?)";
}

// Reports unknown keys without stopping the read, so the caller still goes on to the known ones.
// `v` must already be known to be an object.
void check_keys(const json& v, const std::vector<std::string>& allowed, ParseContext& ctx, const char* what) {
    for (const auto& [key, value] : v.items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            ctx.fail("unknown key '" + key + "' in " + what + hint_for(key, allowed));
}

void set_assignment(ComponentSpec& c, FieldAssignment a) {
    for (auto& existing : c.fields)
        if (existing.index == a.index && !a.field->type->merges()) {
            existing = std::move(a);
            return;
        }
    c.fields.push_back(std::move(a));
    std::stable_sort(c.fields.begin(), c.fields.end(),
                     [](const FieldAssignment& x, const FieldAssignment& y) { return x.index < y.index; });
}

const std::vector<std::string> object_keys = {"name", "active", "tag", "layer", "transform", "rect", "components", "children"};
const std::vector<std::string> instance_keys = {"template", "name",       "active",   "tag",      "layer",
                                                "transform", "rect",      "components", "children", "overrides"};
const std::vector<std::string> override_keys = {"path", "name", "active", "tag", "layer", "transform",
                                                "rect", "component", "index", "enabled", "fields"};

} // namespace

// Climbs to the root on each call, so it reflects the present names and parents. Siblings of one
// name get the same path.
std::string ObjectSpec::path() const {
    std::string p = name;
    for (const ObjectSpec* o = parent; o; o = o->parent) p = o->name + "/" + p;
    return p;
}

// --- reading -----------------------------------------------------------------------------------

namespace {

// The first key written twice in one object (JSON readers keep only one of them silently),
// found by a pass over text that already parsed. Returns the offset of the second one, or npos.
std::size_t duplicate_key(const std::string& text, std::string& key) {
    // One open brace or bracket. Keys are compared only within their own scope: in
    // {"a":1,"b":{"a":2},"a":3} the inner "a" is no repeat, and the result is 19, the offset of
    // the last "a". The views point into the text, which must stay unchanged during the scan.
    struct Scope {
        bool object;
        bool expect_key;
        std::vector<std::string_view> keys;
    };
    std::vector<Scope> scopes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            scopes.push_back({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!scopes.empty()) scopes.pop_back();
        } else if (c == ',') {
            if (!scopes.empty() && scopes.back().object) scopes.back().expect_key = true;
        } else if (c == '"') {
            const std::size_t start = i;
            // Steps over the whole string, escaped quotes included, so that braces and commas
            // inside it are not taken for structure. `i` stops on the closing quote and the outer
            // loop moves past it.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            // A string counts as a key only straight after an object's opening brace or one of its
            // commas. Values and list entries fall out here.
            if (scopes.empty() || !scopes.back().object || !scopes.back().expect_key) continue;
            Scope& scope = scopes.back();
            scope.expect_key = false;
            const std::string_view name(text.data() + start + 1, i - start - 1);
            // Objects of scene files hold a handful of keys: a linear look is the fast one.
            if (std::find(scope.keys.begin(), scope.keys.end(), name) != scope.keys.end()) {
                key = std::string(name);
                return start;
            }
            scope.keys.push_back(name);
        }
    }
    return std::string::npos;
}

} // namespace

// Adds at most one problem per call, and returns false exactly when it adds one. `out` may hold a
// parsed document even on false, when a repeated key was found.
bool parse_json_text(const std::string& text, const std::string& file, json& out, std::vector<ContentProblem>& problems) {
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        ContentProblem p{file, "", "", ""};
        // The parser counts bytes from 1 while offsets into the text start at 0; a count of 0
        // stays 0 rather than wrapping round.
        line_and_column(text, e.byte > 0 ? e.byte - 1 : 0, p.line, p.column);
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
        std::size_t colon = what.find(": ");
        p.message = "does not parse: " + (colon == std::string::npos ? what : what.substr(colon + 2));
        problems.push_back(std::move(p));
        return false;
    } catch (const json::exception& e) {
        // A number too large for a double, and the like: the parser gives no position, but it
        // quotes the number ("number overflow parsing '1e400'"), so the first one written so is it.
        std::string what = e.what();
        std::size_t bracket = what.find("] ");
        ContentProblem p{file, "", "", "does not parse: " + (bracket == std::string::npos ? what : what.substr(bracket + 2))};
        const std::size_t open = what.find('\''), close = what.rfind('\'');
        if (open != std::string::npos && close > open + 1) {
            const std::string number = what.substr(open + 1, close - open - 1);
            if (const std::size_t at = text.find(number); at != std::string::npos) {
                line_and_column(text, at, p.line, p.column);
                // The key it is written under, when it is an object's value: "speed": 1e400
                std::size_t colon_at = text.find_last_not_of(" \t\r\n", at == 0 ? 0 : at - 1);
                if (colon_at != std::string::npos && text[colon_at] == ':') {
                    const std::size_t end = text.find_last_not_of(" \t\r\n", colon_at - 1);
                    if (end != std::string::npos && text[end] == '"') {
                        const std::size_t begin = text.rfind('"', end - 1);
                        if (begin != std::string::npos) p.field = text.substr(begin + 1, end - begin - 1);
                    }
                }
            }
            p.message = "the number " + number + " is too large to read";
        }
        problems.push_back(std::move(p));
        return false;
    }
    std::string key;
    // This scan comes after the parse because it relies on balanced brackets and closed strings.
    if (const std::size_t at = duplicate_key(text, key); at != std::string::npos) {
        ContentProblem p{file, "", key, "the key \"" + key + "\" is written twice in one object"};
        line_and_column(text, at, p.line, p.column);
        problems.push_back(std::move(p));
        return false;
    }
    return true;
}

bool read_content_file(const std::filesystem::path& file, std::string& out, std::string& why) {
    std::error_code ec;
    // Some systems let a folder be opened like a file, so it is ruled out first. With an error
    // code the query does not throw; a path that does not exist falls through to the failed open
    // below.
    if (std::filesystem::is_directory(file, ec)) {
        why = "is a folder, not a file";
        return false;
    }
    // Opening at the end makes tellg() the size. Binary mode keeps that size equal to the bytes
    // read, with no line-end translation.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        why = "cannot be opened";
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        why = "cannot be read";
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file skips the read and succeeds with empty text; refusing it is left to the JSON
    // parser.
    if (size > 0 && !in.read(out.data(), size)) {
        why = "cannot be read";
        return false;
    }
    return true;
}

// Members initialise in the order the class declares them, so ctx_, which reads `file`, must be
// declared ahead of file_, which moves it away. base_depth_ is taken from the current thread, so a
// reader for a template has to be made inside the LoadDepth of the load that asked for it.
SpecReader::SpecReader(const TypeRegistry& registry, Resources* resources, std::string file,
                       std::vector<ContentProblem>& problems)
    : ctx_(registry, resources, file, problems), file_(std::make_shared<const std::string>(std::move(file))),
      base_depth_(template_load_depth) {}

// Adds to the running total and tells whether the limit is passed; reaching it exactly is allowed.
// The total does not go down again, so once true the answer stays true, while the problem is
// recorded a single time. Reading loops test reported_too_many_ to stop early.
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

void SpecReader::at(const ObjectSpec& o) {
    // The context gets the node and a function that spells its path, not a finished string. The
    // field is cleared as well, so callers set ctx_.field after at(), not before.
    ctx_.set_object(&o, [](const void* node) { return static_cast<const ObjectSpec*>(node)->path(); });
    ctx_.field.clear();
}

SpecTree SpecReader::read_scene(const json& doc, std::string* scene_name) {
    SpecTree tree;
    ctx_.set_object(nullptr, nullptr);
    ctx_.object_path.clear();
    ctx_.field.clear();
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
    // The reservation is capped because the list's length comes from the file, and no more objects
    // than the limit can be kept.
    tree.roots.reserve(std::min<std::size_t>(objects.size(), max_expanded_objects));
    for (const json& o : objects) {
        if (reported_too_many_) break;
        // An object that cannot be read is left out and the next one is still tried, so mistakes
        // further down are found in the same pass.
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
    // Height and object count are kept with the tree so that an instance can test both limits
    // before copying anything.
    tree.height = height_;
    tree.expanded = objects_;
    return tree;
}

// Returns nullptr when the value gives no usable object. Mistakes inside an object only go to the
// problem list, so a non-null result does not mean the object read cleanly. `depth` counts from
// this file's top; with base_depth_ 3, an object at depth 2 is tested as level 5.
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
    // Instances branch off before the count below, since read_instance adds the template's whole
    // object count instead.
    if (v.contains("template")) return read_instance(v, parent, depth);
    if (too_many(1)) return nullptr;
    height_ = std::max(height_, depth);
    auto o = std::make_unique<ObjectSpec>();
    o->parent = parent;
    o->file = file_;
    if (v.contains("name")) {
        if (v["name"].is_string()) o->name = v["name"].get<std::string>();
        else {
            // The object must be current before fail(), or the problem would be placed at
            // whichever object was read before.
            at(*o);
            ctx_.fail("\"name\" is a text, not " + describe_json(v["name"]));
        }
    }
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
    // No node exists yet, so the path is spelled by hand. Under "Level" an unnamed instance is
    // first "Level/(instance)", then "Level/coin" once the template name is known to be "coin".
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
        // Lives only for the load: a reader started by it begins at this instance's level, and the
        // old depth is back before reading goes on here.
        LoadDepth load(base_depth_ + depth);
        tmpl = r->instance_template(name, ctx_);
    } else {
        ctx_.fail("template '" + name + "' cannot be used here (no resources)");
    }
    if (!tmpl || !tmpl->top()) return nullptr;
    // A template read earlier, for a shallower place, may not fit here.
    if (base_depth_ + depth + tmpl->height() > max_depth) {
        // Reached, for example, when the instance sits at level 4, the template is 3 high, and the
        // resulting level 7 is past the limit.
        ctx_.fail("objects nest deeper than " + std::to_string(max_depth) + " levels with template '" + name + "'");
        return nullptr;
    }
    // Counts at least one, so that an instance uses up some of the limit whatever its template
    // reports.
    if (too_many(std::max<std::uint64_t>(tmpl->expanded(), 1))) return nullptr;
    height_ = std::max(height_, depth + tmpl->height());

    CopyMap map;
    auto o = copy_tree(*tmpl->top(), parent, map);
    // Must come before the instance's own components and overrides are read. Those also carry a
    // null scope, but theirs means the file being read now; remapping later would tie them to the
    // instance.
    remap_scopes(*o, o.get(), map);
    // Replaces the name that came with the copy, which differs when the template's top is itself
    // an instance.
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
    if (v.contains("overrides")) {
        // Overrides come last and in order, so their paths can also reach children added by this
        // instance, and a later one sees what an earlier one changed.
        const json& list = v["overrides"];
        if (!list.is_array()) {
            ctx_.fail("\"overrides\" is a list of {\"path\": ..., ...}, not " + describe_json(list));
        } else {
            for (const json& item : list) read_override(item, *o);
        }
    }
    return o;
}

// Changes only what the JSON mentions and leaves the rest as it was, so an instance keeps its
// template's values. `defining` is true for an object written out in full and false for instances
// and overrides, which cannot turn a plain transform into a rect.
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
        // On a bad value the layer keeps what it had; the accepted range is 0 to 31.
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
        // Also taken for a rect object, where it sets position, euler and scale, the values both
        // kinds have.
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
            // With two numbers z keeps its earlier value, from the template or the default; three
            // numbers set it too.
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
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& c = v[i];
        // Until the type is known a problem can only be placed by position, such as
        // "components[2]"; after that the type's name takes over.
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
            ctx_.fail("unknown component type '" + type + "'" + hint_for(type, ctx_.registry().names()));
            continue;
        }
        if (!info->component) {
            ctx_.fail(type + " is a record type, not a component");
            continue;
        }
        // A type without make() cannot be created from a spec. Letting it through would make
        // create() call an empty factory.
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
        // The null scope makes references in these values start at the top level of the file being
        // read.
        if (c.contains("fields")) read_fields(c["fields"], spec, nullptr);
        // Appending puts an instance's components after its template's. The order matters later:
        // assign() pairs specs with live components by position.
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
    for (const auto& [key, value] : v.items()) {
        ctx_.field.assign(info.name).append(".").append(key);
        int index = info.field_index(key);
        if (index < 0) {
            ctx_.fail("unknown field '" + key + "' of " + info.name + hint_for(key, info.field_names()));
            continue;
        }
        const FieldInfo& f = info.fields[std::size_t(index)];
        ParsedPtr p = f.type->parse(value, ctx_);
        // A value that gives no result leaves the field as it was, with the template's value or
        // the class's default, and the other fields are still read.
        if (!p) continue;
        // The assignment points into the registry's type information, so the registry must outlive
        // the tree. It also keeps the file it was written in, so a bad reference is reported
        // against the template or scene that wrote it.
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
    // Reading the children moved the context to them; this brings it back for whatever the caller
    // reads next.
    at(o);
}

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
    // A missing path, "" and "." all mean the instance's top. The const_cast only undoes the const
    // that walk() adds, since the node belongs to `top`, which is not const here.
    ObjectSpec* target = path.empty() || path == "." ? &top : const_cast<ObjectSpec*>(walk(&top, path));
    if (!target) {
        ctx_.fail("override path '" + path + "' leads to nothing inside template '" + top.template_name + "'");
        return;
    }
    at(*target);
    check_keys(v, override_keys, ctx_, "an override");
    if (v.contains("name")) {
        if (v["name"].is_string()) target->name = v["name"].get<std::string>();
        else ctx_.fail("\"name\" is a text, not " + describe_json(v["name"]));
        // Makes the object current again under its new name. Later overrides in the list must use
        // that name in their paths too.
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
    // These values belong to the file that writes the override, so the null scope makes their
    // references start there and not inside the template.
    if (v.contains("fields")) read_fields(v["fields"], *comp, nullptr);
}

// --- checking ----------------------------------------------------------------------------------

const ObjectSpec* SpecTree::child(const ObjectSpec& parent, std::string_view name) const {
    // Only parents with many children are in the index, and only after finish(). For them a miss
    // is final; the others are scanned. Both ways give the first child of the name.
    if (auto it = children_by_name_.find(&parent); it != children_by_name_.end()) {
        auto found = it->second.find(name);
        return found == it->second.end() ? nullptr : found->second;
    }
    for (const auto& c : parent.children)
        if (c->name == name) return c.get();
    return nullptr;
}

// Names below `start` the way Transform::find goes through them.
const ObjectSpec* SpecTree::walk(const ObjectSpec* at, std::string_view path) const {
    const ObjectSpec* start = at;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        const ObjectSpec* next = child(*at, path.substr(0, slash));
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == start ? nullptr : at;
}

// Finds the node a reference means. With a scope the path starts there, and "." is the scope
// itself. Without one, a template's paths start at its single top object, while in a scene the
// first part names a root. An empty path is no reference and gives nullptr.
const ObjectSpec* SpecTree::resolve(const ObjectSpec* scope, std::string_view path) const {
    if (path.empty()) return nullptr;
    const ObjectSpec* start = scope;
    if (!start && is_template) start = roots.empty() ? nullptr : roots.front().get();
    if (start) return path == "." ? start : walk(start, path);
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    // For "Level/Enemies" the head is "Level", and the part after the slash is looked up below
    // that root; a path without a slash means the root itself.
    auto try_root = [&](const ObjectSpec* r) -> const ObjectSpec* {
        return slash == std::string_view::npos ? r : walk(r, path.substr(slash + 1));
    };
    if (!roots_by_name_.empty()) {
        auto it = roots_by_name_.find(head);
        if (it == roots_by_name_.end()) return nullptr;
        // Roots may share a name, so each is tried until the rest of the path leads somewhere.
        // This is why the root index keeps a list per name while the child index keeps only the
        // first.
        for (const ObjectSpec* r : it->second)
            if (const ObjectSpec* t = try_root(r)) return t;
        return nullptr;
    }
    for (const auto& r : roots)
        if (r->name == head)
            if (const ObjectSpec* t = try_root(r.get())) return t;
    return nullptr;
}

namespace {

constexpr std::size_t index_from = 16; // shorter child lists are scanned

using ChildIndex = std::unordered_map<const ObjectSpec*, std::unordered_map<std::string_view, const ObjectSpec*>>;

// Numbers a node before its children: a root with two children, the first having one of its own,
// gives root 0, first child 1, grandchild 2, second child 3. The index holds views of the names,
// so nodes must not be renamed or removed afterwards without calling finish() again.
void number(ObjectSpec& node, std::uint32_t& next, ChildIndex& index) {
    node.index = next++;
    if (node.children.size() >= index_from) {
        auto& names = index[&node];
        for (const auto& c : node.children) names.emplace(c->name, c.get()); // the first of a name stays
    }
    for (auto& c : node.children) number(*c, next, index);
}

TargetView view_of(const ObjectSpec& o, const TypeRegistry& registry) {
    TargetView v;
    v.path = o.path();
    v.rect = o.rect;
    v.components.reserve(o.components.size() + 1);
    // The transform goes first because no spec lists it; without it a reference to a transform
    // could not be matched.
    v.components.push_back(o.rect ? registry.find<RectTransform>() : registry.find<Transform>());
    for (const auto& c : o.components) v.components.push_back(c.type);
    return v;
}

void check_node(const SpecTree& tree, const ObjectSpec& node, const TypeRegistry& registry,
                std::vector<ContentProblem>& problems, std::vector<const RefCheck*>& refs) {
    for (const auto& c : node.components)
        for (const auto& a : c.fields) {
            // One list is reused for the whole walk, so it must be emptied here or earlier
            // references would be checked again under this field.
            refs.clear();
            a.value->collect_refs(refs);
            for (const RefCheck* r : refs) {
                const ObjectSpec* target = tree.resolve(a.scope, r->path());
                std::string why;
                if (!target) {
                    why = "reference '" + r->path() + "' resolves to nothing";
                    if (a.scope) why += " (from '" + a.scope->path() + "')";
                } else {
                    why = r->check(view_of(*target, registry), registry);
                }
                // The file is where the value was written, perhaps a template, while the object
                // path is its place in this tree.
                if (!why.empty()) problems.push_back(ContentProblem{a.file ? *a.file : "", node.path(), r->label(), why});
            }
        }
    for (const auto& child : node.children) check_node(tree, *child, registry, problems, refs);
}

} // namespace

void SpecTree::finish(const TypeRegistry& registry, std::vector<ContentProblem>& problems) {
    std::uint32_t next = 0;
    // Clearing first lets finish() run again on a changed tree without stale names. Numbering and
    // both indexes come before the checks, because those already resolve paths through the
    // indexes.
    children_by_name_.clear();
    roots_by_name_.clear();
    for (auto& r : roots) number(*r, next, children_by_name_);
    if (roots.size() >= index_from)
        for (const auto& r : roots) roots_by_name_[r->name].push_back(r.get());
    // The count is also one more than the highest index, which is what build_tree needs to size
    // its table of made objects.
    count = next;
    std::vector<const RefCheck*> refs;
    for (const auto& r : roots) check_node(*this, *r, registry, problems, refs);
}

// --- building ----------------------------------------------------------------------------------

namespace {

// References resolve on the tree, which building mirrors object for object.
class BuildResolver final : public RefResolver {
public:
    BuildResolver(const SpecTree& tree, const std::vector<GameObject*>& made) : tree_(tree), made_(made) {}

    // Works only once the objects exist: before that the slot is still null. The scope is a node
    // of the same tree, passed as a bare pointer by the field's assignment.
    GameObject* find(const void* scope, std::string_view path) const override {
        const ObjectSpec* node = tree_.resolve(static_cast<const ObjectSpec*>(scope), path);
        return node ? made_[node->index] : nullptr;
    }

private:
    const SpecTree& tree_;
    const std::vector<GameObject*>& made_;
};

// Makes one object and everything below it, with components but without their field values. Those
// wait for assign(), since a field may refer to an object made later.
GameObject& create(World& world, const ObjectSpec& spec, Transform* parent, std::vector<GameObject*>& made) {
    GameObject& o = world.create_object(spec.name, parent, spec.rect);
    made[spec.index] = &o;
    if (spec.tag != "Untagged") o.set_tag(spec.tag);
    if (spec.layer != 0) o.set_layer(spec.layer);
    Transform& t = o.transform();
    t.set_local_position(spec.position);
    if (spec.euler != glm::vec3(0.f)) t.set_local_euler_angles(spec.euler);
    t.set_local_scale(spec.scale);
    if (spec.rect) {
        // The cast relies on create_object having been given spec.rect above, so that the object
        // has a RectTransform.
        auto& r = static_cast<RectTransform&>(t);
        r.size_delta = spec.size;
        r.anchor_min = spec.anchor_min;
        r.anchor_max = spec.anchor_max;
        r.pivot = spec.pivot;
    }
    for (const auto& c : spec.components) {
        std::unique_ptr<Component> component = c.type->make();
        // Switched off before it is attached, so the object does not receive it as an enabled
        // component.
        if (!c.enabled) component->set_enabled(false);
        o.attach(std::move(component));
    }
    for (const auto& child : spec.children) create(world, *child, &t, made);
    // Comes last, when the components and the children are in place.
    if (!spec.active) o.set_active(false);
    return o;
}

void assign(const ObjectSpec& spec, const std::vector<GameObject*>& made, const RefResolver& resolver,
            const TypeRegistry& registry) {
    GameObject& o = *made[spec.index];
    for (std::size_t i = 0; i < spec.components.size(); ++i) {
        // Component 0 is the transform; the rest follow the file's order.
        Component* c = o.components()[i + 1].get();
        // Assignments run in field index order as set_assignment left them, with the parts of a
        // merging field from template to override.
        for (const auto& a : spec.components[i].fields)
            detail::apply_field(*a.field, c, *a.value, ApplyContext{resolver, a.scope, registry});
    }
    for (const auto& child : spec.children) assign(*child, made, resolver, registry);
}

} // namespace

std::vector<GameObject*> build_tree(World& world, const SpecTree& tree, Transform* parent, const TypeRegistry& registry) {
    std::vector<GameObject*> made;
    build_tree(world, tree, parent, registry, made);
    return made;
}

void build_tree(World& world, const SpecTree& tree, Transform* parent, const TypeRegistry& registry,
                std::vector<GameObject*>& made) {
    // Needs a finished tree, as the size and the slots come from its numbering. The table belongs
    // to the caller, so if creation throws, it still shows which objects were made: their slots
    // are no longer null.
    made.assign(tree.count, nullptr);
    for (const auto& r : tree.roots) create(world, *r, parent, made);
    BuildResolver resolver(tree, made);
    // A second pass over the whole tree, after the last root is made, so a reference in the first
    // root can already find an object in the last.
    for (const auto& r : tree.roots) assign(*r, made, resolver, registry);
}

} // namespace engine
