#pragma once
// An animal that shuttles between the spot where it stands when the level starts and a target
// point, turning smoothly and playing its run clip, or stands with its idle clip. It moves
// through its character controller and falls with a gravity of its own when off the ground.
// It has no idea of the player: it never flees and never changes its mode by itself.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace engine {
class Animation;
class CharacterController;
class Collider;
class Physics;
} // namespace engine

namespace game {

class Enemy : public engine::Component {
public:
    float GravityMult = 1;
    float Slip = 10;
    engine::Ref<engine::GameObject> Myself; // carries the run and idle clips; the animal itself when unset
    float Speed = 3;
    std::vector<std::shared_ptr<const engine::AudioClip>> footstepSound; // declared; nothing plays them
    engine::Ref<engine::Transform> targetTransform;
    glm::vec3 targetPosition{0.f};
    glm::vec3 initialPosition{0.f};
    glm::vec3 tempPosition{0.f};
    std::int32_t timethink = 0; // declared; nothing reads it
    std::string RunPose = "Run";
    std::string IdlePose = "Idle";
    // 0 runs between the end points, 1 stands idle, anything else keeps the last movement.
    std::int32_t state = 0;
    engine::Ref<engine::CharacterController> characterController;
    float DistanceToGround = 0.1f;
    bool isGrounded = false;

    void on_created() override;
    void on_first_run() override;
    void on_frame() override;

    // Whether the animal stands on something: the controller's own ground contact, or else a
    // short ray straight down from the middle of its collider.
    bool GroundChecking();

    float fall_velocity() const noexcept { return fallvelocity; }
    const glm::vec3& move_direction() const noexcept { return moveDirection; }
    // False for an animal placed without a target point: it stands idle where it is.
    bool has_target() const noexcept { return has_target_; }

private:
    float fallvelocity = 0;
    glm::vec3 moveDirection{0.f};
    bool has_target_ = true;
    engine::Ref<engine::Animation> animation_;
    engine::Ref<engine::Collider> collider_;
    engine::Physics* physics_ = nullptr;
};

} // namespace game
