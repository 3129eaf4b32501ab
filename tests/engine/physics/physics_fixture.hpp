/*
 * Builds the objects the physics tests share. Each helper creates a named object in the given
 * world, places it, sets up one collider and returns that component, through which the caller
 * reaches the object to add tags or more components. A ContactLog added to such an object records
 * its contacts in order of arrival.
 */
#pragma once
// Small scenes for the physics tests: terrains from a height function, boxes, capsules.

#include <functional>
#include <string>

#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"

namespace test_support {

// The side length is (samples - 1) * cell: 41 samples at 1 span 40 units, so an origin of -20
// centres the square.
inline engine::TerrainCollider& make_terrain(engine::World& world, int samples, float cell, glm::vec3 origin,
                                             const std::function<float(float x, float z)>& height,
                                             const std::string& name = "Terrain") {
    engine::GameObject& o = world.create_object(name);
    o.transform().set_position(origin);
    std::vector<float> h(std::size_t(samples) * samples);
    // Rows run along z and columns along x, and height is asked in world coordinates.
    for (int r = 0; r < samples; ++r)
        for (int c = 0; c < samples; ++c) h[std::size_t(r) * samples + c] = height(origin.x + c * cell, origin.z + r * cell);
    auto& t = o.add_component<engine::TerrainCollider>();
    t.set_heights(samples, samples, cell, std::move(h));
    return t;
}

inline engine::BoxCollider& make_box(engine::World& world, const std::string& name, glm::vec3 position, glm::vec3 size,
                                     int layer = 0, bool trigger = false) {
    engine::GameObject& o = world.create_object(name);
    o.transform().set_position(position);
    o.set_layer(layer);
    auto& box = o.add_component<engine::BoxCollider>();
    box.size = size;
    box.is_trigger = trigger;
    return box;
}

inline engine::CharacterController& make_walker(engine::World& world, const std::string& name, glm::vec3 feet) {
    engine::GameObject& o = world.create_object(name);
    o.transform().set_position(feet);
    auto& cc = o.add_component<engine::CharacterController>();
    cc.radius = 0.5f;
    cc.height = 2.f;
    cc.center = {0.f, 1.f, 0.f}; // pivot at the feet
    return cc;
}

// Keeps every contact it is told about.
struct ContactLog : engine::Component {
    std::vector<engine::Contact> contacts;
    void on_contact(const engine::Contact& c) override { contacts.push_back(c); }
};

} // namespace test_support
