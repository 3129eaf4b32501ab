/*
 * Runs in two phases told apart by whole(): on_frame first types the story onto the label, then
 * counts reading time until Dismiss removes the object. on_first_run must come before either,
 * since it takes the story from the label, empties it and records the shot count that later frames
 * compare against.
 */
#include "game/controls/briefing.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/controls/mini_map.hpp"
#include "game/core/game_manager.hpp"
#include "game/ui_effects/typewriter.hpp"
#include "shooting/gun.hpp"
#include "shooting/gun_handler.hpp"

namespace game {

void Briefing::on_first_run() {
    engine::Text* text = label.get();
    story_ = text ? text->text() : std::string();
    if (GameManager::Instance().GameMode == GAME_MODE::FREE_RIDE && !freeRideStory.empty()) story_ = freeRideStory;
    if (text) {
        text->set_text({});
        text->text_.reserve(story_.size());
    }
    if (engine::GameObject* ok = okButton.get()) ok->set_active(false);
    guns_ = world().find_first<shooting::GunHandler>();
    map_ = world().find_first<MiniMap>();
    shots_at_start_ = shots();
    typing_ = letterPause; // the first letter at once
    started_ = true;
}

int Briefing::shots() const {
    const shooting::GunHandler* handler = guns_.get();
    const shooting::Gun* gun = handler ? handler->current_gun() : nullptr;
    return gun ? gun->shots_fired() : 0;
}

void Briefing::on_frame() {
    if (!started_) return;
    const MiniMap* map = map_.get();
    if (shots() != shots_at_start_ || (map && map->shown())) {
        Dismiss(); // the player has begun, or wants the corner for the map
        return;
    }
    const float dt = float(world().time().delta());
    engine::Text* text = label.get();
    if (!whole()) {
        typing_ += dt;
        const float pause = letterPause > 0.f ? letterPause : 0.f;
        // Time left over carries to the next frame, and a slow frame types several characters:
        // with a pause of 0.03, the first frame at 0.1 s starts from 0.03, types four and keeps
        // about 0.01. A pause of zero or less types everything at once.
        while (!whole() && (pause == 0.f || typing_ >= pause)) {
            typing_ -= pause;
            // shown_ counts bytes, so it moves by a whole UTF-8 character to avoid splitting one.
            const std::size_t len = utf8_char_length(story_, shown_);
            if (text) text->text_.append(story_, shown_, len);
            shown_ += len;
        }
        if (whole())
            if (engine::GameObject* ok = okButton.get()) ok->set_active(true);
        return;
    }
    read_ += dt;
    if (read_ >= readSeconds) Dismiss();
}

void Briefing::Dismiss() {
    if (!game_object().pending_destroy()) world().destroy(game_object());
}

} // namespace game
