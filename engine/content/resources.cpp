/*
 * Finds resources by kind and name, reading each on first request and caching the outcome, failure
 * included, so a broken file is not read again until its entry is dropped. The lookups lock the
 * mutex and go through entry(), which calls read() for a new name; read() picks the reader and
 * fills the Entry with a value or with problems. They differ in how failure is told: load_any logs
 * it, require throws it, and find_for and instance_template record it in the parse context. The
 * mutex is recursive because reading a template can ask for further resources on the same thread.
 */
#include "engine/content/resources.hpp"

#include <fstream>
#include <iterator>

#include "engine/content/content_dir.hpp"
#include "engine/content/data_asset.hpp"
#include "engine/content/file_template.hpp"
#include "engine/content/json_text.hpp"
#include "engine/content/scene_spec.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Returns the complaint, or an empty string for a good name.
std::string bad_name(std::string_view name) {
    if (name.empty()) return "a resource needs a name";
    // A leading slash would make the name an absolute path, and joining that to root_ would
    // discard root_.
    bool bad = name.front() == '/' || name.back() == '/' || name.find('\\') != std::string_view::npos ||
               name.find('\0') != std::string_view::npos;
    // Checks the name part by part: "ui/coin" gives "ui" and "coin" and passes, "ui//coin" gives
    // an empty part and "../coin" a "..", and both are refused.
    for (std::size_t at = 0; !bad && at <= name.size();) {
        std::size_t slash = name.find('/', at);
        std::string_view part = name.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        bad = part.empty() || part == "." || part == "..";
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return bad ? quote_token(name) + " is not a resource name (names are relative and have no extension, like \"ui/coin\")"
               : std::string();
}

} // namespace

std::string AssetTraits<ObjectTemplate>::name_of(const ObjectTemplate& t) { return t.name(); }
std::string AssetTraits<DataAsset>::name_of(const DataAsset& d) { return d.name(); }

std::shared_ptr<const void> ParseContext::asset(const AssetKind& kind, const std::string& name) {
    // Reset first, so that the early return below does not leave the answer of an earlier call
    // standing.
    asset_still_loading = false;
    if (!resources_) {
        fail(std::string(kind.name) + " " + quote_token(name) + " cannot be loaded here");
        return nullptr;
    }
    return resources_->find_for(kind, name, *this);
}

Resources::Resources(fs::path root, const TypeRegistry* registry) : root_(std::move(root)), registry_(registry) {}
Resources::~Resources() = default;

Resources& Resources::get() {
    static Resources* resources = new Resources(default_content_dir() / "resources"); // outlives every user
    return *resources;
}

void Resources::set_root(fs::path root) {
    std::lock_guard lock(mutex_);
    root_ = std::move(root);
    // Entries read under the old root must not answer for the new one. Resources put in by add()
    // live in the same map and go too.
    cache_.clear();
}

fs::path Resources::root() const {
    std::lock_guard lock(mutex_);
    return root_;
}

void Resources::set_keep_pixels(bool on) {
    std::lock_guard lock(mutex_);
    // Only kinds marked `pixels` depend on the setting, so the rest stay cached. Pictures callers
    // already hold stay alive but are not updated.
    if (keep_pixels_ != on) std::erase_if(cache_, [](const auto& e) { return e.first.first->pixels; });
    keep_pixels_ = on;
}

bool Resources::keep_pixels() const {
    std::lock_guard lock(mutex_);
    return keep_pixels_;
}

void Resources::clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

fs::path Resources::file_for(const AssetKind& kind, std::string_view name) const {
    std::lock_guard lock(mutex_);
    // The extension is appended, not replaced, so a dot in the name survives: "coin.v2" and ".png"
    // give "coin.v2.png". The name is not checked here, nor whether the file exists.
    return root_ / (std::string(name) + std::string(kind.extension));
}

// The caller holds mutex_. The reference stays good while nested reads add entries, since std::map
// does not move its elements, but erasing the entry ends it.
Resources::Entry& Resources::entry(const AssetKind& kind, const std::string& name) {
    Entry& e = cache_[{&kind, name}];
    if (!e.done) {
        // Set before reading: a resource that leads back to itself then finds this entry instead
        // of reading the file again without end.
        e.done = true;
        read(kind, name, e);
    }
    return e;
}

void Resources::read(const AssetKind& kind, const std::string& name, Entry& e) {
    const TypeRegistry& registry = registry_ ? *registry_ : TypeRegistry::global();
    const std::string what = std::string(kind.name) + " " + quote_token(name);
    if (std::string why = bad_name(name); !why.empty()) {
        e.problems = {ContentProblem{"", "", "", why}};
        return;
    }
    const fs::path file = root_ / (name + std::string(kind.extension));
    std::error_code ec;
    // The error_code form does not throw; a folder, or a path that cannot be examined, counts as
    // absent as well. `absent` is kept apart from other failures because load_any only warns about
    // it.
    if (!fs::is_regular_file(file, ec)) {
        e.absent = true;
        e.problems = {ContentProblem{"", "", "", what + " not found: looked for " + file.string()}};
        return;
    }
    json doc;
    if (kind.json) {
        std::string text, why;
        if (!read_content_file(file, text, why)) {
            e.problems = {ContentProblem{file.string(), "", "", why}};
            return;
        }
        if (!parse_json_text(text, file.string(), doc, e.problems)) return;
    }
    // Kinds are told apart by address, as in the cache key. These two readers work on the Entry
    // and pass on this Resources, which kind.read is not given.
    if (&kind == &template_asset) return read_template(name, file, doc, registry, e);
    if (&kind == &data_asset_kind) return read_data_asset(name, file, doc, registry, e);
    if (!kind.read) {
        e.problems = {ContentProblem{file.string(), "", "", "no reader for a " + std::string(kind.name)}};
        return;
    }
    // Exceptions become problems of the entry, so the failure is cached and each caller can report
    // it in its own way.
    try {
        e.value = kind.read(AssetFile{name, file, kind.json ? &doc : nullptr, keep_pixels_});
    } catch (const ContentError& ex) {
        e.problems = ex.problems(); // file and line of the first bad statement
    } catch (const std::exception& ex) {
        e.problems = {ContentProblem{"", "", "", ex.what()}}; // the readers name the file themselves
    }
}

void Resources::read_template(const std::string& name, const fs::path& file, const json& doc,
                              const TypeRegistry& registry, Entry& e) {
    if (!(doc.is_object() && doc.contains("template"))) {
        const bool is_data = doc.is_object() && doc.contains("data");
        e.problems = {ContentProblem{file.string(), "", "",
                                     is_data ? "holds a data asset, not a template"
                                             : "is not a template: a template file is {\"template\": {object}}"}};
        return;
    }
    auto t = std::make_shared<FileTemplate>(name, file.string(), registry);
    e.value = std::shared_ptr<const ObjectTemplate>(t); // handed out while reading: it may name itself
    // While this is set, find_for may hand out the unfinished template but instance_template
    // refuses it.
    e.loading = true;
    std::vector<ContentProblem> problems;
    SpecReader reader(registry, this, file.string(), problems);
    SpecTree tree = reader.read_template(doc);
    // Finishing is left out after reading errors, so they do not bring further complaints in their
    // wake.
    if (problems.empty()) tree.finish(registry, problems);
    e.loading = false;
    if (!problems.empty()) {
        // Withdraws the early value, so later requests see a failure.
        e.value = nullptr;
        e.problems = std::move(problems);
        return;
    }
    // `t` and e.value share one object, so whoever received the template during reading now sees
    // its tree too.
    t->set_tree(std::move(tree));
}

void Resources::read_data_asset(const std::string& name, const fs::path& file, json& doc, const TypeRegistry& registry,
                                Entry& e) {
    if (!(doc.is_object() && doc.contains("data"))) {
        const bool is_template = doc.is_object() && doc.contains("template");
        e.problems = {ContentProblem{file.string(), "", "",
                                     is_template ? "holds a template, not a data asset"
                                                 : "is not a data asset: a data asset file is {\"type\": record, \"data\": {...}}"}};
        return;
    }
    // Returns at once, since the other keys cannot be judged in an unknown format.
    if (doc.contains("format") && doc["format"] != 1) {
        e.problems = {ContentProblem{file.string(), "", "format",
                                     "unknown format " + describe_json(doc["format"]) + "; this engine reads format 1"}};
        return;
    }
    std::vector<ContentProblem> problems;
    std::string type;
    for (const auto& [key, value] : doc.items())
        if (key != "type" && key != "data" && key != "format")
            problems.push_back({file.string(), "", "", "unknown key " + quote_token(key) + " in a data asset"});
    if (doc.contains("type")) {
        if (!doc["type"].is_string()) {
            problems.push_back({file.string(), "", "type", "\"type\" is the name of a record type, not " + describe_json(doc["type"])});
        } else {
            type = doc["type"].get<std::string>();
        }
    }
    // Moves the data out of `doc`, so whatever still needs it there must come earlier. The asset
    // is made before its type is looked up because check() is called on it.
    auto asset = std::make_shared<const DataAsset>(name, type, std::move(doc["data"]), file.string(), this);
    // Without a type the data is accepted with no check against a record.
    if (!type.empty()) {
        const TypeInfo* info = registry.find(type);
        if (!info) {
            std::string hint = closest_name(type, registry.names());
            problems.push_back({file.string(), "", "type",
                                "unknown record type " + quote_token(type) + (hint.empty() ? "" : " (did you mean '" + hint + "'?)")});
        } else if (info->component) {
            problems.push_back({file.string(), "", "type", type + " is a component type; a data asset holds a record"});
        } else {
            for (auto& p : asset->check(*info, registry)) problems.push_back(std::move(p));
        }
    }
    if (!problems.empty()) {
        e.problems = std::move(problems);
        return;
    }
    e.value = std::move(asset);
}

std::shared_ptr<const void> Resources::find_for(const AssetKind& kind, const std::string& name, ParseContext& ctx) {
    std::lock_guard lock(mutex_);
    Entry& e = entry(kind, name);
    ctx.asset_still_loading = e.loading;
    if (e.value) return e.value;
    const std::string what = std::string(kind.name) + " " + quote_token(name);
    // The message for an absent file already names the resource and stands alone. Other problems
    // speak of the broken file, so the name is put in front to tell the reader which reference
    // failed.
    if (e.absent || e.problems.empty()) ctx.fail(e.problems.empty() ? what + " is missing" : e.problems.front().message);
    else ctx.fail(what + " is broken: " + e.problems.front().text());
    return nullptr;
}

std::shared_ptr<const FileTemplate> Resources::instance_template(const std::string& name, ParseContext& ctx) {
    std::lock_guard lock(mutex_);
    Entry& e = entry(template_asset, name);
    // The tree to be placed does not exist yet. This catches longer circles too: if A places B and
    // B places A, A is still loading when B asks for it.
    if (e.loading) {
        ctx.fail("template " + quote_token(name) + " contains an instance of itself");
        return nullptr;
    }
    if (!e.value) {
        // Called only to record the failure; it finds the same cached entry.
        find_for(template_asset, name, ctx);
        return nullptr;
    }
    // The value was stored as a pointer to ObjectTemplate, so it must go back to that type before
    // the dynamic cast can tell a file's template from one made by code.
    auto t = std::dynamic_pointer_cast<const FileTemplate>(std::static_pointer_cast<const ObjectTemplate>(e.value));
    if (!t) ctx.fail("template " + quote_token(name) + " is made by code, so a file cannot place it");
    return t;
}

std::shared_ptr<const void> Resources::load_any(const AssetKind& kind, std::string_view name) {
    std::lock_guard lock(mutex_);
    Entry& e = entry(kind, std::string(name));
    if (e.value) return e.value;
    // One line per entry, however often a game asks; dropping the entry allows a new line.
    if (!e.reported) {
        e.reported = true;
        // There are no problems to quote when the stored value itself is null, as after adding a
        // null resource.
        const std::string line = e.problems.empty() ? std::string(kind.name) + " " + quote_token(name) + " is missing"
                                                    : e.problems.front().text();
        if (e.absent) log::warning(line);
        else log::error(line);
    }
    return nullptr;
}

std::shared_ptr<const void> Resources::require(const AssetKind& kind, std::string_view name) {
    std::lock_guard lock(mutex_);
    Entry& e = entry(kind, std::string(name));
    if (e.value) return e.value;
    if (e.problems.empty())
        throw ContentError(ContentProblem{"", "", "", std::string(kind.name) + " " + quote_token(name) + " is missing"});
    // Carries the whole list of problems, and throws on each call, not just the first.
    throw ContentError(e.problems);
}

// `value` must point to the type that belongs to `kind`, because load() and require() cast it back
// unchecked.
void Resources::add_any(const AssetKind& kind, std::string name, std::shared_ptr<const void> value) {
    std::lock_guard lock(mutex_);
    Entry e;
    // Marks the entry as read, so entry() does not look for a file. An entry already under the
    // name is replaced.
    e.done = true;
    e.value = std::move(value);
    cache_[{&kind, std::move(name)}] = std::move(e);
}

} // namespace engine
