#pragma once
// Input for one frame: touches, mouse buttons and position, keys, the axes "Mouse X" and
// "Mouse Y" and the buttons "Jump" (and "Fire1", "Horizontal", "Vertical"). A system: at the
// start of each frame it takes the events of its sources and of inject(), so everything a
// component reads during the frame stays the same until the next one.
//
//     engine::ScriptedInput script;
//     world.system<engine::Input>().add_source(script);
//     script.touch_down(1, {100, 200});
//     world.step(dt);   // touch 1 has phase began
//
// Impossible events (an end for an unknown touch, a position that is not a number, a second
// begin for a touch that is down) are logged as warnings and dropped or cancel the touch.
// The first touch also drives mouse button 0 and the mouse position, as on a phone.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/system.hpp"
#include "engine/input/input_source.hpp"
#include "engine/input/key.hpp"

namespace engine {

class World;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::began;
    glm::vec2 position{0};       // screen pixels, y from the bottom
    glm::vec2 delta{0};          // movement since the last frame
    glm::vec2 start_position{0};
};

class Input final : public System {
public:
    explicit Input(World& world);

    void add_source(InputSource& source);
    // Sees every new event of a frame (the sources', then the injected ones) before it is
    // applied, with the frame's number: what a recording needs to play the run again.
    using Recorder = void (*)(void* context, std::uint64_t frame, const InputEvent& event);
    void set_recorder(Recorder recorder, void* context) noexcept {
        recorder_ = recorder;
        recorder_context_ = context;
    }
    void remove_source(InputSource& source);
    // Queues an event for the next frame (after the sources' events of that frame).
    void inject(const InputEvent& e);
    // A touch id no live touch and no queued event uses, for code that presses controls.
    int free_touch_id();

    // --- touches, in the order they began; ended and cancelled ones stay for their last frame ---
    const std::vector<Touch>& touches() const noexcept { return touches_; }
    int touch_count() const noexcept { return int(touches_.size()); }
    const Touch& touch(int index) const; // throws std::out_of_range
    const Touch* find_touch(int id) const;

    // --- mouse: buttons 0 primary, 1 secondary, 2 middle ---
    bool mouse_button(int button) const;      // held
    bool mouse_button_down(int button) const; // went down this frame
    bool mouse_button_up(int button) const;   // went up this frame
    glm::vec2 mouse_position() const noexcept { return mouse_position_; }
    glm::vec2 mouse_delta() const noexcept { return mouse_delta_; }

    // --- keys ---
    bool key(Key k) const;      // held
    bool key_down(Key k) const; // went down this frame
    bool key_up(Key k) const;   // went up this frame
    // By name ("space", "a", "escape"; see key_from_name); an unknown name warns once.
    bool key(std::string_view name);
    bool key_down(std::string_view name);
    bool key_up(std::string_view name);

    // --- named axes and buttons ---
    // "Mouse X", "Mouse Y": mouse movement this frame in pixels times the sensitivity (0.1);
    // "Horizontal", "Vertical": -1, 0 or 1 from the arrow keys and WASD. Unknown names warn
    // once and read 0.
    float axis(std::string_view name);
    // "Jump" (space), "Fire1" (mouse 0 or left ctrl). Unknown names warn once and read false.
    bool button(std::string_view name);
    bool button_down(std::string_view name);
    bool button_up(std::string_view name);
    void set_mouse_sensitivity(float s) noexcept { mouse_sensitivity_ = s; }
    void set_touches_drive_mouse(bool on) noexcept { touches_drive_mouse_ = on; }

    // Whether the desktop holds the pointer for mouse look (set by the window): on-screen
    // aids for fingers, such as the look pad's ring, are not drawn then.
    bool pointer_captured() const noexcept { return pointer_captured_; }
    void set_pointer_captured(bool on) noexcept { pointer_captured_ = on; }

    void before_frame() override;

private:
    enum Flags : unsigned char { held = 1, went_down = 2, went_up = 4 };
    // False when the event must wait for the next frame (it would hide what this frame saw).
    bool apply(const InputEvent& e);
    bool press_mouse(int button);
    bool release_mouse(int button);
    void warn_once(std::string_view name);
    Key named_key(std::string_view name);

    std::vector<InputSource*> sources_;
    std::vector<InputEvent> injected_, pending_, incoming_;
    std::vector<Touch> touches_;
    std::vector<std::string> warned_;
    std::array<unsigned char, 5> mouse_{};
    std::array<unsigned char, std::size_t(Key::count_)> keys_{};
    glm::vec2 mouse_position_{0}, mouse_delta_{0};
    float mouse_sensitivity_ = 0.1f;
    int primary_touch_ = -1; // the touch that drives mouse button 0
    bool touches_drive_mouse_ = true;
    bool pointer_captured_ = false;
    int next_free_id_ = 1000;
    Recorder recorder_ = nullptr;
    void* recorder_context_ = nullptr;
    World& world_;
};

// The current world's input (made on first use).
Input& input();

} // namespace engine
