/*
 * Gives the specs of a tree their indexes, looks up paths among them and reports references that
 * lead nowhere or to an unsuitable target. finish drives this: it numbers the nodes, builds name
 * tables for long child and root lists, then has check_node resolve the references found in
 * component fields. Lookups use a table where there is one and scan otherwise, with the same
 * answer. The tables hold views of names and pointers to nodes, so finish must run again after
 * nodes are renamed, added or removed.
 */
#include "engine/content/scene_spec.hpp"

#include <unordered_map>

#include "engine/content/type_registry.hpp"
#include "engine/core/rect_transform.hpp"

namespace engine {

std::string ObjectSpec::path() const {
    std::string p = name;
    for (const ObjectSpec* o = parent; o; o = o->parent) p = o->name + "/" + p;
    return p;
}

const ObjectSpec* SpecTree::child(const ObjectSpec& parent, std::string_view name) const {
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
    // An empty path takes no step and gives null, not the start. A trailing slash does no harm:
    // "a/b/" ends at b.
    return at == start ? nullptr : at;
}

const ObjectSpec* SpecTree::resolve(const ObjectSpec* scope, std::string_view path) const {
    if (path.empty()) return nullptr;
    const ObjectSpec* start = scope;
    // Without a scope, a template's paths start at its top object, while a scene's paths begin
    // with the name of a root.
    if (!start && is_template) start = roots.empty() ? nullptr : roots.front().get();
    if (start) return path == "." ? start : walk(start, path);
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    auto try_root = [&](const ObjectSpec* r) -> const ObjectSpec* {
        return slash == std::string_view::npos ? r : walk(r, path.substr(slash + 1));
    };
    if (!roots_by_name_.empty()) {
        auto it = roots_by_name_.find(head);
        if (it == roots_by_name_.end()) return nullptr;
        // Roots that share a name are tried in order: for "A/b", a first A without a child b gives
        // way to a second A that has one. Below the root, the first child of a name is final.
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

// Parents come before their children, depth first: a root with children A and C, where A holds B,
// gives root 0, A 1, B 2, C 3.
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
    // The transform goes first, as in a built object, where it is component 0.
    v.components.push_back(o.rect ? registry.find<RectTransform>() : registry.find<Transform>());
    for (const auto& c : o.components) v.components.push_back(c.type);
    return v;
}

void check_node(const SpecTree& tree, const ObjectSpec& node, const TypeRegistry& registry,
                std::vector<ContentProblem>& problems, std::vector<const RefCheck*>& refs) {
    for (const auto& c : node.components)
        for (const auto& a : c.fields) {
            // One buffer serves the whole walk; without the clear, references of earlier fields
            // would be checked again.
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
                if (!why.empty()) problems.push_back(ContentProblem{a.file ? *a.file : "", node.path(), r->label(), why});
            }
        }
    for (const auto& child : node.children) check_node(tree, *child, registry, problems, refs);
}

} // namespace

void SpecTree::finish(const TypeRegistry& registry, std::vector<ContentProblem>& problems) {
    std::uint32_t next = 0;
    // Emptied first so that a repeated run keeps no pointers or names from the run before.
    children_by_name_.clear();
    roots_by_name_.clear();
    for (auto& r : roots) number(*r, next, children_by_name_);
    if (roots.size() >= index_from)
        for (const auto& r : roots) roots_by_name_[r->name].push_back(r.get());
    count = next;
    std::vector<const RefCheck*> refs;
    for (const auto& r : roots) check_node(*this, *r, registry, problems, refs);
}

} // namespace engine
