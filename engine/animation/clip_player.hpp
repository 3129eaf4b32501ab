#pragma once
// Plays named clips onto the parts below a root transform: one clip at a time, cross-fades
// that blend two or more, and a queue of clips that start when the current one ends.
// Shared by Animation and Animator; sampling allocates nothing.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/core/object.hpp"

namespace engine {

class Transform;

struct AnimationState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    WrapMode wrap_mode = WrapMode::once;
    float time = 0;   // seconds since it started, before wrapping
    float speed = 1;
    float weight = 0;
    bool enabled = false; // playing (fading out counts)

    float length() const noexcept { return clip ? clip->length : 0.f; }
    // The time within the clip after wrapping.
    float clip_time() const noexcept;

private:
    friend class ClipPlayer;
    float target_weight = 0;
    float fade_speed = 0; // weight per second towards the target
    std::vector<int> channels; // per track
};

class ClipPlayer {
public:
    using EventHandler = std::function<void(const AnimationEvent&)>;

    void clear();
    // Replaces a state of the same name.
    AnimationState& add(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    std::size_t state_count() const noexcept { return states_.size(); }

    // Starts `name` at once and stops every other clip; a clip already playing keeps its time.
    bool play(std::string_view name);
    // Fades `name` in and every other clip out over `seconds`. Asking again for the clip that
    // is already fading in changes nothing, so callers may ask every frame.
    bool cross_fade(std::string_view name, float seconds);
    // Starts `name` when the current clip ends (at once when nothing plays). A looping clip
    // never ends, so what is queued behind it waits.
    bool play_queued(std::string_view name);
    void stop();
    void stop(std::string_view name);
    void set_wrap_mode(WrapMode mode);

    bool is_playing() const noexcept;
    bool is_playing(std::string_view name) const noexcept;
    // The clip most recently started, while it plays; empty otherwise.
    std::string_view current() const noexcept;
    std::size_t queued() const noexcept { return queue_.size(); }

    // Advances by dt seconds and writes the blended pose to the parts below `root`.
    void update(float dt, Transform& root, const EventHandler* on_event);
    // Looks the parts up again (after the hierarchy changed).
    void rebind() noexcept;

private:
    struct Channel {
        std::string path;
        std::string clip; // the first clip that named it, for the warning
        AnimatedProperty property;
        Ref<Transform> target;
        bool resolved = false;
        glm::vec3 sum{0.f};
        glm::quat qsum{0.f, 0.f, 0.f, 0.f};
        float weight = 0;
    };

    int index_of(std::string_view name) const noexcept;
    void start(int index, float time);
    void halt(AnimationState& s);
    void resolve(Channel& c, Transform& root);
    void sample(Transform& root);
    void collect_events(const AnimationState& s, float from, float to);

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<Channel> channels_;
    std::vector<int> queue_;
    struct Fired {
        const AnimationEvent* event;
    };
    std::vector<Fired> fired_;
    int current_ = -1;
};

} // namespace engine
