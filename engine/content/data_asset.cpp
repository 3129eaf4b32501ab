/*
 * Reads a data asset's JSON as a registered record through the same parser as other content. Both
 * check and read_into parse with references switched off and problem paths starting at "data";
 * check returns the problems, while read_into throws them or fills the record.
 */
#include "engine/content/data_asset.hpp"

#include "engine/content/resources.hpp"

namespace engine {

DataAsset::DataAsset(std::string name, std::string type, nlohmann::json data, std::string file, Resources* resources)
    : name_(std::move(name)), type_(std::move(type)), data_(std::move(data)), file_(std::move(file)),
      resources_(resources) {}

namespace {
// Applying needs a resolver, but parsing has already refused scene references, so this one finds
// nothing.
class NoResolver final : public RefResolver {
public:
    GameObject* find(const void*, std::string_view) const override { return nullptr; }
};
} // namespace

std::vector<ContentProblem> DataAsset::check(const TypeInfo& type, const TypeRegistry& registry) const {
    std::vector<ContentProblem> problems;
    ParseContext ctx(registry, resources_, file_.empty() ? "data asset '" + name_ + "'" : file_, problems);
    ctx.references_allowed = false;
    ctx.field = "data";
    detail::parse_record(type.type, data_, ctx);
    return problems;
}

void DataAsset::read_into(void* record, std::type_index type, const TypeRegistry& registry) const {
    std::vector<ContentProblem> problems;
    ParseContext ctx(registry, resources_, file_.empty() ? "data asset '" + name_ + "'" : file_, problems);
    ctx.references_allowed = false;
    ctx.field = "data";
    const TypeInfo* info = registry.find(type);
    // An asset that names no type skips this test and is judged by its fields alone.
    if (info && !type_.empty() && info->name != type_) {
        ctx.fail("holds a " + type_ + ", not a " + info->name);
        throw ContentError(problems);
    }
    // Parsing finishes before anything is applied, so content that does not fit leaves the
    // caller's record untouched.
    ParsedPtr p = detail::parse_record(type, data_, ctx);
    if (!p) throw ContentError(problems);
    NoResolver none;
    p->apply(record, ApplyContext{none, nullptr, registry});
}

} // namespace engine
