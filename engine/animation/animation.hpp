#pragma once
// The clip player component and the animator, sampled once per frame after the frame's
// routines (so clips started in on_frame show the same frame), on scaled time.
//
//   auto& anim = deer.add_component<engine::Animation>();
//   anim.clips = {run, idle, death};
//   anim.play_queued("Idle");        // after whatever plays now
//   anim.cross_fade("Run", 0.3f);    // every frame is fine
//   anim.set_wrap_mode(engine::WrapMode::once);
//   anim.cross_fade("death", 0.3f);  // plays once, holds its last pose

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/clip_player.hpp"
#include "engine/core/component.hpp"
#include "engine/core/system.hpp"

namespace engine {

class World;

class Animation : public Component {
public:
    std::string_view type_name() const override { return "Animation"; }

    std::shared_ptr<const AnimationClip> clip; // the default clip
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    bool play_automatically = true;           // the default clip starts when enabled
    // Receives the clip events passed each frame.
    std::function<void(const AnimationEvent&)> on_event;

    // Clip names are the clips' own names. Unknown names log a warning and return false.
    bool play(std::string_view name = {});
    bool cross_fade(std::string_view name, float seconds = 0.3f);
    bool play_queued(std::string_view name);
    void stop();
    void stop(std::string_view name);
    bool is_playing() const;
    bool is_playing(std::string_view name) const;
    std::string_view current_clip() const;
    // Sets the wrap mode of every clip state (the clips' own modes are the starting point).
    void set_wrap_mode(WrapMode mode);
    AnimationState* state(std::string_view name);
    // Adds a clip under another name too.
    void add_clip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    // Writes the current pose now instead of at the end of the frame's routines.
    void sample();

protected:
    void on_enabled() override;
    void on_first_run() override; // the default clip, when it was set after the component was added
    void on_disabled() override;

private:
    friend class AnimationSystem;
    void advance(float dt);
    void sync_states() const;
    bool known(std::string_view name, const char* call) const;

    mutable ClipPlayer player_;
    mutable std::vector<const AnimationClip*> built_from_;
    std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> extra_;
    std::uint32_t system_index_ = UINT32_MAX;
};

// A state machine's stand-in: it plays the clip named by `state` (looping by the clip's own
// wrap mode) at `speed`. Disabling it freezes the parts where they are.
class Animator : public Component {
public:
    std::string_view type_name() const override { return "Animator"; }

    std::vector<std::shared_ptr<const AnimationClip>> clips; // its states, by clip name
    std::string state;                                        // the state it is in
    float speed = 1.f;

    void play(std::string_view state_name);
    void cross_fade(std::string_view state_name, float seconds);
    bool is_in_state(std::string_view state_name) const { return state == state_name; }

protected:
    void on_enabled() override;
    void on_disabled() override;

private:
    friend class AnimationSystem;
    void advance(float dt);
    void sync_states();

    ClipPlayer player_;
    std::vector<const AnimationClip*> built_from_;
    float pending_fade_ = 0;
    std::uint32_t system_index_ = UINT32_MAX;
};

class AnimationSystem : public System {
public:
    explicit AnimationSystem(World& world) : world_(world) {}
    void after_routines() override;

    void add(Animation& a);
    void remove(Animation& a);
    void add(Animator& a);
    void remove(Animator& a);
    std::size_t playing_count() const noexcept { return animations_.size() + animators_.size(); }

private:
    template <class T>
    static void add_to(std::vector<T*>& list, T& item);
    template <class T>
    static void remove_from(std::vector<T*>& list, T& item);

    World& world_;
    std::vector<Animation*> animations_;
    std::vector<Animator*> animators_;
};

} // namespace engine
