#pragma once
// A piece of the engine that runs at fixed points of the frame (input, physics, tweens, audio).
// A world makes each kind once, on first use, and calls them in the order they were made.

#include <cstddef>

namespace engine {

class World;

class System {
public:
    virtual ~System() = default;
    virtual void before_frame() {}             // start of the frame, before physics (input)
    virtual void fixed_step(double /*dt*/) {}  // after the components' physics steps
    virtual void after_routines() {}           // after the routine phase (tweens)
    virtual void end_of_frame() {}             // after destructions
};

namespace detail {
std::size_t next_system_id();
template <class S>
std::size_t system_id() {
    static const std::size_t id = next_system_id();
    return id;
}
} // namespace detail

} // namespace engine
