#pragma once
// What a kill tells the player on the overlay: a banner that slides in and out over about
// 1.5 seconds of real time, "Head shot · 312 m · +1600" (the part from the kill itself, the
// range in metres, the points the score counter added), and a small "+1600" that rises from
// the animals-left counter and fades.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/gameplay/hit_events.hpp"

namespace game {

// "Head shot · 312 m · +1600" or "Body shot · …"
std::string kill_banner_text(const HitReport& kill);

class KillBanner : public engine::Component, public HitListener {
public:
    std::string_view type_name() const override { return "KillBanner"; }

    engine::Ref<engine::GameObject> banner; // slides along x from off the left edge to its place
    engine::Ref<engine::Text> label;        // on the banner
    engine::Ref<engine::Text> pointsLabel;  // the "+N" by the counter
    float showSeconds = 1.5f;   // real seconds from the start of the slide in to the end of the slide out
    float slideSeconds = 0.25f; // of each slide
    float pointsSeconds = 1.2f; // the "+N" rising and fading

    void on_first_run() override;
    void on_enabled() override;
    void on_disabled() override;
    void on_frame() override;
    void on_animal_hit(const HitReport& hit) override;

    bool showing() const noexcept { return shown_at_ >= 0; }

private:
    double shown_at_ = -1, points_at_ = -1;
    glm::vec2 banner_home_{0.f}, points_home_{0.f};
    bool homes_known_ = false;
};

} // namespace game
