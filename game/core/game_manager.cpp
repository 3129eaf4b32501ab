#include "game/core/game_manager.hpp"

namespace game {

void GameManager::PlayButtonSound() {
    if (auto* s = buttonSound.get()) s->play();
}

void play_button_sound() { GameManager::Instance().PlayButtonSound(); }

} // namespace game
