#pragma once
// Content files as text: reading one whole, and parsing it as JSON with syntax errors and
// keys written twice reported by line and column.

#include <cstddef>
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

// The most any one content file may hold: scenes, templates, data assets, the build list,
// sounds, meshes and pictures alike.
inline constexpr std::size_t max_content_file_bytes = std::size_t(64) << 20;

// Reads a whole file at once. False with `why` ("is a folder, not a file", "cannot be opened",
// "is larger than 64 MiB, ...") when it can't; a file over `limit` is refused before it is read.
bool read_content_file(const std::filesystem::path& file, std::string& out, std::string& why,
                       std::size_t limit = max_content_file_bytes);

} // namespace engine
