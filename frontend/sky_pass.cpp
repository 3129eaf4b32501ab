#include "frontend/sky_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/shaders.hpp"
#include "frontend/skyline.hpp"

namespace frontend {

namespace {

constexpr int columns = 24, rows = 16;

} // namespace

using namespace passes;

SkyPass::SkyPass()
    : sky_(make_program(sky_vertex_shader, sky_fragment_shader)), sun_(make_program(sky_vertex_shader, sun_fragment_shader)) {
    sky_uniforms_ = find(sky_);
    sun_uniforms_ = find(sun_);
    // Room for every cell; the cells in view are written in when they change.
    drawn_.reserve(std::size_t(columns * rows * 6));
    held_.reserve(drawn_.capacity());
    glGenVertexArrays(1, &empty_vao_);
    glGenBuffers(1, &cells_);
    glBindVertexArray(empty_vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cells_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(drawn_.capacity() * sizeof(std::uint32_t)), nullptr, GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
}

SkyPass::~SkyPass() {
    glDeleteVertexArrays(1, &empty_vao_);
    glDeleteBuffers(1, &cells_);
    glDeleteProgram(sky_);
    glDeleteProgram(sun_);
}

SkyPass::Uniforms SkyPass::find(unsigned program) {
    Uniforms u;
    u.inverse_view_projection = glGetUniformLocation(program, "u_inverse_view_projection");
    u.sun_direction = glGetUniformLocation(program, "u_sun_direction");
    u.horizon = glGetUniformLocation(program, "u_horizon");
    u.zenith = glGetUniformLocation(program, "u_zenith");
    u.fog_color = glGetUniformLocation(program, "u_fog_color");
    u.columns = glGetUniformLocation(program, "u_columns");
    u.rows = glGetUniformLocation(program, "u_rows");
    u.sun_quad = glGetUniformLocation(program, "u_sun_quad");
    u.clip_shrink = glGetUniformLocation(program, "u_clip_shrink");
    return u;
}

void SkyPass::warm_up() const {
    const glm::mat4 identity(1.f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(empty_vao_);
    for (const auto& [program, u] : {std::pair{sky_, sky_uniforms_}, std::pair{sun_, sun_uniforms_}}) {
        glUseProgram(program);
        glUniformMatrix4fv(u.inverse_view_projection, 1, GL_FALSE, &identity[0][0]);
        glUniform4f(u.sun_quad, -0.99f, -0.99f, 0.005f, 0.005f);
        // The grid opaque, the sun blended over it.
        if (program == sun_) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void SkyPass::draw(const FrameView& view, const Skyline* skyline, bool skyline_new) {
    const glm::mat4& view_projection = view.view_projection;
    const Atmosphere& atmosphere = *view.atmosphere;
    const bool usable = skyline != nullptr;
    const glm::mat4 inverse = glm::inverse(view_projection);
    // The grid and the sun share their vertex stage and its uniforms.
    for (const auto& [program, u] : {std::pair{sun_, sun_uniforms_}, std::pair{sky_, sky_uniforms_}}) {
        glUseProgram(program);
        glUniformMatrix4fv(u.inverse_view_projection, 1, GL_FALSE, glm::value_ptr(inverse));
        glUniform3fv(u.sun_direction, 1, glm::value_ptr(atmosphere.sun_direction));
        glUniform3fv(u.horizon, 1, glm::value_ptr(atmosphere.horizon));
        glUniform3fv(u.zenith, 1, glm::value_ptr(atmosphere.zenith));
        glUniform3fv(u.fog_color, 1, glm::value_ptr(atmosphere.fog));
        glUniform1i(u.columns, columns);
        glUniform1i(u.rows, rows);
        glUniform4f(u.sun_quad, 0, 0, 0, 0);
        glUniform1f(u.clip_shrink, view.clip_shrink);
    }
    // On the far plane, where the clear left the depth: covered blocks are skipped unshaded.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(empty_vao_);
    const bool found = view_projection == found_for_ && skyline == found_with_ && !skyline_new;
    found_for_ = view_projection;
    found_with_ = skyline;
    // Rows of the grid wholly below the horizon show only fog, which the clear has painted.
    int first_row = found ? rows : 0;
    for (; first_row < rows; ++first_row) {
        const float y = float(first_row + 1) / float(rows) * 2.f - 1.f;
        float highest = -1.f;
        for (float x : {-1.f, 0.f, 1.f}) {
            const glm::vec4 far = inverse * glm::vec4(x, y, 1.f, 1.f), near = inverse * glm::vec4(x, y, -1.f, 1.f);
            highest = std::max(highest, glm::normalize(glm::vec3(far) / far.w - glm::vec3(near) / near.w).y);
        }
        if (highest > -0.06f) break;
    }
    // Cells the ground hides wholly are left out: the depth test would refuse them.
    if (!found) drawn_.clear();
    if (first_row < rows) {
        // Directions through the corners of the cells and the middles of their sides, as
        // the skyline's direction and slope, each worked out once for the cells that share it.
        constexpr int across = 2 * columns + 1;
        struct Direction {
            float direction, slope; // as the skyline reckons them
            bool steep; // straight up or down: no direction to speak of
        };
        Direction through[across * (rows + 1)];
        if (usable)
            for (int r = first_row; r <= rows; ++r)
                for (int i = 0; i < across; ++i) {
                    const float x = float(i) / float(columns) - 1.f, y = float(r) / float(rows) * 2.f - 1.f;
                    const glm::vec4 far = inverse * glm::vec4(x, y, 1.f, 1.f), near = inverse * glm::vec4(x, y, -1.f, 1.f);
                    const glm::vec3 d = glm::vec3(far) / far.w - glm::vec3(near) / near.w;
                    const float flat = glm::length(glm::vec2(d.x, d.z));
                    through[r * across + i] = {Skyline::direction(d.x, d.z), d.y / std::max(flat, 1e-30f), flat < 1e-4f * glm::length(d)};
                }
        auto hidden = [&](int r, int c) {
            if (!usable) return false;
            float top = -1e30f, low = 0, high = 0, reference = 0;
            for (int k = 0; k < 6; ++k) {
                const Direction& d = through[(r + k / 3) * across + 2 * c + k % 3];
                if (d.steep) return false;
                // Half a degree of slope to spare, for the sky between the points.
                top = std::max(top, d.slope + 0.01f);
                if (k == 0) reference = d.direction;
                float off = d.direction - reference;
                off -= 4.f * std::round(off / 4.f); // a whole turn
                low = std::min(low, off);
                high = std::max(high, off);
            }
            return skyline->hides_sky(reference + low, reference + high, top);
        };
        for (int r = first_row; r < rows; ++r) {
            bool shows[columns + 1];
            for (int c = 0; c < columns; ++c) shows[c] = !hidden(r, c);
            shows[columns] = false;
            // Each cell's two triangles through the grid's points, in the corner order the
            // sun's quad has too.
            for (int c = 0; c < columns; ++c) {
                if (!shows[c]) continue;
                const auto at = [&](int dx, int dy) { return std::uint32_t((r + dy) * (columns + 1) + c + dx); };
                for (std::uint32_t i : {at(0, 0), at(1, 0), at(1, 1), at(0, 0), at(1, 1), at(0, 1)}) drawn_.push_back(i);
            }
        }
    }
    // One call for the cells in view, so the points they share are shaded once.
    if (!drawn_.empty()) {
        if (drawn_ != held_) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(drawn_.size() * sizeof(std::uint32_t)), drawn_.data());
            held_.assign(drawn_.begin(), drawn_.end());
        }
        glDrawElements(GL_TRIANGLES, GLsizei(drawn_.size()), GL_UNSIGNED_INT, nullptr);
    }
    // The sun's disc, about 0.6 degrees across, where the sun is in view.
    const glm::vec4 sun = view_projection * glm::vec4(view.eye + atmosphere.sun_direction * 1000.f, 1.f);
    // Half size in clip units: the disc's angle over the vertical field of view.
    const float size = 0.0105f * view.projection_scale;
    const glm::vec2 half{size * float(view.height) / float(view.width), size};
    const glm::vec2 at = sun.w > 0 ? glm::vec2(sun) / sun.w : glm::vec2(0.f);
    if (sun.w > 0 && std::abs(at.x) < 1.f + half.x && std::abs(at.y) < 1.f + half.y) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(sun_);
        glUniform4f(sun_uniforms_.sun_quad, at.x, at.y, half.x, half.y);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

} // namespace frontend
