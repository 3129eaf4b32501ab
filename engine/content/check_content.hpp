#pragma once
// The content check behind `brannoch --check-content`: reads every scene of the build list
// and every template, data asset, picture and sound under resources/, and lists what is
// wrong. Nothing is built and no component code runs. Register the game's types first.

#include <filesystem>
#include <vector>

#include "engine/content/content_error.hpp"

namespace engine {

class TypeRegistry;

struct ContentReport {
    std::vector<ContentProblem> problems; // each once, in the order found
    int scenes = 0;
    int resources = 0;
};

ContentReport check_content_report(const std::filesystem::path& content_dir, const TypeRegistry& registry);
std::vector<ContentProblem> check_content(const std::filesystem::path& content_dir);

} // namespace engine
