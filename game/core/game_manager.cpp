#include "game/core/game_manager.hpp"

namespace game {

void GameManager::PlayButtonSound() {
    if (!isSound) return; // the settings' sound switch silences the effects
    if (auto* s = buttonSound.get()) s->play();
}

void play_button_sound() { GameManager::Instance().PlayButtonSound(); }

} // namespace game
