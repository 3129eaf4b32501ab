/*
 * Connects the menu panels' buttons to the shared widget stack. A panel's on_created hooks its
 * click handlers through ButtonListener, on_destroyed unhooks them, and the handlers do nothing
 * but push or pop on the WidgetManager, which owns the showing, hiding and reuse of panels. The
 * mini game reaches the main menu through the manager too, by name, so it depends on the menu
 * still being on the stack.
 */
#include "game/widgets/menu_widgets.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/core/random.hpp"
#include "game/widgets/widget_manager.hpp"

namespace game {

namespace {
WidgetManager& manager() { return WidgetManager::Instance(); }
} // namespace

// --- wMainMenu ----------------------------------------------------------------------------

void wMainMenu::on_created() {
    // Widget::on_created is not run here; GetTweens looks the WidgetTween up on its first call
    // instead.
    setting_.add(m_settingButton, [this] { OnSettingButtonClick(); });
    mini_game_.add(m_miniGameButton, [this] { OnMiniGameButtonClick(); });
}

void wMainMenu::on_destroyed() {
    setting_.remove();
    mini_game_.remove();
    DestroyWidget();
}

// The menu stays visible below the settings (lastActive is true) but takes no clicks until a pop
// shows it again.
void wMainMenu::OnSettingButtonClick() { manager().Push(WidgetName::Setting, false, true, false, false); }
// With lastActive false the menu plays its hide tweens and is switched off, yet it stays on the
// stack, where the mini game can still find it.
void wMainMenu::OnMiniGameButtonClick() { manager().Push(WidgetName::MiniGame, true, false, false, false); }

// The upper bound is exclusive.
int wMainMenu::GetRandomGeneratedNumber() { return world().system<engine::Random>().range(1, 99); }

// --- wSetting -----------------------------------------------------------------------------

void wSetting::on_created() {
    audio_.add(m_audioButton, [this] { OnAudioButtonClick(); });
    game_.add(m_gameButton, [this] { OnGameButtonClick(); });
    save_.add(m_saveButton, [this] { OnSaveButtonClick(); });
    close_.add(m_closeButton, [this] { OnCloseButtonClick(); });
}

void wSetting::on_destroyed() {
    audio_.remove();
    game_.remove();
    save_.remove();
    close_.remove();
    DestroyWidget();
}

void wSetting::OnAudioButtonClick() { manager().Push(WidgetName::AudioSetting, false, true, false, false); }
void wSetting::OnGameButtonClick() { manager().Push(WidgetName::GameSetting, false, true, false, false); }
void wSetting::OnSaveButtonClick() { manager().Push(WidgetName::SaveSetting, false, true, false, false); }
// Pops whatever is on top; false brings the panel below back without its show tweens.
void wSetting::OnCloseButtonClick() { manager().Pop(false); }

// --- the sub-panels -----------------------------------------------------------------------

void wAudioSettings::on_created() { close_.add(m_closeButton, [this] { OnCloseButtonClick(); }); }
void wAudioSettings::on_destroyed() {
    close_.remove();
    DestroyWidget();
}
// Popping by name takes the topmost AudioSetting, even if another panel lies above it.
void wAudioSettings::OnCloseButtonClick() { manager().Pop(WidgetName::AudioSetting, false); }

void wGameSettings::on_created() {
    Widget::on_created();
    close_.add(m_closeButton, [this] { OnCloseButtonClick(); });
}
void wGameSettings::on_destroyed() {
    close_.remove();
    DestroyWidget();
}
// By its own Id: it closes under whatever name it was pushed.
void wGameSettings::OnCloseButtonClick() { manager().Pop(Id(), false); }

void wSaveChanges::on_created() {
    no_.add(m_noButton, [this] { OnNoButtonClick(); });
    yes_.add(m_yesButton, [this] { OnYesButtonClick(); });
}
void wSaveChanges::on_destroyed() {
    no_.remove();
    yes_.remove();
    DestroyWidget();
}
void wSaveChanges::OnYesButtonClick() { manager().Pop(WidgetName::SaveSetting, false); }
void wSaveChanges::OnNoButtonClick() { manager().Pop(WidgetName::SaveSetting, false); }

// --- wMiniGame ----------------------------------------------------------------------------

void wMiniGame::on_created() {
    Widget::on_created();
    close_.add(m_closeButton, [this] { OnCloseButtonClick(); });
}
void wMiniGame::on_destroyed() {
    close_.remove();
    DestroyWidget();
}
// The push hid the main menu with a tween, so true brings it back with one.
void wMiniGame::OnCloseButtonClick() { manager().Pop(true); }

void wMiniGame::UpdateWidget() { engine::log::info("Mini Game UpdateWidget Get Called From Widget Manager"); }

void wMiniGame::on_frame() {
    if (!engine::input().key_down(engine::Key::space)) return;
    WidgetManager& m = manager();
    // GetWidget also finds a hidden menu. With no menu on the stack the cast yields null and the
    // text keeps its old number.
    if (auto* menu = dynamic_cast<wMainMenu*>(m.GetWidget(WidgetName::MainMenu)); menu && m_text)
        m_text->set_text("Your Lucky # " + std::to_string(menu->GetRandomGeneratedNumber()));
    // Goes through the manager, so UpdateWidget runs only while a MiniGame is on the stack.
    m.UpdateWidget(WidgetName::MiniGame);
}

// --- wPopUp -------------------------------------------------------------------------------

void wPopUp::on_created() {
    Widget::on_created();
    close_.add(m_closeButton, [this] { OnCloseButtonClick(); });
}
void wPopUp::on_destroyed() { Reset(); }
// After this the close button does nothing for this pop-up. Calling it twice is harmless, because
// remove zeroes the listener id.
void wPopUp::Reset() { close_.remove(); }
void wPopUp::OnCloseButtonClick() { manager().Pop(false); }

// --- LoadMainMenuWidget -------------------------------------------------------------------

void LoadMainMenuWidget::on_first_run() { WidgetManager::Instance().Push(WidgetName::MainMenu, true, false, false, false); }

} // namespace game
