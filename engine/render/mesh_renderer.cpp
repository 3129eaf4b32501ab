/*
 * Keeps the list of enabled mesh renderers, stores a material's named colours and works out a
 * renderer's box in the world. enabled() hands out the live list that on_enabled and on_disabled
 * change, so a loop over it must not switch renderers on or off.
 */
#include "engine/render/mesh_renderer.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.hpp"

namespace engine {

namespace {
constexpr std::string_view main_color = "_Color";
std::vector<MeshRenderer*>& enabled_renderers() {
    static std::vector<MeshRenderer*> list;
    return list;
}
} // namespace

const std::vector<MeshRenderer*>& MeshRenderer::enabled() { return enabled_renderers(); }

void MeshRenderer::on_enabled() { enabled_renderers().push_back(this); }

void MeshRenderer::on_disabled() {
    auto& list = enabled_renderers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Material::set_color(std::string_view property, const Color& c) {
    if (property == main_color) {
        color = c;
        return;
    }
    for (auto& [name, value] : extra_)
        if (name == property) {
            value = c;
            return;
        }
    extra_.emplace_back(std::string(property), c);
}

Color Material::get_color(std::string_view property) const {
    if (property == main_color) return color;
    for (const auto& [name, value] : extra_)
        if (name == property) return value;
    // A property set to white gives the same answer; has_property tells the two apart.
    return Color::white();
}

bool Material::has_property(std::string_view property) const {
    if (property == main_color) return true;
    for (const auto& [name, value] : extra_)
        if (name == property) return true;
    return false;
}

Bounds MeshRenderer::bounds() const { return bounds(transform().local_to_world()); }

Bounds MeshRenderer::bounds(const glm::mat4& m) const {
    // The shape's own box before `size` scales it: a unit cube, or the mesh asset's box.
    glm::vec3 from(-0.5f), to(0.5f);
    if (primitive == Primitive::mesh && mesh) {
        from = mesh->lo;
        to = mesh->hi;
    }
    // A negative size swaps the two ends on its axis; the min and max over the corners put them in
    // order again.
    from *= size;
    to *= size;
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the end in x, y and z: i = 5 takes to.x, from.y, to.z. All
        // eight are needed, as a rotation can make any corner the outermost.
        const glm::vec3 corner = offset + glm::vec3(i & 1 ? to.x : from.x, i & 2 ? to.y : from.y, i & 4 ? to.z : from.z);
        const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

} // namespace engine
