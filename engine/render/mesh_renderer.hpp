#pragma once
// Draws a primitive (box, sphere, capsule, cylinder, plane) or a mesh asset with a material.
// Headless runs keep it as data; the window draws it. Game code tints a material through its
// "_Color" property, as designers name it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/bounds.hpp"
#include "engine/core/color.hpp"
#include "engine/render/mesh_asset.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

enum class Primitive : std::uint8_t { box, sphere, capsule, cylinder, plane, mesh };

struct Material {
    Color color = Color::white(); // "_Color"
    std::string texture;          // a picture by name; empty for plain colour
    float smoothness = 0.2f;

    // Named colour properties: "_Color" is `color`; others are kept beside it.
    void set_color(std::string_view property, const Color& c);
    Color get_color(std::string_view property) const; // white when never set
    bool has_property(std::string_view property) const;

private:
    std::vector<std::pair<std::string, Color>> extra_;
};

class MeshRenderer : public Renderer {
public:
    std::string_view type_name() const override { return "MeshRenderer"; }

    Primitive primitive = Primitive::box;
    std::shared_ptr<const MeshAsset> mesh; // for Primitive::mesh; by resource name in a file
    // Extents in local units: box sides; sphere, capsule, cylinder: width, height, depth. A
    // mesh asset is authored at its real size, and `size` multiplies it per axis.
    glm::vec3 size{1.f};
    glm::vec3 offset{0.f};    // centre in local units
    Material material;
    bool cast_shadows = true;

    // World-space box around what it draws.
    Bounds bounds() const;
    // The same with the object's local-to-world matrix already at hand.
    Bounds bounds(const glm::mat4& local_to_world) const;

    // Every enabled mesh renderer of every world, in the order enabled (what the window
    // draws, without walking the objects).
    static const std::vector<MeshRenderer*>& enabled();

protected:
    void on_enabled() override;
    void on_disabled() override;
};

} // namespace engine
