/*
 * Owns the game objects and drives their components through creation, enabling, first run,
 * per-frame hooks and destruction. Objects built inside a construction scope stay silent until the
 * outermost scope ends; then whole subtrees are brought to life at once. Live components sit in
 * separate lists for the physics, frame and late phases, which step() walks in a fixed order.
 * Destruction is normally queued and carried out at the end of the frame. Lists that may be in use
 * are never shortened in the middle: entries become null, and compact() closes the gaps after the
 * last phase.
 */
#include "engine/core/world.hpp"
#include "engine/core/random.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.hpp"

namespace engine {

namespace {
World* current_world = nullptr;
constexpr std::uint32_t none = UINT32_MAX;
} // namespace

namespace detail {
std::size_t next_system_id() {
    // One counter serves all kinds of system, and system_id() keeps its result in a static, so a
    // kind has the same number in every world.
    static std::size_t next = 0;
    return next++;
}
} // namespace detail

World::World() : routines_(time_), scenes_(*this) {
    subtrees_.reserve(64);
    // Short-lived objects (bullets, their impacts, wounds) come and go at the top level with a
    // timed end: room for a few hundred at once, so play never grows these lists; destroying in
    // play allocates nothing, nor does bringing a few objects to life in a small world.
    roots_.reserve(512);
    timed_destroys_.reserve(512);
    destroy_queue_.reserve(256);
    for (auto* list : {&frame_list_, &late_list_, &physics_list_, &start_pending_, &start_running_}) list->reserve(256);
    // Worlds nest: a new one becomes current and remembers the one before, which its destructor
    // puts back.
    previous_ = current_world;
    current_world = this;
}

World::~World() {
    // From here destroy() ignores requests, so hooks run by the teardown cannot queue more. This
    // world stays current until its objects are gone, since those hooks may call World::current().
    shutting_down_ = true;
    destroy_roots_now(false);
    objects_.clear();
    if (current_world == this) current_world = previous_;
}

World& World::current() {
    if (!current_world) throw std::logic_error("no world is running");
    return *current_world;
}

bool World::has_current() noexcept { return current_world != nullptr; }

// --- objects --------------------------------------------------------------------------------

GameObject& World::create_object(std::string name, Transform* parent, bool rect) {
    std::unique_ptr<GameObject> owned(new GameObject(*this, std::move(name), rect));
    GameObject& o = *owned;
    // The object's own slot number lets destroy_now() free it without a search; compact()
    // renumbers it when slots close up.
    o.world_index_ = std::uint32_t(objects_.size());
    objects_.push_back(std::move(owned));
    if (parent) {
        o.transform_->parent_ = parent;
        parent->children_.push_back(o.transform_);
    } else {
        roots_.push_back(o.transform_);
    }
    // Inside a scope the object is only noted. Its hooks wait until the outermost scope ends, so
    // they see the finished hierarchy.
    if (construction_depth_ > 0) {
        o.under_construction_ = true;
        constructed_.push_back(&o);
    }
    return o;
}

GameObject& World::instantiate(const ObjectTemplate& t, Transform* parent) {
    // On success the scope's destructor brings the new objects to life as this function returns,
    // provided no outer scope is open. On an exception abandon() first removes what was made so
    // far, and the destructor then finds none of it.
    ConstructionScope scope(*this);
    try {
        return t.build(*this, parent);
    } catch (...) {
        scope.abandon();
        throw;
    }
}

void World::destroy(GameObject& o, double seconds) {
    if (o.pending_destroy_ || shutting_down_) return;
    if (seconds > 0) {
        // A delay does not mark the object, so it lives on as usual and may still be destroyed
        // sooner. The end is in scaled time: asked for at 5 s with a delay of 2, it falls due at 7
        // s, and a pause puts it off.
        timed_destroys_.push_back({Ref<Object>(&o), time_.time() + seconds, false});
        return;
    }
    // Only marked and queued here; the memory stays valid until end_of_frame(), so a hook may
    // destroy its own object and go on running.
    o.pending_destroy_ = true;
    destroy_queue_.emplace_back(&o);
}

void World::destroy(Component& c, double seconds) {
    if (c.pending_destroy_ || shutting_down_) return;
    if (&c == &c.game_object().transform()) {
        log::warning("Cannot destroy the transform of " + c.game_object().path() + "; destroy the object instead");
        return;
    }
    if (seconds > 0) {
        timed_destroys_.push_back({Ref<Object>(&c), time_.time() + seconds, true});
        return;
    }
    c.pending_destroy_ = true;
    destroy_queue_.emplace_back(&c);
}

// The mark goes on the topmost object because destroy_roots_now() looks at roots only; everything
// below a kept root stays with it.
void World::keep_across_loads(GameObject& o) { o.transform().root()->game_object().kept_ = true; }

std::vector<GameObject*> World::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    // Freed objects leave a null slot until compact() runs, so walks over objects_ test each
    // entry.
    for (const auto& o : objects_)
        if (o) out.push_back(o.get());
    return out;
}

GameObject* World::find_object(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* r : roots_) {
        if (r->game_object().name() != head) continue;
        if (slash == std::string_view::npos) return &r->game_object();
        // Several roots may share a name; if the rest of the path is missing under one, the search
        // goes on to the next.
        if (Transform* t = r->find(path.substr(slash + 1))) return &t->game_object();
    }
    return nullptr;
}

// Returns the oldest match, since objects_ keeps creation order even through compact(). Inactive
// objects and those already marked for destruction do not count.
GameObject* World::find_with_tag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o && !o->pending_destroy_ && o->tag_ == tag && o->active_in_hierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o && !o->pending_destroy_ && o->tag_ == tag && o->active_in_hierarchy()) out.push_back(o.get());
    return out;
}

// --- life cycle -------------------------------------------------------------------------------

void World::collect_subtree(GameObject& root, std::vector<GameObject*>& out) const {
    out.push_back(&root);
    // Depth first, parents before children, children in sibling order.
    for (Transform* c : root.transform_->children_) collect_subtree(c->game_object(), out);
}

// A subtree listed at the end of subtrees_, for as long as it is walked. The hooks run on it may
// walk subtrees of their own, which go after it and are gone again before it is read on: so
// it is read by index, never through a pointer into the shared list.
class World::Subtree {
public:
    Subtree(World& w, GameObject& root) : list_(w.subtrees_), begin_(list_.size()) {
        w.collect_subtree(root, list_);
        end_ = list_.size();
    }
    // Cuts the shared list back to where this walk began; the capacity stays, so later walks can
    // reuse it.
    ~Subtree() { list_.resize(begin_); }
    Subtree(const Subtree&) = delete;
    Subtree& operator=(const Subtree&) = delete;

    std::size_t size() const noexcept { return end_ - begin_; }
    GameObject& operator[](std::size_t i) const { return *list_[begin_ + i]; }

private:
    std::vector<GameObject*>& list_;
    std::size_t begin_, end_;
};

void World::on_component_attached(Component& c) {
    GameObject& o = c.game_object();
    // An object under construction gets its hooks when the scope ends, and one marked for
    // destruction gets no new ones.
    if (o.under_construction_ || o.pending_destroy_) return;
    if (o.active_in_hierarchy()) bring_to_life(c);
}

void World::on_active_changed(GameObject& o) {
    if (o.under_construction_) return;
    Transform* parent = o.transform_->parent_;
    if (parent && !parent->game_object().active_in_hierarchy()) return; // hidden by a parent either way
    if (o.active_self_)
        activate_subtree(o);
    else
        deactivate_subtree(o);
}

void World::on_enabled_changed(Component& c) {
    GameObject& o = c.game_object();
    if (c.enabled_) {
        // A component whose on_created has not been reached is left alone here: bring_to_life()
        // checks enabled_ itself afterwards, so on_enabled never comes before on_created.
        if (c.created_ && !o.under_construction_ && !c.pending_destroy_ && o.active_in_hierarchy()) go_live(c);
    } else {
        go_dead(c);
    }
}

// --- change marks ------------------------------------------------------------------------------

void World::track_moved_transforms(bool on) {
    if (track_moves_ == on) return;
    track_moves_ = on;
    if (!on) clear_moved_transforms();
    else moved_.reserve(1024);
}

void World::clear_moved_transforms() noexcept {
    // Entries can be null where a transform was destroyed while marked.
    for (Transform* t : moved_)
        if (t) t->moved_ = false;
    moved_.clear();
}

void World::note_moved(Transform& t) noexcept {
    if (!track_moves_ || t.moved_) return;
    t.moved_ = true;
    t.moved_index_ = std::uint32_t(moved_.size());
    moved_.push_back(&t);
}

void World::forget_moved(Transform& t) noexcept {
    // The slot is blanked, not erased, so the indices held by the other marked transforms stay
    // right.
    if (t.moved_ && t.moved_index_ < moved_.size() && moved_[t.moved_index_] == &t) moved_[t.moved_index_] = nullptr;
    t.moved_ = false;
}

void World::reparent(GameObject& o, GameObject* new_parent) {
    // Compared with the state after the move, so hooks run only if the new place changes whether
    // the object is active, for example on going from an active parent to an inactive one.
    bool was_active = o.active_in_hierarchy();
    Transform& t = *o.transform_;
    auto& old_list = t.parent_ ? t.parent_->children_ : roots_;
    // Erasing keeps the order of the remaining siblings; the moved object always joins its new
    // list at the end.
    old_list.erase(std::remove(old_list.begin(), old_list.end(), &t), old_list.end());
    t.parent_ = new_parent ? new_parent->transform_ : nullptr;
    (t.parent_ ? t.parent_->children_ : roots_).push_back(&t);
    t.mark_moved();
    bool now_active = o.active_in_hierarchy();
    if (o.under_construction_ || was_active == now_active) return;
    if (now_active)
        activate_subtree(o);
    else
        deactivate_subtree(o);
}

void World::activate_subtree(GameObject& root) {
    const Subtree list(*this, root);
    for (std::size_t k = 0; k < list.size(); ++k) {
        GameObject& o = list[k];
        // Tested as each object's turn comes, because a hook run earlier in this walk may have
        // destroyed, hidden or moved it.
        if (o.pending_destroy_ || o.under_construction_ || !o.active_in_hierarchy()) continue;
        // By index: a hook may add components to its own object.
        for (std::size_t i = 1; i < o.components_.size(); ++i) bring_to_life(*o.components_[i]);
    }
}

void World::deactivate_subtree(GameObject& root) {
    const Subtree list(*this, root);
    // No test for activity is needed: go_dead() returns at once for a component that is not live,
    // so branches that were already inactive get no second on_disabled.
    for (std::size_t k = 0; k < list.size(); ++k) {
        GameObject& o = list[k];
        for (std::size_t i = 1; i < o.components_.size(); ++i) go_dead(*o.components_[i]);
    }
}

void World::bring_to_life(Component& c) {
    if (c.pending_destroy_) return;
    if (!c.created_) {
        // Set before the hook runs, so a nested call that reaches this component again does not
        // run on_created twice.
        c.created_ = true;
        guarded(c, "on_created", [&] { c.on_created(); });
    }
    GameObject& o = c.game_object();
    // All conditions are read after on_created, which may have disabled the component, hidden its
    // object or asked for its destruction.
    if (c.enabled_ && !c.live_ && !c.pending_destroy_ && !o.pending_destroy_ && o.active_in_hierarchy()) go_live(c);
}

void World::go_live(Component& c) {
    if (c.live_) return;
    // Set before the hook, so that a component which disables itself in on_enabled goes through
    // go_dead() properly, and the check after the hook sees it.
    c.live_ = true;
    guarded(c, "on_enabled", [&] { c.on_enabled(); });
    if (!c.live_) return; // it switched itself off again
    // A component that has not had its first run joins no phase list yet; run_first_runs() adds
    // it, so on_first_run comes before its first on_frame. One that has started before goes
    // straight back on its lists.
    if (!c.started_) {
        // Switched off and on again before its first run, a component keeps the slot it already
        // has and is not queued twice.
        if (!c.start_pending_) {
            c.start_pending_ = true;
            c.start_slot_ = std::uint32_t(start_pending_.size());
            start_pending_.push_back(&c);
        }
    } else {
        add_to_lists(c);
    }
}

void World::go_dead(Component& c) {
    if (!c.live_) return;
    // Cleared first, so that a hook which disables the component again finds nothing left to do
    // and on_disabled runs once.
    c.live_ = false;
    remove_from_lists(c);
    guarded(c, "on_disabled", [&] { c.on_disabled(); });
    // Comes after on_disabled, so routines that hook starts are covered too.
    routines_.stop_all(c);
}

void World::add_to_lists(Component& c) {
    // A set bit in missing_hooks_ keeps a component off that phase's list, and an index other than
    // none means it is already on it, so repeated calls add nothing.
    if (!(c.missing_hooks_ & Component::hook_frame) && c.frame_index_ == none) {
        c.frame_index_ = std::uint32_t(frame_list_.size());
        frame_list_.push_back(&c);
    }
    if (!(c.missing_hooks_ & Component::hook_late) && c.late_index_ == none) {
        c.late_index_ = std::uint32_t(late_list_.size());
        late_list_.push_back(&c);
    }
    if (!(c.missing_hooks_ & Component::hook_physics) && c.physics_index_ == none) {
        c.physics_index_ = std::uint32_t(physics_list_.size());
        physics_list_.push_back(&c);
    }
}

void World::remove_from_lists(Component& c) {
    if (c.frame_index_ != none) {
        // step() may be walking this very list, so the slot is set to null and skipped; erasing
        // would shift later components under the loop. holes_ asks for compact() at the end of the
        // frame.
        frame_list_[c.frame_index_] = nullptr;
        c.frame_index_ = none;
        holes_ = true;
    }
    if (c.late_index_ != none) {
        late_list_[c.late_index_] = nullptr;
        c.late_index_ = none;
        holes_ = true;
    }
    if (c.physics_index_ != none) {
        physics_list_[c.physics_index_] = nullptr;
        c.physics_index_ = none;
        holes_ = true;
    }
}

// Rethrows the stored exception only to learn its type. It goes to the log with the hook,
// component and object path, and the caller then carries on with the next component.
void World::report(Component& c, const char* hook, std::exception_ptr e) {
    std::string where = std::string(c.type_name()) + " on " + c.game_object().path();
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        log::error(std::string("Exception in ") + hook + " of " + where + ": " + ex.what());
    } catch (...) {
        log::error(std::string("Exception in ") + hook + " of " + where);
    }
}

// --- construction scopes ------------------------------------------------------------------------

World::ConstructionScope::ConstructionScope(World& w) : world_(w), first_(w.constructed_.size()) {
    // first_ marks where this scope's objects begin in the shared list, so abandoning an inner
    // scope leaves those of the outer one in place.
    ++world_.construction_depth_;
}

void World::ConstructionScope::abandon() {
    if (abandoned_) return;
    abandoned_ = true;
    // Held by Ref because destroying a parent also frees its children; their entries then read
    // null and are skipped.
    std::vector<Ref<GameObject>> made(world_.constructed_.begin() + std::ptrdiff_t(first_), world_.constructed_.end());
    world_.constructed_.resize(first_);
    for (auto& r : made) {
        GameObject* o = r.get();
        if (!o) continue;
        // constructed_ has already been cut back, so clearing the flag saves destroy_now() from
        // searching that list for each object.
        o->under_construction_ = false;
    }
    // Last made first: each is then the last of its siblings, so taking it out is cheap.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        GameObject* o = it->get();
        if (!o) continue;
        world_.destroy_now(*o); // no hooks ran on them, so none run now
    }
}

World::ConstructionScope::~ConstructionScope() {
    // Only the outermost scope goes on. Objects of an inner scope stay in constructed_ and come to
    // life together with the rest.
    if (--world_.construction_depth_ > 0) return;
    // The lists are taken from the world and given back: the hooks run below may construct
    // objects of their own, which then start lists of their own; kept, they let making an
    // object in steady play allocate nothing.
    std::vector<GameObject*> made;
    made.swap(world_.constructed_);
    std::vector<Ref<GameObject>> tops;
    tops.swap(world_.construction_tops_);
    for (GameObject* o : made) {
        Transform* p = o->transform_->parent_;
        // A top is an object whose parent was not made in this construction. If A with child B is
        // built under an existing P, only A is a top, and activating A reaches B.
        if (!p || !p->game_object().under_construction_) tops.emplace_back(o);
    }
    // Done after the tops are found, which depends on these flags, and before the first hook,
    // since activate_subtree() passes over objects still flagged.
    for (GameObject* o : made) o->under_construction_ = false;
    for (auto& r : tops)
        if (GameObject* o = r.get(); o && o->active_in_hierarchy()) world_.activate_subtree(*o);
    made.clear();
    tops.clear();
    if (world_.constructed_.empty() && world_.constructed_.capacity() < made.capacity()) world_.constructed_.swap(made);
    if (world_.construction_tops_.capacity() < tops.capacity()) world_.construction_tops_.swap(tops);
}

// --- frames -----------------------------------------------------------------------------------

void World::run_first_runs() {
    // The swap leaves start_pending_ empty to collect newcomers: what goes live during these hooks
    // has its first run in the next frame, so this loop cannot be extended while it runs.
    start_running_.swap(start_pending_);
    for (Component* c : start_running_) {
        if (!c) continue;
        c->start_pending_ = false;
        // A component switched off before its turn is skipped without being marked as started;
        // with start_pending_ cleared, going live again queues it anew.
        if (!c->live_ || c->started_) continue;
        c->started_ = true;
        guarded(*c, "on_first_run", [&] { c->on_first_run(); });
        // Only if on_first_run did not switch it off.
        if (c->live_) add_to_lists(*c);
    }
    start_running_.clear();
}

// Runs one frame: systems' before_frame, fixed steps, first runs, on_frame, routines,
// on_late_frame, the overlay and then the end of the frame. The fixed steps come before the first
// runs, so a new component gets its first physics step in the next frame at the earliest.
void World::step(double real_seconds) {
    int steps = time_.begin_frame(real_seconds);
    for (std::size_t i = 0; i < system_order_.size(); ++i) system_order_[i]->before_frame();

    for (int s = 0; s < steps; ++s) {
        // The length is fixed at the start, so components added by a hook wait for the next step.
        // Access is by index because adding may move the list's storage, and the pointer is copied
        // for the same reason.
        for (std::size_t i = 0, n = physics_list_.size(); i < n; ++i) {
            Component* c = physics_list_[i];
            if (!c) continue;
            try {
                c->on_physics_step();
            } catch (...) {
                report(*c, "on_physics_step", std::current_exception());
            }
            // Checked after the call, since the bit may have been set during it; the component
            // then leaves this list for good. If the hook already took it off, its index is none
            // and the slot is left alone.
            if ((c->missing_hooks_ & Component::hook_physics) && c->physics_index_ != none) {
                physics_list_[c->physics_index_] = nullptr;
                c->physics_index_ = none;
                holes_ = true;
            }
        }
        for (std::size_t i = 0; i < system_order_.size(); ++i) system_order_[i]->fixed_step(time_.fixed_delta());
    }

    run_first_runs();

    // Read after run_first_runs(), so components started in this frame also get their first
    // on_frame in it.
    for (std::size_t i = 0, n = frame_list_.size(); i < n; ++i) {
        Component* c = frame_list_[i];
        if (!c) continue;
        try {
            c->on_frame();
        } catch (...) {
            report(*c, "on_frame", std::current_exception());
        }
        if ((c->missing_hooks_ & Component::hook_frame) && c->frame_index_ != none) {
            frame_list_[c->frame_index_] = nullptr;
            c->frame_index_ = none;
            holes_ = true;
        }
    }

    routines_.run_frame();
    for (std::size_t i = 0; i < system_order_.size(); ++i) system_order_[i]->after_routines();

    for (std::size_t i = 0, n = late_list_.size(); i < n; ++i) {
        Component* c = late_list_[i];
        if (!c) continue;
        try {
            c->on_late_frame();
        } catch (...) {
            report(*c, "on_late_frame", std::current_exception());
        }
        if ((c->missing_hooks_ & Component::hook_late) && c->late_index_ != none) {
            late_list_[c->late_index_] = nullptr;
            c->late_index_ = none;
            holes_ = true;
        }
    }

    if (overlay_enabled_) {
        // In place, by index: objects made by an on_gui join the overlay from the next frame.
        for (std::size_t k = 0, n = objects_.size(); k < n; ++k) {
            GameObject* o = objects_[k].get();
            if (!o) continue;
            for (std::size_t i = 1; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.live_) guarded(c, "on_gui", [&] { c.on_gui(); });
            }
        }
    }

    end_of_frame();
}

void World::end_of_frame() {
    if (!timed_destroys_.empty()) {
        // The small margin absorbs rounding in the summed frame times, so an end due exactly now
        // does not slip by a frame.
        const double now = time_.time() + 1e-9;
        for (auto& t : timed_destroys_) {
            if (t.at > now) continue;
            if (Object* o = t.target.get()) {
                if (t.is_component)
                    destroy(static_cast<Component&>(*o));
                else
                    destroy(static_cast<GameObject&>(*o));
            }
            // An empty target marks the entry as spent; the sweep below removes all such entries
            // in one pass.
            t.target.reset();
        }
        std::erase_if(timed_destroys_, [](const TimedDestroy& t) { return !t.target; });
    }

    // By index: on_destroyed hooks may ask for more destructions, which go in this pass.
    for (std::size_t i = 0; i < destroy_queue_.size(); ++i) {
        // Null when the object was already freed earlier in this pass, for instance as part of its
        // parent's subtree.
        Object* o = destroy_queue_[i].get();
        if (!o) continue;
        if (auto* g = dynamic_cast<GameObject*>(o))
            destroy_now(*g);
        else
            destroy_component_now(static_cast<Component&>(*o));
    }
    destroy_queue_.clear();

    scenes_.end_of_frame();
    for (std::size_t i = 0; i < system_order_.size(); ++i) system_order_[i]->end_of_frame();
    // Left to the very end, when no phase loop is relying on the indices.
    if (holes_) compact();
}

void World::forget_start(Component& c) {
    if (!c.start_pending_) return;
    // The slot is compared first, because its number may by now belong to another component.
    if (c.start_slot_ < start_pending_.size() && start_pending_[c.start_slot_] == &c) start_pending_[c.start_slot_] = nullptr;
}

void World::destroy_roots_now(bool spare_kept) {
    // Taken out of the root list in one pass: one by one, each would shift all the rest.
    std::vector<Transform*> doomed;
    std::erase_if(roots_, [&](Transform* t) {
        if (spare_kept && t->game_object().kept_across_loads()) return false;
        doomed.push_back(t);
        return true;
    });
    std::vector<Ref<GameObject>> refs(doomed.size());
    for (std::size_t i = 0; i < doomed.size(); ++i) refs[i] = Ref<GameObject>(&doomed[i]->game_object());
    // These roots have already left roots_, so linked is false and the search for them there is
    // skipped.
    for (auto& r : refs)
        if (GameObject* o = r.get()) destroy_now(*o, false);
}

// Works in whole passes over the subtree: mark all, disable all, run on_destroyed on all, unlink
// the root, then free. Each hook can therefore still reach every other object of the subtree, and
// on_destroyed finds all its components already switched off. The marks come first so that
// components attached by these hooks are not brought to life.
void World::destroy_now(GameObject& root, bool linked) {
    const Subtree list(*this, root);
    for (std::size_t k = 0; k < list.size(); ++k) list[k].pending_destroy_ = true;
    for (std::size_t k = 0; k < list.size(); ++k)
        for (std::size_t i = 1; i < list[k].components_.size(); ++i) go_dead(*list[k].components_[i]);
    for (std::size_t k = 0; k < list.size(); ++k)
        for (std::size_t i = 1; i < list[k].components_.size(); ++i) {
            Component& c = *list[k].components_[i];
            // A component that never had on_created gets no on_destroyed either, as in an
            // abandoned construction.
            if (c.created_) guarded(c, "on_destroyed", [&] { c.on_destroyed(); });
        }

    Transform& t = *root.transform_;
    if (linked || t.parent_) {
        // From the back: whatever goes in bulk goes last made first.
        auto& siblings = t.parent_ ? t.parent_->children_ : roots_;
        if (auto it = std::find(siblings.rbegin(), siblings.rend(), &t); it != siblings.rend())
            siblings.erase(std::next(it).base());
    }
    t.parent_ = nullptr;

    // The list has parents first, so going backwards frees children before their parents.
    for (std::size_t k = list.size(); k-- > 0;) {
        GameObject* o = &list[k];
        // Going dead does not take a component out of the queue for first runs, and that queue
        // holds plain pointers; the slot must be blanked before the memory goes.
        for (auto& c : o->components_) forget_start(*c);
        if (o->under_construction_)
            std::erase(constructed_, o);
        objects_[o->world_index_].reset(); // frees the object and its components
        holes_ = true;
    }
}

void World::destroy_component_now(Component& c) {
    // The same order as for whole objects: on_disabled, then on_destroyed, then the start queue,
    // and only then the erase that frees the component.
    go_dead(c);
    if (c.created_) guarded(c, "on_destroyed", [&] { c.on_destroyed(); });
    forget_start(c);
    auto& list = c.game_object().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void World::compact() {
    holes_ = false;
    // Closes the gaps without changing the order and writes each component's new index back. From
    // A, null, B it makes A, B, and B's index goes from 2 to 1. The member pointer lets one
    // function serve all three lists.
    auto squeeze = [](std::vector<Component*>& list, std::uint32_t Component::*index) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            list[i]->*index = std::uint32_t(out);
            list[out++] = list[i];
        }
        list.resize(out);
    };
    squeeze(frame_list_, &Component::frame_index_);
    squeeze(late_list_, &Component::late_index_);
    squeeze(physics_list_, &Component::physics_index_);
    std::size_t out = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]) continue;
        objects_[i]->world_index_ = std::uint32_t(out);
        // Skipped while no gap has been met yet, where the object would be moved onto itself.
        if (out != i) objects_[out] = std::move(objects_[i]);
        ++out;
    }
    objects_.resize(out);
}

} // namespace engine

namespace engine {
// The generator belongs to the current world, so nested worlds draw from separate ones, and a call
// with no world running throws std::logic_error.
Random& random() { return World::current().system<Random>(); }
} // namespace engine
