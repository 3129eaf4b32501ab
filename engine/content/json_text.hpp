#pragma once
// Content files as text: reading one whole, and parsing it as JSON with syntax errors and
// keys written twice reported by line and column.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_error.hpp"

namespace engine {

// Parses JSON text, reporting a syntax error with its line and column. False after
// recording the problem.
bool parse_json_text(const std::string& text, const std::string& file, nlohmann::json& out,
                     std::vector<ContentProblem>& problems);

// Reads a whole file at once. False with `why` ("is a folder, not a file", "cannot be opened")
// when it can't.
bool read_content_file(const std::filesystem::path& file, std::string& out, std::string& why);

} // namespace engine
