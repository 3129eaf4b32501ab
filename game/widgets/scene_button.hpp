#pragma once
// A button's way to another scene by name ("widgets", "menu"): the click sound, the time scale
// back to 1, and the switch at the end of the frame. How the widget-stack scene and the menu
// reach each other.

#include <string>

#include "engine/core/component.hpp"

namespace game {

class SceneButton : public engine::Component {
public:
    std::string sceneName;
    void OnSceneButton();
};

} // namespace game
