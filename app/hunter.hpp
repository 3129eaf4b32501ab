#pragma once
// A hunter that plays a level with a player's own input: it drags the look area to turn to an
// animal it can see, sets the zoom slider, leads for the drop, the wind and the animal's
// movement, corrects its aim through the scope, and presses the fire button. One it cannot aim
// at is left for another and come back to; one that only peeks out now and then is waited for
// where it shows, and fired at on its rhythm. The autoplay and the scenario tests both use it.

#include <string>
#include <vector>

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
        double now; // game seconds
    };
    // What shows of an animal: the part, the point to aim at and how much of the part is around
    // that point (half sizes), and how many of the points looked at showed.
    struct Sight {
        engine::Ref<engine::Collider> part;
        glm::vec3 mark{0.f};
        float across = 0.f, half_height = 0.f;
        int shown = 0;
    };
    // What the hunter remembers of an animal it has seen: the best view of its last showing and
    // when its showings come, so one that only peeks over a crest can be waited for.
    struct Track {
        engine::Ref<engine::GameObject> animal;
        Sight best;
        double seen_at = -1e9, hidden_at = -1e9, shown_at = -1e9, best_at = -1e9;
        double period = 0.0, last_showing = 0.0; // seconds between showings; length of the last
        double set_aside_until = -1e9;
        float best_height = 0.f;
        bool watched = true; // the current showing from its start
    };

    void choose(View& v);
    void turn(View& v);
    void zoom(View& v);
    void aim(View& v);
    void fire(View& v);
    void wait(View& v);

    engine::GameObject* pick_target(View& v, Sight& sight);
    // A hidden animal to wait for, where it last showed: the one set aside longest ago.
    engine::GameObject* pick_hidden();
    // What shows of the animal, if any part that takes damage does: the head when close,
    // otherwise the biggest part that shows.
    bool sight_of(engine::World& world, const glm::vec3& eye, engine::GameObject& animal, Sight& out) const;
    void observe(const View& v, engine::GameObject& animal, const Sight* sight);
    Track& track_of(engine::GameObject& animal);
    // Where to aim at the target now: where it shows, else where it last showed (seen false).
    bool mark_of_target(glm::vec3& mark, bool& seen);
    void set_aside(View& v, double seconds);
    // Whether to stay on a target that has gone out of sight, rather than look for another.
    bool keep_watching(View& v, const Track& t);
    // Keeps the crosshair on the spot where a hidden target shows and fires so that the bullet
    // arrives as it shows again.
    void ambush(View& v, const Track& t);
    float flight_time(View& v, const glm::vec3& mark) const;
    glm::vec3 lead(engine::World& world, engine::GameObject& animal, const glm::vec3& mark, float lag, bool still) const;
    // How far off the crosshair may be and still put the bullet on the part, in degrees.
    glm::vec2 tolerance(const glm::vec3& eye, const glm::vec3& mark) const;
    void errors_to(View& v, const glm::vec3& mark, float lag, bool still, float& yaw_error, float& pitch_error) const;
    // Starts a drag that turns the view by the given degrees; false when nothing to do.
    bool drag_by(engine::World& world, float yaw_degrees, float pitch_degrees);
    void continue_drag(engine::World& world);
    bool press_fire(engine::World& world);
    void set_slider(engine::World& world, float value);
    void say(const std::string& what) const;

    Phase phase_ = Phase::choose;
    engine::Ref<engine::GameObject> target_;
    Sight sight_; // of the target, as last aimed at
    Sight sight_now_; // of the target, this frame
    bool seen_now_ = false;
    std::vector<Track> tracks_;
    int drag_id_ = -1;
    glm::vec2 finger_{0.f}, finger_goal_{0.f};
    int hold_frames_ = 0, wait_frames_ = 0, tries_ = 0, shots_ = 0, watch_frames_ = 0;
    float last_miss_ = 1e9f;
    double watch_began_ = 0.0; // when the target was chosen
    bool slider_set_ = false;
};

} // namespace app
