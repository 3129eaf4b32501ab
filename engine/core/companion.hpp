#pragma once
// Keeps another object switched on while this component is enabled, and off once it stops:
// a level's own ground, sky and trees, shared by the levels that use them, come and go with
// whichever of those levels is being played. The companion is switched on from on_enabled, so
// it is alive before the objects that come after this one in the hierarchy are created.

#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {

class GameObject;

class Companion : public Component {
public:
    std::string_view type_name() const override { return "Companion"; }

    Ref<GameObject> object; // switched with this component; none: nothing happens

protected:
    void on_enabled() override;
    void on_disabled() override;
};

} // namespace engine
