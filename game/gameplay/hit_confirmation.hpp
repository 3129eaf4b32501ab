#pragma once
// The short sound at the listener that tells the player a shot struck an animal, however far
// away it fell: one for a hit (another for the head, when set), a different one for a kill.
// It plays on `source` (the object's own when unset), which should be plain, not positioned.

#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "game/gameplay/hit_events.hpp"

namespace game {

class HitConfirmation : public engine::Component, public HitListener {
public:
    std::string_view type_name() const override { return "HitConfirmation"; }

    std::shared_ptr<const engine::AudioClip> HitSound;
    std::shared_ptr<const engine::AudioClip> HeadSound; // HitSound when unset
    std::shared_ptr<const engine::AudioClip> KillSound;
    float Volume = 1.f;
    engine::Ref<engine::AudioSource> source;

    void on_first_run() override;
    void on_enabled() override;
    void on_disabled() override;
    void on_animal_hit(const HitReport& hit) override;

    // The clip a report calls for; empty when none is set for it.
    const std::shared_ptr<const engine::AudioClip>& clip_for(const HitReport& hit) const noexcept;
};

} // namespace game
