#pragma once
// A component: behaviour attached to a game object. The engine calls its hooks in the order
// of the life-cycle table; every hook is empty by default.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class GameObject;
class Transform;
class World;
struct Contact; // defined by the physics piece

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& game_object() const noexcept { return *owner_; }
    Transform& transform() const noexcept;
    World& world() const noexcept;

    bool enabled() const noexcept { return enabled_; }
    void set_enabled(bool on);
    // Enabled and on an object that is active in the hierarchy (its on_enabled has run).
    bool is_active_and_enabled() const noexcept { return live_; }

    // The component's class name, as the type registry and error lines use it.
    virtual std::string_view type_name() const;

    // Another component of the same object.
    template <class T>
    T* get_component() const;

    RoutineHandle start_routine(Routine routine);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();

    // Components of one size come from the same slabs, so a frame's dispatch walks memory
    // that sits together instead of hopping across the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    // Makes sure `count` more components of `size` bytes fit in slabs carved already, so
    // room made while loading spares the first one made in play from carving a slab.
    static void make_room(std::size_t size, std::size_t count);

    // --- life cycle ---
    virtual void on_created() {}
    virtual void on_enabled() {}
    virtual void on_first_run() {}
    virtual void on_physics_step() { missing_hooks_ |= hook_physics; }
    virtual void on_contact(const Contact&) {}
    virtual void on_frame() { missing_hooks_ |= hook_frame; }
    virtual void on_late_frame() { missing_hooks_ |= hook_late; }
    virtual void on_gui() {}
    virtual void on_disabled() {}
    virtual void on_destroyed() {}

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;

    // The default per-frame hooks mark themselves missing, so the world drops components that
    // do not override them from its dispatch lists after one call.
    static constexpr std::uint8_t hook_frame = 1, hook_late = 2, hook_physics = 4;

    GameObject* owner_ = nullptr;
    std::uint32_t first_routine_ = 0;
    std::uint32_t frame_index_ = UINT32_MAX, late_index_ = UINT32_MAX, physics_index_ = UINT32_MAX;
    std::uint8_t missing_hooks_ = 0;
    bool enabled_ = true;
    bool created_ = false;   // on_created has run
    bool live_ = false;      // on_enabled has run and on_disabled has not since
    bool started_ = false;   // on_first_run has run
    bool start_pending_ = false;
    std::uint32_t start_slot_ = 0; // where in the world's first-run list, while pending
};

} // namespace engine
