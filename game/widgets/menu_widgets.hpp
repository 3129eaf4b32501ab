#pragma once
// The pop-up menus on the widget stack: a main menu that opens the settings and a mini game,
// a settings widget with three sub-panels, the mini game's lucky number and a plain pop-up.
// They store nothing; they show navigation through the stack. LoadMainMenuWidget pushes the
// main menu when its scene starts.

#include "engine/content/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/widgets/widget.hpp"

namespace game {

// A click listener on a button that the widget removes again when it goes.
struct ButtonListener {
    engine::Ref<engine::Button> button;
    engine::EventBase::ListenerId id = 0;
    template <class F>
    void add(const engine::Ref<engine::Button>& b, F f) {
        button = b;
        if (engine::Button* p = b.get()) id = p->on_click.add_listener(std::move(f));
    }
    void remove() {
        if (engine::Button* p = button.get(); p && id) p->on_click.remove_listener(id);
        id = 0;
    }
};

class wMainMenu : public Widget {
public:
    engine::Ref<engine::Button> m_settingButton;
    engine::Ref<engine::Button> m_miniGameButton;

    void OnSettingButtonClick();
    void OnMiniGameButtonClick();
    // 1 to 98.
    int GetRandomGeneratedNumber();

    void on_created() override;
    void on_destroyed() override;

private:
    ButtonListener setting_, mini_game_;
};

class wSetting : public Widget {
public:
    engine::Ref<engine::Button> m_audioButton;
    engine::Ref<engine::Button> m_gameButton;
    engine::Ref<engine::Button> m_saveButton;
    engine::Ref<engine::Button> m_closeButton;

    void OnAudioButtonClick();
    void OnGameButtonClick();
    void OnSaveButtonClick();
    void OnCloseButtonClick();

    void on_created() override;
    void on_destroyed() override;

private:
    ButtonListener audio_, game_, save_, close_;
};

class wAudioSettings : public Widget {
public:
    engine::Ref<engine::Button> m_closeButton;
    void OnCloseButtonClick();
    void on_created() override;
    void on_destroyed() override;

private:
    ButtonListener close_;
};

class wGameSettings : public Widget {
public:
    engine::Ref<engine::Button> m_closeButton;
    void OnCloseButtonClick();
    void on_created() override;
    void on_destroyed() override;

private:
    ButtonListener close_;
};

class wSaveChanges : public Widget {
public:
    engine::Ref<engine::Button> m_yesButton;
    engine::Ref<engine::Button> m_noButton;
    // Both just close the panel; nothing is saved.
    void OnYesButtonClick();
    void OnNoButtonClick();
    void on_created() override;
    void on_destroyed() override;

private:
    ButtonListener yes_, no_;
};

class wMiniGame : public Widget {
public:
    engine::Ref<engine::Button> m_closeButton;
    engine::Ref<engine::Text> m_text;
    void OnCloseButtonClick();
    void UpdateWidget() override;
    void on_created() override;
    void on_frame() override;
    void on_destroyed() override;

private:
    ButtonListener close_;
};

class wPopUp : public Widget {
public:
    engine::Ref<engine::Button> m_closeButton;
    void OnCloseButtonClick();
    void UpdateWidget() override {}
    void Reset();
    void on_created() override;
    void on_destroyed() override;

private:
    ButtonListener close_;
};

class LoadMainMenuWidget : public engine::Component {
public:
    void on_first_run() override;
};

} // namespace game
