#pragma once
// Where input comes from: the window frontend, or a test script. A source hands over raw
// events once per frame; Input turns them into the frame's touches, buttons and keys.

#include <vector>

#include <glm/glm.hpp>

#include "engine/input/key.hpp"

namespace engine {

struct InputEvent {
    enum class Type { touch_down, touch_move, touch_up, touch_cancel, mouse_move, mouse_down, mouse_up, key_down, key_up };
    Type type;
    int id = 0;             // touch id, or mouse button (0 primary, 1 secondary, 2 middle)
    glm::vec2 position{0};  // screen pixels, x from the left, y from the bottom
    Key key = Key::unknown;

    static InputEvent touch_down(int id, glm::vec2 p) { return {Type::touch_down, id, p}; }
    static InputEvent touch_move(int id, glm::vec2 p) { return {Type::touch_move, id, p}; }
    static InputEvent touch_up(int id, glm::vec2 p) { return {Type::touch_up, id, p}; }
    static InputEvent touch_cancel(int id) { return {Type::touch_cancel, id}; }
    static InputEvent mouse_move(glm::vec2 p) { return {Type::mouse_move, 0, p}; }
    static InputEvent mouse_down(int button) { return {Type::mouse_down, button}; }
    static InputEvent mouse_up(int button) { return {Type::mouse_up, button}; }
    static InputEvent key_down(Key k) { return {Type::key_down, 0, {}, k}; }
    static InputEvent key_up(Key k) { return {Type::key_up, 0, {}, k}; }
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends the events that arrived since the last call, oldest first.
    virtual void poll(std::vector<InputEvent>& out) = 0;
};

// A script of input for tests and the autoplay: each call queues an event for the next
// frame. A touch that goes down and up before a frame runs is seen down in that frame and up
// in the next, as a real finger would be.
class ScriptedInput final : public InputSource {
public:
    void touch_down(int id, glm::vec2 p) { queue_.push_back(InputEvent::touch_down(id, p)); }
    void touch_move(int id, glm::vec2 p) { queue_.push_back(InputEvent::touch_move(id, p)); }
    void touch_up(int id, glm::vec2 p) { queue_.push_back(InputEvent::touch_up(id, p)); }
    void touch_cancel(int id) { queue_.push_back(InputEvent::touch_cancel(id)); }
    void tap(int id, glm::vec2 p) {
        touch_down(id, p);
        touch_up(id, p);
    }
    void mouse_move(glm::vec2 p) { queue_.push_back(InputEvent::mouse_move(p)); }
    void mouse_down(int button = 0) { queue_.push_back(InputEvent::mouse_down(button)); }
    void mouse_up(int button = 0) { queue_.push_back(InputEvent::mouse_up(button)); }
    void key_down(Key k) { queue_.push_back(InputEvent::key_down(k)); }
    void key_up(Key k) { queue_.push_back(InputEvent::key_up(k)); }
    void key_press(Key k) {
        key_down(k);
        key_up(k);
    }
    void push(const InputEvent& e) { queue_.push_back(e); }
    bool empty() const noexcept { return queue_.empty(); }

    void poll(std::vector<InputEvent>& out) override {
        out.insert(out.end(), queue_.begin(), queue_.end());
        queue_.clear();
    }

private:
    std::vector<InputEvent> queue_;
};

} // namespace engine
