#pragma once
// The world: every live game object, the frame loop with its fixed order, destruction at the
// end of the frame, scene switching, routines, time and the engine's systems.
//
// Frame order: input -> physics steps and contacts -> pending first runs -> on_frame ->
// routines -> tweens -> on_late_frame -> overlay -> end of frame (destructions, then a
// requested scene switch).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/routine_scheduler.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/system.hpp"
#include "engine/core/time.hpp"

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the running game (the most recently made one still alive).
    static World& current();
    static bool has_current() noexcept;

    Time& time() noexcept { return time_; }
    const Time& time() const noexcept { return time_; }
    RoutineScheduler& routines() noexcept { return routines_; }
    SceneManager& scenes() noexcept { return scenes_; }

    // A system of type S, made with S(World&) on first use.
    template <class S>
    S& system();
    template <class S>
    S* find_system() const;

    // --- objects ---
    // Active, at the root or under `parent`; a user-interface object gets a RectTransform.
    GameObject& create_object(std::string name = "GameObject", Transform* parent = nullptr, bool rect = false);
    GameObject& instantiate(const ObjectTemplate& t, Transform* parent = nullptr);
    // Takes effect at the end of the frame (or after `seconds` of game time); asking twice
    // changes nothing.
    void destroy(GameObject& object, double seconds = 0);
    void destroy(Component& component, double seconds = 0);
    void keep_across_loads(GameObject& object);

    // Objects alive now, in creation order.
    std::vector<GameObject*> objects() const;
    const std::vector<Transform*>& root_transforms() const noexcept { return roots_; }
    std::vector<Transform*>& root_transforms_mutable() noexcept { return roots_; }
    // Root "a", or a path "a/b/c"; inactive objects too. nullptr when absent.
    GameObject* find_object(std::string_view path) const;

    template <class T>
    T* find_first() const; // on active objects only
    template <class T>
    std::vector<T*> find_all(bool include_inactive = false) const;
    GameObject* find_with_tag(std::string_view tag) const; // active only
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;

    // --- frames ---
    void step(double real_seconds);
    void run_frame(Clock& clock) { step(clock.next_frame(time_.target_frame_rate())); }
    // The frontend turns the overlay phase on; headless runs leave it off.
    void set_overlay_enabled(bool on) noexcept { overlay_enabled_ = on; }

    // While a scope is open, new objects get no life-cycle calls; when the last scope closes,
    // every object made inside is brought to life in hierarchy order, depth first.
    class ConstructionScope {
    public:
        explicit ConstructionScope(World& w);
        ~ConstructionScope();
        // Destroys what was made inside and skips the life cycle (a build that failed).
        void abandon();

    private:
        World& world_;
        std::size_t first_;
        bool abandoned_ = false;
    };

    // Called by GameObject, Component and Transform.
    void on_component_attached(Component& c);
    void on_active_changed(GameObject& object);
    void on_enabled_changed(Component& c);
    void reparent(GameObject& object, GameObject* new_parent);
    // Runs a hook, catching and logging what it throws with the object's path and type.
    template <class F>
    void guarded(Component& c, const char* hook, F&& f);

    // Destroys now, outside the end-of-frame pass (scene switches).
    // `linked`: still in its parent's or the root list (destroy_roots_now takes them out first).
    void destroy_now(GameObject& object, bool linked = true);
    // Every root at once (but those kept across loads, when `spare_kept`), in order.
    void destroy_roots_now(bool spare_kept);
    void forget_start(Component& c);

    // --- change marks (see Transform::moved) ---
    // On while a consumer (the physics) syncs from the list; off, nothing is recorded.
    void track_moved_transforms(bool on);
    // Transforms marked since the last take; entries of destroyed ones are null.
    const std::vector<Transform*>& moved_transforms() const noexcept { return moved_; }
    // Takes every mark off and empties the list (its storage stays).
    void clear_moved_transforms() noexcept;
    void note_moved(Transform& t) noexcept;
    void forget_moved(Transform& t) noexcept;

private:
    friend class SceneManager;
    struct TimedDestroy {
        Ref<Object> target;
        double at;
        bool is_component;
    };

    void activate_subtree(GameObject& root);
    void deactivate_subtree(GameObject& root);
    void bring_to_life(Component& c);
    void go_live(Component& c);
    void go_dead(Component& c);
    void add_to_lists(Component& c);
    void remove_from_lists(Component& c);
    void run_first_runs();
    void end_of_frame();
    void destroy_component_now(Component& c);
    void collect_subtree(GameObject& root, std::vector<GameObject*>& out) const;
    class Subtree;
    void compact();
    void report(Component& c, const char* hook, std::exception_ptr e);

    Time time_;
    // Before the objects: it outlives every transform that may be on it.
    std::vector<Transform*> moved_;
    bool track_moves_ = false;
    RoutineScheduler routines_;
    SceneManager scenes_;
    std::vector<std::unique_ptr<System>> systems_;      // by system id
    std::vector<System*> system_order_;                 // in creation order
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null holes until compacted
    std::vector<Transform*> roots_;
    std::vector<Component*> frame_list_, late_list_, physics_list_;
    std::vector<Component*> start_pending_, start_running_;
    std::vector<Ref<Object>> destroy_queue_;
    std::vector<TimedDestroy> timed_destroys_;
    std::vector<GameObject*> constructed_;
    std::vector<Ref<GameObject>> construction_tops_; // room for ~ConstructionScope
    // The subtrees being walked, innermost last (see Subtree): kept, so walking allocates nothing.
    std::vector<GameObject*> subtrees_;
    int construction_depth_ = 0;
    bool holes_ = false;
    bool overlay_enabled_ = false;
    bool shutting_down_ = false;
    World* previous_ = nullptr;
};

// --- the usual calls, on the current world ------------------------------------------------

inline World& world() { return World::current(); }
inline Time& time() { return World::current().time(); }
inline void destroy(GameObject& o, double seconds = 0) { World::current().destroy(o, seconds); }
inline void destroy(Component& c, double seconds = 0) { World::current().destroy(c, seconds); }
inline void keep_across_loads(GameObject& o) { World::current().keep_across_loads(o); }
inline GameObject& instantiate(const ObjectTemplate& t, Transform* parent = nullptr) {
    return World::current().instantiate(t, parent);
}
template <class T>
T* find_first() {
    return World::current().find_first<T>();
}
template <class T>
std::vector<T*> find_all(bool include_inactive = false) {
    return World::current().find_all<T>(include_inactive);
}
inline GameObject* find_with_tag(std::string_view tag) { return World::current().find_with_tag(tag); }
inline std::vector<GameObject*> find_all_with_tag(std::string_view tag) {
    return World::current().find_all_with_tag(tag);
}

// --- templates ----------------------------------------------------------------------------

template <class S>
S& World::system() {
    std::size_t id = detail::system_id<S>();
    if (id >= systems_.size()) systems_.resize(id + 1);
    if (!systems_[id]) {
        systems_[id] = std::make_unique<S>(*this);
        system_order_.push_back(systems_[id].get());
    }
    return static_cast<S&>(*systems_[id]);
}

template <class S>
S* World::find_system() const {
    std::size_t id = detail::system_id<S>();
    return id < systems_.size() ? static_cast<S*>(systems_[id].get()) : nullptr;
}

template <class T>
T* World::find_first() const {
    for (const auto& o : objects_) {
        if (!o || o->pending_destroy() || !o->active_in_hierarchy()) continue;
        if (T* t = o->get_component<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::find_all(bool include_inactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (!o || o->pending_destroy() || (!include_inactive && !o->active_in_hierarchy())) continue;
        for (T* t : o->get_components<T>()) out.push_back(t);
    }
    return out;
}

template <class F>
void World::guarded(Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (...) {
        report(c, hook, std::current_exception());
    }
}

} // namespace engine
