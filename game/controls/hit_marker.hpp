#pragma once
// The mark at the crosshair that tells the player a shot struck an animal: one look for a
// body hit (`bodyMarker`), another for the head (`headMarker`), shown for `showSeconds` of
// real time, so the bullet camera's slow motion does not hold it.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "game/gameplay/hit_events.hpp"

namespace game {

class HitMarker : public engine::Component, public HitListener {
public:
    std::string_view type_name() const override { return "HitMarker"; }

    engine::Ref<engine::GameObject> bodyMarker;
    engine::Ref<engine::GameObject> headMarker;
    float showSeconds = 0.3f;

    void on_enabled() override;
    void on_disabled() override;
    void on_frame() override;
    void on_animal_hit(const HitReport& hit) override;

    // Whether a marker shows now, and for which part.
    bool showing() const noexcept { return showing_; }
    HitPart part() const noexcept { return part_; }

private:
    void hide();

    double until_ = 0;
    bool showing_ = false;
    HitPart part_ = HitPart::body;
};

} // namespace game
