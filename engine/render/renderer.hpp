#pragma once
// Marks an object as drawn (a game asks a ray-cast hit's object for one); mesh renderers
// derive from it.

#include "engine/core/component.hpp"

namespace engine {

class Renderer : public Component {
public:
    std::string_view type_name() const override { return "Renderer"; }
    bool visible = true;
};

} // namespace engine
