#pragma once
// How a field's value travels between a file and a live member. Reading a file turns each
// value into a ParsedValue (checked, immutable, shareable between template instances);
// building applies it to the member. References inside a value are checked against the
// objects of the file before anything is built, and resolved while building.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_error.hpp"

namespace engine {

class GameObject;
class Resources;
class TypeRegistry;
struct AssetKind;
struct TypeInfo;

// What a reference check may learn about the object its path leads to.
struct TargetView {
    std::string path;
    bool rect = false;
    std::vector<const TypeInfo*> components; // in order; nullptr for types the registry lacks
};

class RefCheck {
public:
    virtual ~RefCheck() = default;
    virtual const std::string& path() const = 0;
    virtual const std::string& label() const = 0; // the field it sits in, "LevelSelection.levels[2]"
    // Empty when the object fits; otherwise what is wrong, for the problem line.
    virtual std::string check(const TargetView& target, const TypeRegistry& registry) const = 0;
    // An event binding: the handler it calls; empty for plain references.
    virtual std::string_view handler_name() const { return {}; }
};

class RefResolver {
public:
    virtual ~RefResolver() = default;
    // The object at `path` seen from `scope` (nullptr: the file's top level); nullptr when absent.
    virtual GameObject* find(const void* scope, std::string_view path) const = 0;
};

struct ApplyContext {
    const RefResolver& resolver;
    const void* scope;
    const TypeRegistry& registry;
};

class ParsedValue {
public:
    virtual ~ParsedValue() = default;
    virtual void apply(void* member, const ApplyContext& ctx) const = 0;
    virtual void collect_refs(std::vector<const RefCheck*>& /*out*/) const {}
    // A list: how many entries it has; -1 for any other value.
    virtual std::ptrdiff_t item_count() const { return -1; }
};
using ParsedPtr = std::shared_ptr<const ParsedValue>;

// Reading state: where we are (file, object path, field) and where problems go.
class ParseContext {
public:
    ParseContext(const TypeRegistry& registry, Resources* resources, std::string file,
                 std::vector<ContentProblem>& problems)
        : registry_(registry), resources_(resources), file_(std::move(file)), problems_(problems) {}

    const TypeRegistry& registry() const noexcept { return registry_; }
    Resources* resources() const noexcept { return resources_; }
    const std::string& file() const noexcept { return file_; }
    std::vector<ContentProblem>& problems() noexcept { return problems_; }

    std::string object_path;
    std::string field;
    // The object being read, when it is a node of a tree: its path is made only for a
    // problem line (it would cost more than the reading otherwise).
    void set_object(const void* node, std::string (*path_of)(const void*)) {
        node_ = node;
        path_of_ = path_of;
    }
    bool references_allowed = true; // data assets hold no scene references

    // Records a problem at the current object and field.
    void fail(std::string message);
    // A resource by name, or nullptr after recording a problem. Without resources (data
    // checks in tests) every name is a problem.
    std::shared_ptr<const void> asset(const AssetKind& kind, const std::string& name);
    // Whether the last asset() found a template still being read: one that names itself. Its
    // holder keeps only a weak hold, or the template would own itself and never be freed.
    bool asset_still_loading = false;

    // Appends to the field label for the lifetime of the scope: "[3]", ".Time".
    class Label {
    public:
        Label(ParseContext& ctx, std::string_view part) : ctx_(ctx), size_(ctx.field.size()) { ctx.field += part; }
        ~Label() { ctx_.field.resize(size_); }
        Label(const Label&) = delete;
        Label& operator=(const Label&) = delete;

    private:
        ParseContext& ctx_;
        std::size_t size_;
    };

private:
    const TypeRegistry& registry_;
    Resources* resources_;
    std::string file_;
    std::vector<ContentProblem>& problems_;
    const void* node_ = nullptr;
    std::string (*path_of_)(const void*) = nullptr;
};

class ValueType {
public:
    virtual ~ValueType() = default;
    virtual std::string name() const = 0; // "float", "list of int", "reference to Slider"
    // nullptr after recording a problem.
    virtual ParsedPtr parse(const nlohmann::json& value, ParseContext& ctx) const = 0;
    virtual nlohmann::json write(const void* member, const TypeRegistry& registry) const = 0;
    // Two record values for one field are both applied, so an override changes only the
    // record fields it names; any other value replaces the earlier one.
    virtual bool merges() const { return false; }
};

// A short, quoted form of a JSON value for messages.
std::string describe_json(const nlohmann::json& value);

} // namespace engine
