#pragma once
// A part of a target that bullets can strike. The bullet calls on_hit with the hit record and
// itself; receivers derive from this base and use its two helpers: hit audio at a point, and
// the decal.

#include <memory>

#include <glm/glm.hpp>

#include "engine/audio/audio_system.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_template.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace shooting {

class Bullet;

class HitReceiver : public engine::Component {
public:
    // The part's root object; when unset, the topmost object above the part (found when
    // created).
    engine::Ref<engine::GameObject> RootObject;
    std::shared_ptr<const engine::ObjectTemplate> DecalEffect;
    float DecalLifetime = 10.f;
    engine::ClipList Sounds;
    float sound_lifetime = 3.f;
    // How far the hit is heard: full volume up to the minimum, then the curve (rolloff.hpp).
    float SoundMinDistance = 1.f;
    float SoundMaxDistance = 500.f;
    engine::RolloffCurve SoundRolloff = engine::RolloffCurve::inverse;

    void on_created() override;

    // Called by the bullet for the part it struck.
    virtual void on_hit(const engine::RaycastHit& hit, Bullet& bullet);

    // A temporary sound object at the point playing one of `Sounds`, pitched to the time scale
    // (never below 0.5), gone after 3 seconds, fading with distance as the three Sound… fields
    // say.
    void play_hit_audio(const glm::vec3& point);
    // The decal at the hit point on the struck part, facing along the bullet minus a little
    // up; gone after its lifetime, or with the part. Returns it (null without a decal effect).
    engine::GameObject* base_on_hit(const engine::RaycastHit& hit, Bullet& bullet);

private:
    bool told_curve_ = false;
};

} // namespace shooting
