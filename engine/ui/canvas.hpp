#pragma once
// Marks the root of a user-interface tree: the renderer draws what is under a canvas, in
// hierarchy order (later on top), and touches hit-test in the same order.

#include "engine/core/component.hpp"

namespace engine {

class Canvas : public Component {
public:
    std::string_view type_name() const override { return "Canvas"; }
};

} // namespace engine
