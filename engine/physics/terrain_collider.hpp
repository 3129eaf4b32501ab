#pragma once
// A height field: rows × columns samples, `cell_size` apart. Sample [row][column] sits at the
// object's position + (column × cell_size, height, row × cell_size); rows run along +z and
// columns along +x. The object's rotation and scale are not applied. Each cell is split into
// two triangles along the diagonal from (column + 1, row) to (column, row + 1).
//
// height_at answers ground questions without a ray; ray casts against the surface are
// one-sided (they hit it from above only).

#include <cstdint>
#include <vector>

#include "engine/physics/collider.hpp"

namespace engine {

class TerrainCollider : public Collider {
public:
    std::string_view type_name() const override { return "TerrainCollider"; }
    ColliderType collider_type() const noexcept override { return ColliderType::terrain; }

    int rows = 0;
    int columns = 0;
    float cell_size = 1.f;
    std::vector<float> heights; // rows × columns, row by row

    // Replaces the samples; throws std::invalid_argument when the count does not match.
    void set_heights(int rows, int columns, float cell_size, std::vector<float> heights);
    // Call after changing `heights` in place.
    void heights_changed() noexcept { ++revision_; }

    // World height of the surface at (x, z); outside the field the nearest edge answers.
    float height_at(float x, float z) const;
    glm::vec3 normal_at(float x, float z) const;
    // Both at once: what a character standing at (x, z) needs.
    float sample(float x, float z, glm::vec3& normal) const;
    bool contains(float x, float z) const;
    // Extent along x, the height range, extent along z.
    glm::vec3 size() const;
    float min_height() const; // relative to the object's y
    float max_height() const;
    bool valid() const noexcept { return rows >= 2 && columns >= 2 && heights.size() == std::size_t(rows) * columns && cell_size > 0; }

    // The surface alone: distance and normal of the first hit from above within max_distance.
    bool raycast_surface(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                         float& distance, glm::vec3& normal) const;

    std::uint32_t revision() const noexcept { return revision_; }

private:
    void prepare() const;
    float local_height(float cx, float cz, glm::vec3* normal) const; // in cell coordinates

    std::uint32_t revision_ = 0;
    // Per 16 × 16 cell chunk, the lowest and highest sample, so long rays skip empty sky.
    mutable std::vector<float> chunk_min_, chunk_max_;
    mutable int chunks_x_ = 0, chunks_z_ = 0;
    mutable float min_ = 0, max_ = 0;
    mutable std::uint32_t prepared_revision_ = UINT32_MAX;
    mutable const float* prepared_data_ = nullptr;
    mutable std::size_t prepared_size_ = 0;
    mutable int prepared_rows_ = -1, prepared_columns_ = -1;
};

} // namespace engine
