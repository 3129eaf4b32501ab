#pragma once
// The level's briefing on the play screen. When the overlay first shows, its words are typed
// into `label` a character every `letterPause` seconds of game time (in the free-ride mode the
// words of `freeRideStory`, when set); once whole, `okButton` shows. The briefing steps aside
// (its object is removed) by itself `readSeconds` after it is whole, at the player's first
// shot, when the map is shown (it opens where the briefing stands), or on `Dismiss` (the OK
// button).
//
// A typewriter of its own: hiding the overlay (a pause, the bullet camera's fade) and showing
// it again carries on where it was, and never types the words afresh.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"

namespace shooting {
class GunHandler;
}

namespace game {

class MiniMap;

class Briefing : public engine::Component {
public:
    std::string_view type_name() const override { return "Briefing"; }

    engine::Ref<engine::Text> label;
    engine::Ref<engine::GameObject> okButton;
    std::string freeRideStory;
    float letterPause = 0.03f;
    float readSeconds = 6.f;

    void on_first_run() override;
    void on_frame() override;

    void Dismiss();

    bool whole() const noexcept { return shown_ >= story_.size(); }

private:
    int shots() const;

    std::string story_;
    std::size_t shown_ = 0;   // bytes of the story on the label
    float typing_ = 0.f;      // game seconds spent typing
    float read_ = 0.f;        // game seconds left whole
    int shots_at_start_ = 0;
    engine::Ref<shooting::GunHandler> guns_;
    engine::Ref<MiniMap> map_;
    bool started_ = false;
};

} // namespace game
