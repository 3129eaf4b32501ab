#pragma once
// A data asset: JSON under content/resources/, {"type": "RecordName", "data": {...}}, loaded
// by name. Code reads it into a registered record:
//
//     auto db = engine::Resources::get().load<engine::DataAsset>("WidgetDatabase");
//     WidgetDatabase records = db->read<WidgetDatabase>();

#include <string>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/content/type_registry.hpp"

namespace engine {

class Resources;

class DataAsset {
public:
    DataAsset(std::string name, std::string type, nlohmann::json data, std::string file = {},
              Resources* resources = nullptr);

    const std::string& name() const noexcept { return name_; }
    const std::string& type_name() const noexcept { return type_; } // empty when the file names none
    const nlohmann::json& json() const noexcept { return data_; }
    const std::string& file() const noexcept { return file_; }

    // The contents as a record of a registered type; throws ContentError naming the file and
    // the field when they do not fit.
    template <class T>
    T read(const TypeRegistry& registry = TypeRegistry::global()) const {
        T out{};
        read_into(&out, typeid(T), registry);
        return out;
    }
    void read_into(void* record, std::type_index type, const TypeRegistry& registry) const;

    // The problems reading the contents as `type` would meet (none: they fit).
    std::vector<ContentProblem> check(const TypeInfo& type, const TypeRegistry& registry) const;

private:
    std::string name_, type_;
    nlohmann::json data_;
    std::string file_;
    Resources* resources_;
};

} // namespace engine
