#pragma once
// An on/off switch: a click flips it, and every change runs its value-changed event with the
// new value. Its graphic (a check mark) shows only while it is on.

#include "engine/content/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"

namespace engine {

class Toggle : public Selectable {
public:
    std::string_view type_name() const override { return "Toggle"; }

    bool is_on() const noexcept { return is_on_; }
    // Runs the event when the value changes.
    void set_is_on(bool on);
    void set_is_on_without_notify(bool on);

    void on_created() override {
        Selectable::on_created();
        show_graphic();
    }
    void on_pointer_click() override { set_is_on(!is_on_); }

    // Scene-file fields.
    bool is_on_ = true;
    Ref<Image> graphic;
    Event<bool> on_value_changed;

private:
    void show_graphic();
};

} // namespace engine
