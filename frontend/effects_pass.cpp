#include "frontend/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/effect.hpp"
#include "frontend/render_passes.hpp"

namespace frontend {

using namespace passes;

namespace {

constexpr float tau = 6.2831853f;

// A number in [0, 1) that stays the same for one effect from frame to frame, so its droplets
// and lobes keep their places. Drawn from the effect's object slot, not its address, so a
// run draws the same shapes each time it is played.
float steady_random(const engine::Effect* e, int salt) {
    const std::uint64_t key = std::uint64_t(e->slot()) << 32 | e->generation();
    std::uint64_t x = key * 0x9E3779B97F4A7C15ull + std::uint64_t(salt) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    return float(x >> 40) / float(1ull << 24);
}

// Two unit vectors across `normal`.
void across(const glm::vec3& normal, glm::vec3& a, glm::vec3& b) {
    const glm::vec3 hint = std::abs(normal.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    a = glm::normalize(glm::cross(hint, normal));
    b = glm::cross(normal, a);
}

} // namespace

float Renderer::at_least_pixels(const glm::vec3& where, float pixels) const {
    const float per_metre = projection_scale_ * 0.5f * float(view_height_) / std::max(glm::distance(where, eye_), 0.05f);
    return pixels / per_metre;
}

void Renderer::add_disc(const glm::vec3& centre, const glm::vec3& a, const glm::vec3& b, const glm::vec4& inner,
                        const glm::vec4& outer, int segments) {
    if (effect_vertices_.size() + std::size_t(segments) * 3 > std::size_t(max_effect_vertices)) return;
    for (int i = 0; i < segments; ++i) {
        const float a0 = tau * float(i) / float(segments), a1 = tau * float(i + 1) / float(segments);
        effect_vertices_.push_back({centre, inner});
        effect_vertices_.push_back({centre + a * std::cos(a0) + b * std::sin(a0), outer});
        effect_vertices_.push_back({centre + a * std::cos(a1) + b * std::sin(a1), outer});
    }
}

void Renderer::draw_effects(engine::World& world) {
    effect_vertices_.clear();
    draw_tracers(world);
    for (const engine::Effect* e : engine::Effect::live()) {
        if (!in_world(*e, world) || e->over()) continue;
        const engine::Transform& t = e->transform();
        // Through the scope the rifle is out of sight, and its flash lights the scope instead.
        if (view_transform_ && t.is_child_of(*view_transform_)) continue;
        const glm::vec3 at = t.position();
        const float reach = std::max(e->size, 0.5f) * 2.f;
        if (!box_in_view(view_projection_, at - reach, at + reach)) continue;
        const float p = e->progress();
        const glm::vec4 c = e->color.vec();
        const glm::vec3 normal = t.forward();
        switch (e->kind) {
        case engine::EffectKind::puff: {
            // A few soft lobes that swell, rise a little and thin out.
            const float grow = 0.35f + 0.65f * std::sqrt(p);
            const float fade = (1.f - p) * (1.f - 0.5f * p);
            const float radius = std::max(0.5f * e->size * grow, at_least_pixels(at, 8.f));
            for (int lobe = 0; lobe < 3; ++lobe) {
                const float ox = steady_random(e, lobe) - 0.5f, oy = steady_random(e, lobe + 7);
                const glm::vec3 centre = at + normal * (radius * 0.3f) + view_right_ * (ox * radius) +
                                         view_up_ * (radius * (0.2f + 0.5f * oy) + 0.3f * e->size * p);
                const float r = radius * (0.6f + 0.4f * steady_random(e, lobe + 13));
                add_disc(centre, view_right_ * r, view_up_ * r, {glm::vec3(c), c.a * fade}, {glm::vec3(c), 0.f}, 10);
            }
            break;
        }
        case engine::EffectKind::mark:
        case engine::EffectKind::wound: {
            // Flat on the surface, a little towards the eye so the surface does not hide it;
            // it fades over the last fifth of its life.
            glm::vec3 a, b;
            across(normal, a, b);
            const float radius = std::max(0.5f * e->size, at_least_pixels(at, 1.5f));
            const glm::vec3 towards_eye = glm::normalize(eye_ - at);
            const glm::vec3 centre = at + towards_eye * std::min(0.03f, 0.2f * radius + 0.005f);
            const float fade = std::min(1.f, (1.f - p) * 5.f);
            add_disc(centre, a * radius, b * radius, {glm::vec3(c), c.a * fade}, {glm::vec3(c) * 1.3f, c.a * fade * 0.5f}, 10);
            break;
        }
        case engine::EffectKind::spray: {
            // Droplets thrown out of the wound, back towards the shot and up, then falling.
            const float seconds = float(e->age());
            const float fade = 1.f - p;
            const float drop = std::max(0.06f * e->size, at_least_pixels(at, 1.5f));
            for (int i = 0; i < 9; ++i) {
                const float angle = tau * steady_random(e, i), out = 0.5f + steady_random(e, i + 20);
                glm::vec3 a, b;
                across(normal, a, b);
                const glm::vec3 dir = glm::normalize(-0.6f * normal + (a * std::cos(angle) + b * std::sin(angle)) * out +
                                                     glm::vec3(0, 0.4f, 0));
                const float speed = 2.5f * e->size * (0.6f + steady_random(e, i + 40));
                const glm::vec3 where = at + dir * speed * seconds - glm::vec3(0, 4.9f * seconds * seconds, 0);
                const float r = std::max(drop, e->size * 0.12f * (1.f - 0.5f * p));
                add_disc(where, view_right_ * r, view_up_ * r, {glm::vec3(c), c.a * fade}, {glm::vec3(c), c.a * fade * 0.3f}, 6);
            }
            break;
        }
        case engine::EffectKind::flash: {
            // A star of light at the muzzle.
            const float radius = 0.5f * e->size;
            add_disc(at, view_right_ * radius, view_up_ * radius, c, {glm::vec3(c), 0.f}, 12);
            add_disc(at, view_right_ * radius * 1.8f, view_up_ * radius * 0.35f, c, {glm::vec3(c), 0.f}, 8);
            break;
        }
        }
        ++report_.effects;
    }
    if (effect_vertices_.empty()) return;
    glUseProgram(effect_program_);
    glUniformMatrix4fv(effect_view_projection_, 1, GL_FALSE, glm::value_ptr(view_projection_));
    glUniform3fv(effect_eye_, 1, glm::value_ptr(eye_));
    glUniform3fv(effect_fog_color_, 1, glm::value_ptr(atmosphere.fog));
    glUniform1f(effect_fog_density_, atmosphere.fog_density);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(effect_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, effect_vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(effect_vertices_.size() * sizeof(EffectVertex)), effect_vertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(effect_vertices_.size()));
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(scene_program_);
}

void Renderer::draw_tracers(engine::World& world) {
    // In slow motion the traces show the path; at full speed, seen from the rifle, a shot is a
    // bright streak along its last few metres, as wide on screen whatever its range.
    if (world.time().time_scale() <= 0.5 || report_.other_camera) return;
    for (const Trace& tr : traces_) {
        if (tr.count < 2) continue;
        const int first = std::max(0, tr.count - 8);
        bool drawn = false;
        for (int i = first + 1; i < tr.count; ++i) {
            const glm::vec3 a = tr.points[i - 1], b = tr.points[i];
            // Not right at the eye, where it would fill the view.
            if (glm::distance(a, eye_) < 4.f) continue;
            glm::vec3 side = glm::cross(b - a, eye_ - b);
            if (glm::dot(side, side) < 1e-10f) continue;
            side = glm::normalize(side);
            const float wa = at_least_pixels(a, 1.5f), wb = at_least_pixels(b, 2.2f);
            const float ka = float(i - 1 - first) / float(tr.count - first), kb = float(i - first) / float(tr.count - first);
            const glm::vec4 ca{1.f, 0.85f, 0.5f, 0.9f * ka}, cb{1.f, 0.9f, 0.6f, 0.9f * kb};
            if (effect_vertices_.size() + 6 > std::size_t(max_effect_vertices)) return;
            effect_vertices_.insert(effect_vertices_.end(), {EffectVertex{a - side * wa, ca}, EffectVertex{b - side * wb, cb},
                                                             EffectVertex{b + side * wb, cb}, EffectVertex{a - side * wa, ca},
                                                             EffectVertex{b + side * wb, cb}, EffectVertex{a + side * wa, ca}});
            drawn = true;
        }
        if (drawn) ++report_.tracers;
    }
}

void Renderer::draw_scope_flash(engine::World& world, int width, int height) {
    // The shot's flash seen through the scope: a warm glow rising from the bottom of the lens.
    if (!view_transform_) return;
    for (const engine::Effect* e : engine::Effect::live()) {
        if (e->kind != engine::EffectKind::flash || !in_world(*e, world) || e->over()) continue;
        if (!e->transform().is_child_of(*view_transform_)) continue;
        const glm::vec4 c = e->color.vec();
        const float r = scope_radius(width, height);
        const glm::vec2 centre{float(width) * 0.5f, float(height) * 0.5f - 0.75f * r};
        constexpr int segments = 32;
        const glm::vec2 uv{0.5f, 0.5f};
        const glm::vec4 inner{glm::vec3(c), 0.75f * c.a}, outer{glm::vec3(c), 0.f};
        for (int i = 0; i < segments; ++i) {
            const float a0 = tau * float(i) / segments, a1 = tau * float(i + 1) / segments;
            batch_.insert(batch_.end(), {Vertex{centre, uv, inner},
                                         Vertex{centre + glm::vec2(std::cos(a0), std::sin(a0)) * r * 1.1f, uv, outer},
                                         Vertex{centre + glm::vec2(std::cos(a1), std::sin(a1)) * r * 1.1f, uv, outer}});
        }
        report_.scope_flash = true;
        ++report_.effects;
        return;
    }
}

} // namespace frontend
