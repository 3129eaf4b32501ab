/*
 * Ties a control to its world's UI system and works out afresh on each call whether it answers
 * presses.
 */
#include "engine/ui/selectable.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void Selectable::on_created() { world().system<UiSystem>(); }

bool Selectable::is_interactable() const {
    if (!interactable_ || !is_active_and_enabled()) return false;
    // One locked, enabled group at any height refuses; an unlocked one nearer does not override
    // it.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->game_object().components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled() && !g->interactable()) return false;
    return true;
}

} // namespace engine
