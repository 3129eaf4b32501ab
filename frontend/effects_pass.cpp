/*
 * Turns bullet paths and short-lived effects into triangles on the CPU each frame and draws them
 * blended, depth tested but without writing depth. follow_bullets keeps the paths in traces_, and
 * both draw_traces (slow motion) and draw_tracers (full speed) read them, so it has to run first.
 * Ribbons of slow motion go through the shared scene program, which must already be in use.
 * Tracers and effects share vertices_, which draw clears, fills, uploads once and draws with the
 * pass's own program before binding the scene program again. Both vertex buffers keep the size
 * they are given at construction, so what is collected must stay within it.
 */
#include "frontend/effects_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/effect.hpp"
#include "engine/render/markers.hpp"
#include "frontend/render_passes.hpp"
#include "frontend/shaders.hpp"

namespace frontend {

using namespace passes;

namespace {

constexpr float tau = 6.2831853f;

// A number in [0, 1) that stays the same for one effect from frame to frame, so its droplets
// and lobes keep their places. Drawn from the effect's object slot, not its address, so a
// run draws the same shapes each time it is played.
float steady_random(const engine::Effect* e, int salt) {
    // The generation is part of the key, so an effect that reuses a slot under a new generation
    // gets shapes of its own.
    const std::uint64_t key = std::uint64_t(e->slot()) << 32 | e->generation();
    std::uint64_t x = key * 0x9E3779B97F4A7C15ull + std::uint64_t(salt) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    // The top 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24 and 1 is not
    // reached by rounding.
    return float(x >> 40) / float(1ull << 24);
}

// Two unit vectors across `normal`.
void across(const glm::vec3& normal, glm::vec3& a, glm::vec3& b) {
    // A hint nearly parallel to the normal would give a cross product near zero, which cannot be
    // normalised, so steep normals use the x axis. For normal (0, 1, 0), a becomes (0, 0, 1) and b
    // (1, 0, 0). b needs no normalising as long as the normal is a unit vector, since a is one and
    // square to it.
    const glm::vec3 hint = std::abs(normal.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    a = glm::normalize(glm::cross(hint, normal));
    b = glm::cross(normal, a);
}

} // namespace

// Needs a current GL context. The scene program is kept by reference, so it must outlive this
// pass.
EffectsPass::EffectsPass(const SceneProgram& program)
    : scene_(program), program_(make_program(effect_vertex_shader, effect_fragment_shader)) {
    view_projection_ = glGetUniformLocation(program_, "u_view_projection");
    eye_ = glGetUniformLocation(program_, "u_eye");
    fog_color_ = glGetUniformLocation(program_, "u_fog_color");
    fog_density_ = glGetUniformLocation(program_, "u_fog_density");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Storage is allocated once without data; later uploads replace only its beginning, so they
    // may not run past max_effect_vertices.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(max_effect_vertices * sizeof(EffectVertex)), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    vertices_.reserve(max_effect_vertices);
    glGenVertexArrays(1, &trace_vao_);
    glGenBuffers(1, &trace_vbo_);
    glBindVertexArray(trace_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, trace_vbo_);
    // Room for the worst case: a full trace gives 64 pieces (63 between its points and one to the
    // head) of 6 vertices, so 8 traces need 3072. This is why draw_traces has no check for room;
    // change its pieces and this size together.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(max_traces * trace_points * 6 * sizeof(MeshVertex)), nullptr, GL_STREAM_DRAW);
    point_at_mesh_vertices();
    glBindVertexArray(0);
    trace_vertices_.reserve(std::size_t(max_traces) * trace_points * 6);
}

// The GL context must still be current here. Copying is deleted, so each GL name has one owner and
// is deleted once.
EffectsPass::~EffectsPass() {
    glDeleteVertexArrays(1, &trace_vao_);
    glDeleteBuffers(1, &trace_vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteProgram(program_);
}

// Leaves the trace vertex array bound for the caller's draw. It overwrites the first three
// vertices of the buffer, which draw_traces uploads afresh before it draws.
void EffectsPass::bind_speck() const {
    MeshVertex speck[3];
    for (int i = 0; i < 3; ++i) speck[i] = {glm::vec3(warm_up_corner[i], 0.5f), {0, 1, 0}, {1, 1, 1}};
    glBindVertexArray(trace_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, trace_vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof speck, speck);
}

// Draws one small triangle with the effect program, blending and depth state, so the driver can do
// its first-use work before an effect appears. The identity matrix makes the positions clip
// coordinates. It leaves program_ in use and vao_ bound, so the caller must bind its own program
// before setting uniforms on it.
void EffectsPass::warm_up() const {
    // Blended over the world, depth tested, not written.
    const glm::mat4 identity(1.f);
    EffectVertex speck[3];
    for (int i = 0; i < 3; ++i) speck[i] = {glm::vec3(warm_up_corner[i], 0.5f), {1, 1, 1, 0.5f}};
    glUseProgram(program_);
    glUniformMatrix4fv(view_projection_, 1, GL_FALSE, &identity[0][0]);
    glUniform1f(fog_density_, 0.f);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof speck, speck);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void EffectsPass::add_disc(const glm::vec3& centre, const glm::vec3& a, const glm::vec3& b, const glm::vec4& inner,
                        const glm::vec4& outer, int segments) {
    // A disc goes in whole or not at all. A puff takes 3 discs of 30 vertices, so 728 puffs fill
    // 65520 of the 65536 places and no further disc fits.
    if (vertices_.size() + std::size_t(segments) * 3 > std::size_t(max_effect_vertices)) return;
    for (int i = 0; i < segments; ++i) {
        const float a0 = tau * float(i) / float(segments), a1 = tau * float(i + 1) / float(segments);
        vertices_.push_back({centre, inner});
        vertices_.push_back({centre + a * std::cos(a0) + b * std::sin(a0), outer});
        vertices_.push_back({centre + a * std::cos(a1) + b * std::sin(a1), outer});
    }
}

// Tracers are added first, so they have first claim on the buffer and the effects blend over them.
// Effects follow in the order of the live list, not sorted by distance.
void EffectsPass::draw(engine::World& world, const FrameView& view) {
    vertices_.clear();
    draw_tracers(world, view);
    for (const engine::Effect* e : engine::Effect::live()) {
        if (!in_world(*e, world) || e->over()) continue;
        const engine::Transform& t = e->transform();
        // Through the scope the rifle is out of sight, and its flash lights the scope instead.
        if (view.view_transform && t.is_child_of(*view.view_transform)) continue;
        const glm::vec3 at = t.position();
        // Half the side of the box tested against the view, kept generous because the shapes
        // spread beyond the effect's position. A size of 0.3 counts as 0.5 and gives a reach of 1.
        const float reach = std::max(e->size, 0.5f) * 2.f;
        if (!box_in_view(view.view_projection, at - reach, at + reach)) continue;
        const float p = e->progress();
        const glm::vec4 c = e->color.vec();
        const glm::vec3 normal = t.forward();
        switch (e->kind) {
        case engine::EffectKind::puff: {
            // A few soft lobes that swell, rise a little and thin out.
            const float grow = 0.35f + 0.65f * std::sqrt(p);
            // Opacity falls faster than linearly: halfway through, it is 0.5 × 0.75 = 0.375 of the
            // start.
            const float fade = (1.f - p) * (1.f - 0.5f * p);
            const float radius = std::max(0.5f * e->size * grow, view.at_least_pixels(at, 8.f));
            for (int lobe = 0; lobe < 3; ++lobe) {
                // Each use of steady_random within one effect has its own range of salts (here
                // 0-2, 7-9 and 13-15), so position and size do not move together. Keep the ranges
                // apart when adding lobes.
                const float ox = steady_random(e, lobe) - 0.5f, oy = steady_random(e, lobe + 7);
                const glm::vec3 centre = at + normal * (radius * 0.3f) + view.right * (ox * radius) +
                                         view.up * (radius * (0.2f + 0.5f * oy) + 0.3f * e->size * p);
                const float r = radius * (0.6f + 0.4f * steady_random(e, lobe + 13));
                // The rim has no opacity, so each lobe fades out softly from its middle.
                add_disc(centre, view.right * r, view.up * r, {glm::vec3(c), c.a * fade}, {glm::vec3(c), 0.f}, 10);
            }
            break;
        }
        case engine::EffectKind::mark:
        case engine::EffectKind::wound: {
            // Flat on the surface, a little towards the eye so the surface does not hide it;
            // it fades over the last fifth of its life.
            glm::vec3 a, b;
            across(normal, a, b);
            // The lift below grows with this radius up to a cap: 0.05 gives 0.015, and from 0.125
            // on it stays at 0.03.
            const float radius = std::max(0.5f * e->size, view.at_least_pixels(at, 1.5f));
            const glm::vec3 towards_eye = glm::normalize(view.eye - at);
            const glm::vec3 centre = at + towards_eye * std::min(0.03f, 0.2f * radius + 0.005f);
            const float fade = std::min(1.f, (1.f - p) * 5.f);
            add_disc(centre, a * radius, b * radius, {glm::vec3(c), c.a * fade}, {glm::vec3(c) * 1.3f, c.a * fade * 0.5f}, 10);
            break;
        }
        case engine::EffectKind::spray: {
            // Droplets thrown out of the wound, back towards the shot and up, then falling.
            const float seconds = float(e->age());
            // No droplet is stored between frames: each position is worked out anew from the
            // effect's age and its steady random numbers, so the paths stay smooth at any frame
            // rate.
            const float fade = 1.f - p;
            const float drop = std::max(0.06f * e->size, view.at_least_pixels(at, 1.5f));
            for (int i = 0; i < 9; ++i) {
                const float angle = tau * steady_random(e, i), out = 0.5f + steady_random(e, i + 20);
                glm::vec3 a, b;
                across(normal, a, b);
                const glm::vec3 dir = glm::normalize(-0.6f * normal + (a * std::cos(angle) + b * std::sin(angle)) * out +
                                                     glm::vec3(0, 0.4f, 0));
                const float speed = 2.5f * e->size * (0.6f + steady_random(e, i + 40));
                // Start speed times time, less half of gravity times time squared. With size 1 the
                // speeds lie between 1.5 and 4, and after half a second a droplet has fallen 1.225
                // below its straight path.
                const glm::vec3 where = at + dir * speed * seconds - glm::vec3(0, 4.9f * seconds * seconds, 0);
                // The droplet shrinks from 0.12 to 0.06 of the size, which is the fixed part of
                // `drop`, so in effect only the pixel minimum can hold it larger.
                const float r = std::max(drop, e->size * 0.12f * (1.f - 0.5f * p));
                add_disc(where, view.right * r, view.up * r, {glm::vec3(c), c.a * fade}, {glm::vec3(c), c.a * fade * 0.3f}, 6);
            }
            break;
        }
        case engine::EffectKind::flash: {
            // A star of light at the muzzle.
            const float radius = 0.5f * e->size;
            // One round disc and one wide, flat one make the star: at size 0.4 the radii are 0.2,
            // then 0.36 by 0.07. Progress is not used, so the flash does not fade here.
            add_disc(at, view.right * radius, view.up * radius, c, {glm::vec3(c), 0.f}, 12);
            add_disc(at, view.right * radius * 1.8f, view.up * radius * 0.35f, c, {glm::vec3(c), 0.f}, 8);
            break;
        }
        }
        ++view.report->effects;
    }
    // No GL state has been touched yet, so leaving here keeps the caller's program in use.
    if (vertices_.empty()) return;
    glUseProgram(program_);
    glUniformMatrix4fv(view_projection_, 1, GL_FALSE, glm::value_ptr(view.clip_view_projection));
    glUniform3fv(eye_, 1, glm::value_ptr(view.eye));
    glUniform3fv(fog_color_, 1, glm::value_ptr(view.atmosphere->fog));
    glUniform1f(fog_density_, view.atmosphere->fog_density);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Discs and streaks may show either side to the eye, so culling would drop some of them. The
    // lines after the draw put back culling, depth writing and no blending, the state this pass
    // takes for granted around it.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(EffectVertex)), vertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    scene_.use();
}

// Only adds to vertices_; draw uploads and draws it. Its time scale test is the opposite of the
// one in draw_traces, so a path is not drawn both ways in one frame.
void EffectsPass::draw_tracers(engine::World& world, const FrameView& view) {
    // In slow motion the traces show the path; at full speed, seen from the rifle, a shot is a
    // bright streak along its last few metres, as wide on screen whatever its range.
    if (world.time().time_scale() <= 0.5 || view.report->other_camera) return;
    for (const Trace& tr : traces_) {
        if (tr.count < 2) continue;
        // The last 8 points give up to 7 pieces: with 20 points, first is 12 and i runs from 13 to
        // 19.
        const int first = std::max(0, tr.count - 8);
        bool drawn = false;
        for (int i = first + 1; i < tr.count; ++i) {
            const glm::vec3 a = tr.points[i - 1], b = tr.points[i];
            // Not right at the eye, where it would fill the view.
            if (glm::distance(a, view.eye) < 4.f) continue;
            glm::vec3 side = glm::cross(b - a, view.eye - b);
            // A piece that points straight at the eye has no sideways direction, and normalising a
            // near-zero vector would give invalid positions.
            if (glm::dot(side, side) < 1e-10f) continue;
            side = glm::normalize(side);
            const float wa = view.at_least_pixels(a, 1.5f), wb = view.at_least_pixels(b, 2.2f);
            // Opacity rises from 0 at the old end, and each piece starts at the value where the
            // previous one ended. With 8 points the newest end gets 7/8 of 0.9.
            const float ka = float(i - 1 - first) / float(tr.count - first), kb = float(i - first) / float(tr.count - first);
            const glm::vec4 ca{1.f, 0.85f, 0.5f, 0.9f * ka}, cb{1.f, 0.9f, 0.6f, 0.9f * kb};
            if (vertices_.size() + 6 > std::size_t(max_effect_vertices)) return;
            vertices_.insert(vertices_.end(), {EffectVertex{a - side * wa, ca}, EffectVertex{b - side * wb, cb},
                                                             EffectVertex{b + side * wb, cb}, EffectVertex{a - side * wa, ca},
                                                             EffectVertex{b + side * wb, cb}, EffectVertex{a + side * wa, ca}});
            drawn = true;
        }
        if (drawn) ++view.report->tracers;
    }
}

// Marks the traces whose bullets are still there, then frees the rest. Bullets are recognised by
// address alone and the stored pointer is not followed, so run this every frame: a skipped one
// could let a new object at an old address continue another bullet's path.
void EffectsPass::follow_bullets(engine::World& world) {
    for (Trace& t : traces_) t.seen = false;
    for (engine::BulletMarker* r : engine::BulletMarker::enabled()) {
        if (!in_world(*r, world)) continue;
        const engine::GameObject* bullet = &r->game_object();
        Trace* trace = nullptr;
        for (Trace& t : traces_)
            if (t.bullet == bullet) trace = &t;
        // A new bullet takes the first free trace. When all 8 are taken it goes without one and is
        // tried again on the next call.
        if (!trace)
            for (Trace& t : traces_)
                if (!t.bullet) {
                    trace = &t;
                    trace->bullet = bullet;
                    trace->count = 0;
                    break;
                }
        if (!trace) continue;
        trace->seen = true;
        const glm::vec3 at = r->transform().position();
        // Updated before the distance test below, so the ribbon reaches the bullet even when no
        // point is added.
        trace->head = at;
        // A point every half metre; the oldest goes when the trace is full.
        if (trace->count > 0 && glm::length(at - trace->points[trace->count - 1]) < 0.5f) continue;
        // Drops the oldest point by moving the other 63 down one place, which leaves the last
        // place for the new one. A forward copy is right here because the destination lies before
        // the source.
        if (trace->count == trace_points) {
            std::copy(trace->points + 1, trace->points + trace_points, trace->points);
            --trace->count;
        }
        trace->points[trace->count++] = at;
    }
    for (Trace& t : traces_)
        if (!t.seen) t = Trace{};
}

void EffectsPass::draw_traces(engine::World& world, const FrameView& view) {
    // Only slow motion gives the eye time to follow a bullet.
    if (world.time().time_scale() > 0.5) return;
    trace_vertices_.clear();
    // Disturbed air: a faint, cool ribbon, narrower than the bullet, reaching up to it.
    const glm::vec3 white{0.86f, 0.91f, 1.f}, up{0, 1, 0};
    for (const Trace& t : traces_) {
        if (t.count < 2) continue;
        ++view.report->traces;
        // Runs one past the last kept point to add the piece up to the head: with 3 points the
        // pieces are 0-1, 1-2 and 2-head.
        for (int i = 1; i <= t.count; ++i) {
            const glm::vec3 a = t.points[i - 1], b = i < t.count ? t.points[i] : t.head;
            // A ribbon turned towards the eye, thinner towards its old end.
            glm::vec3 side = glm::cross(b - a, view.eye - b);
            // This also skips the last piece when the head was itself just stored as a point and
            // the piece has no length.
            if (glm::dot(side, side) < 1e-10f) continue;
            // Half widths, matched where pieces meet: with 3 points they run 1/4, 2/4, 3/4 and
            // then the full 0.009 at the head.
            const float wa = 0.009f * float(i) / float(t.count + 1), wb = 0.009f * float(i + 1) / float(t.count + 1);
            side = glm::normalize(side);
            const MeshVertex a0{a - side * wa, up, white}, a1{a + side * wa, up, white}, b0{b - side * wb, up, white},
                b1{b + side * wb, up, white};
            trace_vertices_.insert(trace_vertices_.end(), {a0, b0, b1, a0, b1, a1});
        }
    }
    if (trace_vertices_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, trace_vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(trace_vertices_.size() * sizeof(MeshVertex)), trace_vertices_.data());
    // The points are already in world space, so the model matrix is the identity.
    scene_.set_model(glm::mat4(1.f));
    scene_.set_color({1, 1, 1, 0.3f});
    scene_.set_emission(1.f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(trace_vao_);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(trace_vertices_.size()));
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The scene program is shared, so its emission is set back to zero. Model and colour keep the
    // ribbon's values, and whatever draws next with it must set its own.
    scene_.set_emission(0.f);
}

} // namespace frontend
