/*
 * Registered checks run one after another over a finished spec tree and append what they find to a
 * problem list that the caller owns. A check gets a ContractContext, walks the tree through its
 * for_each calls, narrows down with the spec_ helpers and reports through fail(). The helpers only
 * read the parsed specs, so their pointers stay good only as long as the tree does.
 */
#include "engine/content/scene_contracts.hpp"

#include "engine/content/type_registry.hpp"

namespace engine {

void ContractContext::fail(const ObjectSpec& object, std::string field, std::string message) {
    ContentProblem p{file_, object.path(), std::move(field), std::move(message)};
    // The list may already hold problems from elsewhere; an equal one is kept once, so a check
    // that visits an object twice adds one line.
    for (const auto& q : problems_)
        if (q == p) return;
    problems_.push_back(std::move(p));
}

namespace {
void walk(const ObjectSpec& o, const std::function<void(const ObjectSpec&)>& f) {
    f(o);
    for (const auto& c : o.children) walk(*c, f);
}

bool is_type(const TypeInfo* info, std::string_view type) { return info && info->name == type; }
} // namespace

void ContractContext::for_each_object(const std::function<void(const ObjectSpec&)>& f) const {
    for (const auto& r : tree_.roots) walk(*r, f);
}

void ContractContext::for_each_component(std::string_view type,
                                         const std::function<void(const ObjectSpec&, const ComponentSpec&)>& f) const {
    for_each_object([&](const ObjectSpec& o) {
        // An object carrying two components of the type is passed to f twice. The name must match
        // exactly.
        for (const auto& c : o.components)
            if (is_type(c.type, type)) f(o, c);
    });
}

SceneContracts& SceneContracts::global() {
    static SceneContracts contracts;
    return contracts;
}

void SceneContracts::add(std::string name, ContractCheck check) {
    for (auto& [n, c] : checks_)
        if (n == name) {
            // Replacing in place keeps the check's position, so the order of running stays that of
            // first registration.
            c = std::move(check);
            return;
        }
    checks_.emplace_back(std::move(name), std::move(check));
}

void SceneContracts::run(ContractContext& context) const {
    for (const auto& [name, check] : checks_) check(context);
}

// --- reading a spec tree -----------------------------------------------------------------------

const ObjectSpec* spec_child(const ObjectSpec& object, std::string_view name) {
    for (const auto& c : object.children)
        if (c->name == name) return c.get();
    return nullptr;
}

const ComponentSpec* spec_component(const ObjectSpec& object, std::string_view type) {
    for (const auto& c : object.components)
        if (c.type && c.type->name == type) return &c;
    return nullptr;
}

const FieldAssignment* spec_field(const ComponentSpec& component, std::string_view field) {
    const FieldAssignment* found = nullptr;
    // A merging field can hold several assignments, template first and override after; the last
    // one written is returned.
    for (const auto& a : component.fields)
        if (a.field && a.field->name == field) found = &a;
    return found;
}

std::optional<std::size_t> spec_list_size(const FieldAssignment& value) {
    if (!value.value) return std::nullopt;
    const std::ptrdiff_t n = value.value->item_count();
    // A negative count is how a value says it is not a list; an empty list gives 0.
    if (n < 0) return std::nullopt;
    return std::size_t(n);
}

std::vector<std::string> spec_references(const FieldAssignment& value) {
    std::vector<std::string> out;
    if (!value.value) return out;
    std::vector<const RefCheck*> refs;
    value.value->collect_refs(refs);
    for (const RefCheck* r : refs) out.push_back(r->path());
    return out;
}

std::vector<std::string> spec_bound_handlers(const FieldAssignment& value) {
    std::vector<std::string> out;
    if (!value.value) return out;
    std::vector<const RefCheck*> refs;
    value.value->collect_refs(refs);
    for (const RefCheck* r : refs)
        if (!r->handler_name().empty()) out.emplace_back(r->handler_name());
    return out;
}

bool spec_text(const FieldAssignment& value, std::string& out) {
    // apply() below gets only the address of `out`, so the field's type must be the std::string
    // one before it is called.
    if (!value.value || !value.field || value.field->type != &value_type_of<std::string>()) return false;
    struct NoObjects final : RefResolver {
        GameObject* find(const void*, std::string_view) const override { return nullptr; }
    } none;
    ApplyContext ctx{none, nullptr, TypeRegistry::global()};
    value.value->apply(&out, ctx);
    return true;
}

} // namespace engine
