#pragma once
// A push button: its click event runs when a touch goes down and comes up over it while it
// is interactable.

#include "engine/content/event.hpp"
#include "engine/ui/selectable.hpp"

namespace engine {

class Button : public Selectable {
public:
    std::string_view type_name() const override { return "Button"; }
    void on_pointer_click() override { on_click.invoke(); }

    // Scene-file field: bindings, plus listeners added by code.
    Event<> on_click;
};

} // namespace engine
