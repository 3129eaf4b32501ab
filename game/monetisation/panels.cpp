/*
 * Switches lists of scene objects off and on and writes stored integers into labels, skipping
 * references that resolve to nothing.
 */
#include "game/monetisation/panels.hpp"

#include "engine/core/game_object.hpp"
#include "engine/store/player_prefs.hpp"

namespace game {

void PanelSwitch::Switch() {
    for (auto& h : hide)
        if (auto* o = h.get()) o->set_active(false);
    // Showing comes second, so an object in both lists ends up active.
    for (auto& s : show)
        if (auto* o = s.get()) o->set_active(true);
}

void StoredValueLabel::Refresh() {
    if (auto* t = label.get()) t->set_text(prefix + std::to_string(engine::PlayerPrefs::get_int(key)));
}

} // namespace game
