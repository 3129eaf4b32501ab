#pragma once
// One per scene: the scene's screens, and switching between them by name.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "game/core/screen_name.hpp"
#include "game/screens/ui_screen.hpp"

namespace game {

class UIManager : public engine::Component {
public:
    std::vector<engine::Ref<UIScreen>> UI_LIST;
    SCREEN_NAME CurrentScreen = SCREEN_NAME::MAIN_MENU;
    SCREEN_NAME LastScreen = SCREEN_NAME::MAIN_MENU;

    void on_created() override;
    // The start-up rule: level selection on coming back from a won level, else the main menu
    // where the scene has one (the gameplay scene does not).
    void on_first_run() override;

    void Show(SCREEN_NAME sName);
    UIScreen* GetUI(SCREEN_NAME sName) const;
    // The screen as class T; nullptr when no screen has the name; throws std::bad_cast-like
    // std::logic_error when the screen is of another class.
    template <class T>
    T* GetUI(SCREEN_NAME sName) const {
        UIScreen* s = GetUI(sName);
        if (!s) return nullptr;
        T* t = dynamic_cast<T*>(s);
        if (!t)
            throw std::logic_error(std::string("invalid conversion: screen ") + screen_name_text(sName) + " is a " +
                                   std::string(s->type_name()));
        return t;
    }
};

} // namespace game
