#pragma once
// A mesh asset: triangles with a normal and a colour per vertex, read from a small subset of
// Wavefront OBJ that our generators write (content/README.md has the format). It is plain
// data, so headless runs load and check it as the window does; the window uploads it once.
//
// Assets are authored at their real size in metres, in the object's own axes (x right, y up,
// z forward); a MeshRenderer's `size` multiplies them and its `offset` moves them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/asset_kind.hpp"

namespace engine {

struct MeshAsset {
    std::string name;                   // the resource name, "meshes/rifle"
    std::vector<glm::vec3> positions;   // one entry per vertex in each of these three
    std::vector<glm::vec3> normals;     // unit length
    std::vector<glm::vec3> colors;      // 0 … 1; multiplies the material's colour
    std::vector<std::uint32_t> indices; // triangles, counter-clockwise seen from outside
    glm::vec3 lo{0.f}, hi{0.f};         // the box round every vertex

    std::size_t triangle_count() const noexcept { return indices.size() / 3; }
};

// Reads OBJ text. Throws ContentError naming `file` and the line of the first problem.
std::shared_ptr<MeshAsset> parse_mesh_obj(std::string_view text, const std::string& file, std::string name);
// Reads an OBJ file; a file that cannot be read is a ContentError too.
std::shared_ptr<MeshAsset> load_mesh_file(const std::filesystem::path& file, std::string name);

// Meshes as resources: name.obj.
std::shared_ptr<const void> read_mesh_asset(const AssetFile& file);
inline constexpr AssetKind mesh_asset{"mesh", ".obj", false, false, &read_mesh_asset};

template <>
struct AssetTraits<MeshAsset> {
    static constexpr const AssetKind& kind = mesh_asset;
    static std::string name_of(const MeshAsset& m) { return m.name; }
};

} // namespace engine
