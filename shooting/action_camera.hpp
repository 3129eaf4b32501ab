#pragma once
// The slow-motion camera that follows a bullet to what it strikes. Each new bullet asks for a
// preset (get_presets); the preset stages the shot through the camera's operations: follow,
// watch a point, slow motion on real time, a field of view to ease to.
//
// Every frame the camera eases the engine's time scale half way towards its own target (1
// outside slow motion), unless `other_time_system` says another system owns the time scale
// and no slow motion of its own runs. A time scale of 0 that someone else set (a pause or a
// result screen) is left alone: the player's pause wins over the slow motion.
//
// While in action the camera's own Camera is enabled above the player's view.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace engine {
class Camera;
class Collider;
class TerrainCollider;
class Transform;
} // namespace engine

namespace shooting {

class Bullet;
class ActionPreset;

class ActionCamera : public engine::Component {
public:
    std::string_view type_name() const override { return "ActionCamera"; }

    std::vector<engine::Ref<ActionPreset>> presets;
    bool other_time_system = false; // another system owns the time scale outside slow motion
    float fov_ease = 0.1f;          // share of the field-of-view difference closed per frame
    float avoid_clearance = 1.f;    // kept above the ground while avoiding collisions
    float surface_clearance = 0.3f; // kept off the first surface between the camera and its subject
    // While following with a point ahead: how far off the view's centre the subject may sit, as a
    // share of the way to the view's edge on screen; what lies ahead is framed as near the centre
    // as that allows, and no further out than `ahead_share`. Where the window's shape leaves the
    // view too narrow for both (a 4:3 window is narrower than a 16:9 one at the same field of
    // view), the field of view widens as far as needed, up to `widest_fov`.
    float subject_share = 0.7f;
    float ahead_share = 0.6f;
    float widest_fov = 90.f; // degrees, vertical
    // A follow spot that a surface brings nearer its subject than this share of the offset is
    // given up for the other side of the path, or for straight behind the subject.
    float min_reach_share = 0.6f;

    // The game's rule for which preset a new bullet gets, by the presets there are; unset,
    // the first. A result outside the list means none.
    std::function<int(int preset_count)> choose_preset;

    // Asked once by every new bullet: picks a preset and hands the bullet to it. Null (and no
    // action-camera effect) when there are no presets.
    ActionPreset* get_presets(Bullet& bullet);

    // --- staging, for presets ---
    // Follows a target at an offset (world axes) for `real_seconds`; with collision avoidance
    // the camera stays above the ground and outside every collider until the action ends, and
    // takes the other side of the target's path (or straight behind it) when its own side is
    // shut in or cannot see `ahead`. With `ahead` (a point on an object the target is heading
    // for, moving with it) the view holds the target off centre and frames what lies ahead;
    // without, it looks at the target.
    void follow(engine::Transform& target, const glm::vec3& offset, double real_seconds, bool avoid_collisions,
                engine::Transform* ahead = nullptr, const glm::vec3& ahead_point = glm::vec3(0.f));
    // Stays at `from`, looking at `point`, for `real_seconds`. `approach` points from the point
    // back towards where its subject was approached from (the shooter), when known: with
    // collision avoidance the camera may take the other side or that way back instead when
    // `from` is hidden.
    void watch(const glm::vec3& point, const glm::vec3& from, double real_seconds,
               const glm::vec3& approach = glm::vec3(0.f));
    void look_at(const glm::vec3& point);
    void place(const glm::vec3& position);
    // Sets the time scale to `scale` now and holds it for `hold_real_seconds`; then it eases
    // back to 1.
    void slow_motion(float scale, double hold_real_seconds);
    void set_fov_target(float degrees) noexcept { fov_target_ = degrees; }
    void set_fov(float degrees);
    void end_action();

    bool in_action() const noexcept { return in_action_; }
    bool watching() const noexcept { return in_action_ && watching_; }
    // Real seconds until the action ends by itself (0 outside one).
    double action_left() const;
    // Counts the actions begun by follow, so a preset can tell whether the one running is its own.
    std::uint64_t follow_count() const noexcept { return follows_; }
    bool slow_motion_running() const;
    float time_scale_target() const;
    float fov_target() const noexcept { return fov_target_; }
    engine::Camera* view() const;

    void on_created() override;
    void on_late_frame() override;

private:
    void enter_action();
    void ease_time_scale();
    glm::vec3 clear_of_colliders(const glm::vec3& wanted);
    // From `anchor` towards `wanted`, stopped short of the first surface between.
    glm::vec3 stop_short(const glm::vec3& anchor, const glm::vec3& wanted);
    glm::vec3 best_view_of(const glm::vec3& point, const glm::vec3& from);
    glm::vec3 watch_anchor(const glm::vec3& wanted) const;
    glm::vec3 follow_spot(const engine::Transform& target);
    bool open_spot(const glm::vec3& subject, const glm::vec3& offset, const glm::vec3& ahead);
    glm::vec3 above_ground(glm::vec3 p);
    void frame_follow(const glm::vec3& subject);
    float edge_per_tan_half_fov(const glm::vec3& centre, const glm::vec3& direction) const;

    engine::Ref<engine::Transform> follow_target_;
    engine::Ref<engine::Transform> ahead_;      // what the followed target heads for
    glm::vec3 ahead_offset_{0.f};               // the point ahead, from that object's position
    int follow_side_ = 0;                       // 0 the offset given, 1 mirrored across the path, 2 behind
    std::uint64_t follows_ = 0;
    engine::Ref<engine::TerrainCollider> terrain_; // for keeping above the ground
    glm::vec3 follow_offset_{0.f}, watch_point_{0.f}, watch_from_{0.f}, watch_approach_{0.f};
    std::vector<engine::Collider*> overlaps_; // kept, so the checks allocate nothing
    double action_until_ = 0, slow_until_ = 0;
    float slow_scale_ = 1.f;
    float fov_target_ = 60.f;
    float fov_floor_ = 0.f; // the field of view the framing of a follow needs, while it runs
    double last_written_ = -1; // the time scale this camera wrote last
    bool owns_scale_ = false; // the slow motion or its way back to 1 is under way
    bool in_action_ = false, watching_ = false, avoid_ = false, warned_presets_ = false;
};

// A way of staging one bullet's flight. The bullet reports its steps to the preset it got.
class ActionPreset : public engine::Component {
public:
    // The camera that chose this preset.
    engine::Ref<ActionCamera> camera;

    virtual void shoot(Bullet& bullet) = 0;
    virtual void on_bullet_step(Bullet&) {}
    virtual void on_hit(Bullet&, const engine::RaycastHit&) {}
    virtual void on_bullet_destroyed(Bullet&) {}
};

} // namespace shooting
