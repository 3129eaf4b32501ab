#pragma once
// A hunter that plays a level with a player's own input: it drags the look area to turn to an
// animal it can see, sets the zoom slider, leads for the drop, the wind and the animal's
// movement, corrects its aim through the scope, and presses the fire button. The autoplay and
// the scenario tests both use it.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"

namespace engine {
class Camera;
class Collider;
class GameObject;
class World;
} // namespace engine

namespace shooting {
class GunHandler;
}

namespace app {

class Hunter {
public:
    // One frame of the hunt; call after each frame while a level is played.
    void step(engine::World& world);

    int shots() const noexcept { return shots_; }
    bool aiming() const noexcept { return phase_ != Phase::choose; }
    // The least zoom slider value the hunter settles on; longer shots take more.
    float zoom_value = 1.f;
    // Within this range the head is the mark whenever it shows: one head hit does three body hits'
    // damage.
    float head_range = 600.f;

private:
    enum class Phase { choose, turn, zoom, aim, fire, wait };

    // What a phase sees of the world this frame.
    struct View {
        engine::World& world;
        engine::Camera& camera;
        shooting::GunHandler& guns;
        glm::vec3 eye;
    };

    void choose(View& v);
    void turn(View& v);
    void zoom(View& v);
    void aim(View& v);
    void fire(View& v);
    void wait(View& v);

    engine::GameObject* pick_target(engine::World& world, engine::Collider*& part);
    // The part of the animal to shoot at, if any part that takes damage shows: the head when
    // close, otherwise the biggest that shows.
    engine::Collider* visible_part(engine::World& world, engine::GameObject& animal);
    bool mark_of_target(engine::World& world, glm::vec3& mark);
    glm::vec3 lead(engine::World& world, engine::GameObject& animal, const glm::vec3& mark, float lag) const;
    // How far off the crosshair may be and still put the bullet on the part, in degrees.
    glm::vec2 tolerance(const glm::vec3& eye) const;
    void errors_to(View& v, const glm::vec3& mark, float lag, float& yaw_error, float& pitch_error) const;
    // Starts a drag that turns the view by the given degrees; false when nothing to do.
    bool drag_by(engine::World& world, float yaw_degrees, float pitch_degrees);
    void continue_drag(engine::World& world);
    bool press_fire(engine::World& world);
    void set_slider(engine::World& world, float value);
    void say(const std::string& what) const;

    Phase phase_ = Phase::choose;
    engine::Ref<engine::GameObject> target_;
    engine::Ref<engine::Collider> part_;
    int drag_id_ = -1;
    glm::vec2 finger_{0.f}, finger_goal_{0.f};
    int hold_frames_ = 0, wait_frames_ = 0, tries_ = 0, shots_ = 0, watch_frames_ = 0;
    float last_miss_ = 1e9f;
    bool slider_set_ = false;
};

} // namespace app
