/*
 * Turns a handle's three numbers into a running tween and changes it. The functions look the
 * system up by id, then ask it for the record by slot and generation; a null from either leaves
 * everything unchanged. Settings land in the Record or in the Slot beside it. Step callbacks
 * arrive already wrapped to take four floats, and large ones go through the step pool before being
 * stored like small ones.
 */
#include "tween/tween_handle.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/log.hpp"
#include "tween/step_pool.hpp"
#include "tween/tween_record.hpp"
#include "tween/tween_system.hpp"
#include "tween/warn_once.hpp"

namespace tween {

using detail::clean_seconds;
using detail::Kind;
using detail::owner_of;
using detail::Record;

bool TweenHandle::active() const {
    TweenSystem* s = TweenSystem::from_id(system_);
    return s && s->find(slot_, generation_);
}

void TweenHandle::stop() {
    TweenSystem* s = TweenSystem::from_id(system_);
    if (s && s->find(slot_, generation_)) s->kill(slot_);
}

void TweenHandle::stop_after(double seconds) {
    TweenSystem* s = TweenSystem::from_id(system_);
    Record* r = s ? s->find(slot_, generation_) : nullptr;
    if (!r) return;
    // Written as a negation so that NaN, like zero and negative times, ends the tween at once.
    if (!(seconds > 0)) {
        s->kill(slot_);
        return;
    }
    r->flags |= detail::timed_stop;
    // The cap keeps infinity and huge doubles within float range before the conversion.
    s->slot_at(slot_).stop_in = float(std::min(seconds, 1e30));
}

TweenHandle& TweenHandle::set_delay(double seconds) {
    TweenSystem* s = TweenSystem::from_id(system_);
    Record* r = s ? s->find(slot_, generation_) : nullptr;
    // The delay is stored as negative time: 0.2 sets t to -0.2. Calling again replaces the wait
    // that is left instead of adding to it.
    if (r && !(r->flags & detail::started)) r->t = -clean_seconds(seconds);
    return *this;
}

TweenHandle& TweenHandle::set_ease(Curve curve) {
    TweenSystem* s = TweenSystem::from_id(system_);
    if (Record* r = s ? s->find(slot_, generation_) : nullptr)
        r->curve = int(curve) < curve_count ? curve : Curve::linear;
    return *this;
}

TweenHandle& TweenHandle::set_loop(TweenLoop loop) {
    switch (loop) {
    case TweenLoop::none: return set_once();
    case TweenLoop::loop: return set_clamp(-1);
    case TweenLoop::pingPong: return set_ping_pong(-1);
    }
    detail::warn_once("TweenLoop", std::int32_t(loop), "playing once");
    return set_once();
}

TweenHandle& TweenHandle::set_repeat_style(Repeat style, int n) {
    TweenSystem* s = TweenSystem::from_id(system_);
    Record* r = s ? s->find(slot_, generation_) : nullptr;
    if (!r) return *this;
    r->repeat = style;
    // Counts single passes: ping_pong 3 gives 6, clamp 0 gives 1, and a negative n gives -1 except
    // for once, which ignores n. The ping_pong count is capped at half the int32 maximum so that
    // doubling it cannot overflow.
    if (style == Repeat::once)
        r->passes = 1;
    else if (n < 0)
        r->passes = -1;
    else if (style == Repeat::ping_pong)
        r->passes = 2 * std::clamp(n, 1, std::numeric_limits<std::int32_t>::max() / 2);
    else
        r->passes = std::max(n, 1);
    return *this;
}

TweenHandle& TweenHandle::set_on_complete(Action action) {
    TweenSystem* s = TweenSystem::from_id(system_);
    if (s && s->find(slot_, generation_)) s->slot_at(slot_).on_complete = std::move(action);
    return *this;
}

TweenHandle& TweenHandle::set_on_start(Action action) {
    TweenSystem* s = TweenSystem::from_id(system_);
    Record* r = s ? s->find(slot_, generation_) : nullptr;
    if (!r) return *this;
    // Tested before the move below, which empties action; the flag has to match what the slot
    // holds.
    if (action)
        r->flags |= detail::has_start;
    else
        r->flags &= std::uint8_t(~detail::has_start);
    s->slot_at(slot_).on_start = std::move(action);
    return *this;
}

namespace detail {

ValueKind value_kind(const TweenHandle& h) {
    TweenSystem* s = TweenSystem::from_id(h.system_);
    Record* r = s ? s->find(h.slot_, h.generation_) : nullptr;
    if (!r) return ValueKind::none;
    switch (r->kind) {
    case Kind::value_real: return ValueKind::real;
    case Kind::value_vec3: return ValueKind::vec3;
    case Kind::value_color: return ValueKind::color;
    default: return ValueKind::object;
    }
}

void set_step(const TweenHandle& h, Step step) {
    TweenSystem* s = TweenSystem::from_id(h.system_);
    // The handle is checked first so that a stale one takes no pool entry. If set_small_step
    // refuses the step, destroying it releases the entry.
    if (s && s->find(h.slot_, h.generation_)) set_small_step(h, s->step_pool_->hold(std::move(step)));
}

void set_small_step(const TweenHandle& h, SmallStep step) {
    TweenSystem* s = TweenSystem::from_id(h.system_);
    Record* r = s ? s->find(h.slot_, h.generation_) : nullptr;
    if (!r) return;
    const Slot& slot = s->slot_at(h.slot_);
    // A staged tween's index counts into incoming_, so it may equal running_step_ by chance, say
    // both 3, without being the running tween. Replacing the running step would destroy the
    // callable during its own call.
    if (!slot.staged && slot.index == s->running_step_) {
        engine::log::error("tween on '" + owner_of(*r)->path() + "': a step callback cannot replace itself");
        return;
    }
    r->step = std::move(step);
}

void report_step_mismatch(const TweenHandle& h) {
    TweenSystem* s = TweenSystem::from_id(h.system_);
    Record* r = s ? s->find(h.slot_, h.generation_) : nullptr;
    if (!r) return;
    const char* takes = r->kind == Kind::value_real   ? "a float"
                        : r->kind == Kind::value_vec3 ? "a glm::vec3"
                        : r->kind == Kind::value_color ? "an engine::Color"
                                                       : "nothing (it is an object tween)";
    engine::log::error("tween on '" + owner_of(*r)->path() + "': the step callback does not take " + takes +
                       "; it is not set");
}

} // namespace detail

} // namespace tween
