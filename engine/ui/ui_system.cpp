/*
 * Turns touches into calls on controls, once per frame. A touch that begins is resolved by
 * raycast, then by a walk up the parents to a control, and the pair is remembered in presses_.
 * Later phases look the touch up by id, so a drag stays with the control it started on even when
 * the finger leaves its rectangle. Hit tests and the rectangles handed to controls share the same
 * screen_ size.
 */
#include "engine/ui/ui_system.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"

namespace engine {

UiSystem::UiSystem(World& world) : world_(world), input_(world.system<Input>()) { presses_.reserve(8); }

void UiSystem::set_screen_size(int width, int height) {
    // Zero or negative sizes become 1, so layout never gets an empty screen.
    screen_ = glm::vec2(float(std::max(width, 1)), float(std::max(height, 1)));
}

int screen_width() { return World::current().system<UiSystem>().screen_width(); }
int screen_height() { return World::current().system<UiSystem>().screen_height(); }

namespace {

bool takes_touches(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->is_active_and_enabled()) continue;
        if (dynamic_cast<const Selectable*>(c.get())) return true;
        if (auto* i = dynamic_cast<const Image*>(c.get()); i && i->raycast_target_) return true;
        if (auto* t = dynamic_cast<const Text*>(c.get()); t && t->raycast_target_) return true;
    }
    return false;
}

// Walks parent first, then children in order, and each hit overwrites best, so the last one
// visited wins. An inactive object hides its whole subtree, but a parent that is missed does not:
// a child may lie outside its parent's rectangle.
void visit(const Transform& t, glm::vec2 p, glm::vec2 screen, GameObject*& best) {
    GameObject& o = t.game_object();
    if (!o.active_self() || o.pending_destroy()) return;
    if (auto* r = dynamic_cast<const RectTransform*>(&t); r && takes_touches(o) && r->screen_rect(screen).contains(p))
        best = &o;
    for (const Transform* c : t.children()) visit(*c, p, screen, best);
}

} // namespace

GameObject* UiSystem::raycast(glm::vec2 p) const {
    GameObject* best = nullptr;
    for (const Transform* r : world_.root_transforms()) visit(*r, p, screen_, best);
    return best;
}

Selectable* UiSystem::control_at(glm::vec2 p) const {
    GameObject* hit = raycast(p);
    // Starts at the hit object itself, so a label inside a button leads to the button.
    // Interactability is not tested here, so a disabled-looking control still takes the touch from
    // those above it.
    for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->game_object().components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->is_active_and_enabled()) return s;
    return nullptr;
}

void UiSystem::before_frame() {
    const std::vector<Touch>& touches = input_.touches();
    // Remaining presses still need the clean-up at the end, even with no touches left.
    if (touches.empty() && presses_.empty()) return;
    auto find = [this](int id) {
        return std::find_if(presses_.begin(), presses_.end(), [id](const Press& p) { return p.touch == id; });
    };
    auto rect_of = [this](const Selectable& s) {
        auto* r = dynamic_cast<const RectTransform*>(&s.transform());
        // A control without a RectTransform is given the whole screen.
        return r ? screen_rect(*r) : Rect{0, 0, screen_.x, screen_.y};
    };
    for (const Touch& t : touches) {
        switch (t.phase) {
        case TouchPhase::began:
            if (Selectable* s = control_at(t.position); s && s->is_interactable()) {
                presses_.push_back({t.id, Ref<Selectable>(s)});
                world_.guarded(*s, "on_pointer_down", [&] { s->on_pointer_down(t.position, rect_of(*s)); });
            }
            break;
        case TouchPhase::moved:
            if (auto it = find(t.id); it != presses_.end())
                if (Selectable* s = it->control.get(); s && s->is_interactable())
                    world_.guarded(*s, "on_drag", [&] { s->on_drag(t.position, rect_of(*s)); });
            break;
        case TouchPhase::stationary: break;
        case TouchPhase::ended:
        case TouchPhase::cancelled:
            if (auto it = find(t.id); it != presses_.end()) {
                Selectable* s = it->control.get();
                // The control is read out first because erasing invalidates the iterator, and the
                // press is gone before the click handler runs. A cancelled touch ends here without
                // a click.
                presses_.erase(it);
                if (t.phase == TouchPhase::ended && s && s->is_interactable() && control_at(t.position) == s)
                    world_.guarded(*s, "on_click", [&] { s->on_pointer_click(); });
            }
            break;
        }
    }
    // Touches that Input no longer has (dropped as impossible) hold nothing down.
    std::erase_if(presses_, [this](const Press& p) { return !input_.find_touch(p.touch) || !p.control; });
}

} // namespace engine
