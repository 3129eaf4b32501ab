/*
 * Ties the names used in scene files to Enemy's members, so renaming a string here cuts existing
 * scenes off from that member.
 */
#include "game/gameplay/registration.hpp"

#include "engine/content/type_registry.hpp"
#include "game/gameplay/enemy.hpp"

namespace game {

void register_gameplay_types(engine::TypeRegistry& r) {
    // The end points and the controller are left out because Enemy fills them in itself when it
    // starts.
    r.add<Enemy>("Enemy")
        .field("GravityMult", &Enemy::GravityMult)
        .field("Slip", &Enemy::Slip)
        .field("Myself", &Enemy::Myself)
        .field("Speed", &Enemy::Speed)
        .field("footstepSound", &Enemy::footstepSound)
        .field("targetTransform", &Enemy::targetTransform)
        .field("timethink", &Enemy::timethink)
        .field("RunPose", &Enemy::RunPose)
        .field("IdlePose", &Enemy::IdlePose)
        .field("state", &Enemy::state)
        .field("DistanceToGround", &Enemy::DistanceToGround);
}

} // namespace game
