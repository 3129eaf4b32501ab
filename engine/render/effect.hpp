#pragma once
// A short-lived thing the window draws where it stands: a dust puff or a small mark where a
// bullet met the ground, a spray and a wound on an animal, a muzzle flash. Headless runs keep
// it as data with its place and age; the window draws every live one from fixed buffers.
//
// Its age counts game time from when it was enabled, so slow motion slows it too. Past its
// `lifetime` it draws nothing (0: as long as it is enabled, as a muzzle flash that its gun
// switches off). Removing the object is the business of whoever made it, which knows how
// long the object should stay (a wound: the decal lifetime; an impact: the bullet's).
//
// Orientation: a mark or a wound lies across the object's forward (the surface normal, or
// the shot's direction); a spray flies out along it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"

namespace engine {

enum class EffectKind : std::uint8_t {
    puff,  // a soft cloud that grows and fades
    mark,  // a flat spot on a surface
    spray, // droplets thrown out and falling
    wound, // a flat spot on an animal, kept to its part
    flash, // the glow at a muzzle, or across the scope while looking through it
};

class Effect : public Component {
public:
    std::string_view type_name() const override { return "Effect"; }

    EffectKind kind = EffectKind::puff;
    Color color{0.6f, 0.52f, 0.4f, 0.8f};
    float size = 0.5f;      // metres across at its fullest
    float lifetime = 1.f;   // game seconds it shows; 0: while enabled

    // Every live effect in every world, in the order enabled.
    static const std::vector<Effect*>& live();

    double started() const noexcept { return started_; }
    // Game seconds since it was enabled.
    double age() const;
    // 0 at the start, 1 at the end of its lifetime (0 for an effect without one).
    float progress() const;
    // It has outlived its lifetime and draws nothing more.
    bool over() const { return lifetime > 0 && age() >= lifetime; }

    void on_enabled() override;
    void on_disabled() override;

private:
    double started_ = 0;
};

} // namespace engine
