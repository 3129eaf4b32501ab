#pragma once
// The sky after the opaque world, only where nothing nearer was drawn: a grid of cells over
// the screen on the far plane, leaving out rows wholly below the horizon (the clear painted
// them in the fog's colour) and cells the ground hides; then the sun's disc.

#include <cstdint>
#include <vector>

#include "frontend/render_passes.hpp"

namespace frontend {

class Skyline;

class SkyPass {
public:
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // `skyline`: what the ground hides from this eye, or null when it cannot tell;
    // `skyline_new`: whether it was worked out afresh this frame.
    void draw(const passes::FrameView& view, const Skyline* skyline, bool skyline_new);
    void warm_up() const;

private:
    struct Uniforms {
        int inverse_view_projection = -1, sun_direction = -1, horizon = -1, zenith = -1, fog_color = -1, columns = -1,
            rows = -1, sun_quad = -1, clip_shrink = -1;
    };
    static Uniforms find(unsigned program);

    unsigned sky_ = 0, sun_ = 0, empty_vao_ = 0, cells_ = 0; // cells_: indices of the cells drawn, held by empty_vao_
    Uniforms sky_uniforms_, sun_uniforms_;
    std::vector<std::uint32_t> drawn_; // the cells drawn this frame, row by row, as indices of the grid's points
    std::vector<std::uint32_t> held_; // what cells_ holds
    // The view and skyline the cells were found for: a still view draws the same cells.
    glm::mat4 found_for_{0.f};
    const Skyline* found_with_ = nullptr;

};

} // namespace frontend
