#pragma once
// Trees, rocks, bushes and grass drawn as instances of a few shared meshes. The scene
// generator places them from a seed; each list holds five numbers per instance:
// x, y, z (world position of the base), yaw (degrees) and scale.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/renderer.hpp"

namespace engine {

enum class SceneryKind : std::uint8_t { pine, broadleaf, rock, bush, grass };
inline constexpr int scenery_kind_count = 5;
inline constexpr std::size_t scenery_stride = 5;

class Scenery : public Renderer {
public:
    std::string_view type_name() const override { return "Scenery"; }

    std::vector<float> pines, broadleaves, rocks, bushes, grass;
    float draw_distance = 600.f; // grass thins out well before this

    const std::vector<float>& instances(SceneryKind kind) const;
    std::vector<float>& instances(SceneryKind kind);
    std::size_t count(SceneryKind kind) const { return instances(kind).size() / scenery_stride; }

    // Bumped by whoever edits the lists after creation, so the renderer uploads them again.
    void instances_changed() noexcept { ++revision_; }
    std::uint32_t revision() const noexcept { return revision_; }

    // Every enabled scenery of every world, in the order enabled.
    static const std::vector<Scenery*>& enabled();

    void on_created() override;

protected:
    void on_enabled() override;
    void on_disabled() override;

private:
    std::uint32_t revision_ = 0;
};

} // namespace engine
