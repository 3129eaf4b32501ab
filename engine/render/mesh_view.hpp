#pragma once
// A mesh asset shown inside a rectangle of the canvas, as on a turntable: the window draws it
// lit as the world is, scaled to fill its rectangle, turning about its up axis with real
// time (so a page that freezes the game's time still turns it). Its place in the canvas
// decides what is drawn over it. Headless runs keep it as data and spend nothing on it.

#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"
#include "engine/render/mesh_asset.hpp"

namespace engine {

class MeshView : public Component {
public:
    std::string_view type_name() const override { return "MeshView"; }

    std::shared_ptr<const MeshAsset> mesh; // by resource name in a file
    Color color = Color::white();          // multiplies the mesh's vertex colours
    float turn_speed = 20.f;               // degrees per second about the mesh's up axis
    float start_angle = 0.f;               // degrees it is turned at time 0
    float tilt = 15.f;                     // degrees the view looks down on it

    // How far it has turned at `seconds` of real time, in degrees (0 … 360).
    float angle_at(double seconds) const noexcept;
};

} // namespace engine
