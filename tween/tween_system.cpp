#include "tween/tween_system.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "tween/fast_trig.hpp"
#include "tween/step_pool.hpp"
#include "tween/tween_record.hpp"

namespace tween {

using detail::clean_seconds;
using detail::Kind;
using detail::owner_of;
using detail::Record;
using detail::target_of;

namespace {

std::vector<TweenSystem*>& systems() {
    static std::vector<TweenSystem*> all{nullptr}; // id 0 is the empty handle's
    return all;
}

float angle_towards(float from, float to) {
    float d = std::fmod(from - to, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return to + d;
}

std::uint32_t next_random(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

float signed_unit(std::uint32_t& s) { return float(next_random(s) >> 8) * (2.f / 16777216.f) - 1.f; }

constexpr float half_radian = 0.00872664626f; // pi / 360

// engine::quat_from_euler (z first, then x, then y: qy * qx * qz) from the sines and cosines
// of the half angles, multiplied out with the zeros of the three single-axis turns left out.
[[gnu::always_inline]] inline glm::quat quat_from_half_angles(float sx, float sy, float sz, float cx, float cy,
                                                              float cz) {
    const float w = cy * cx, x = cy * sx, y = sy * cx, z = -sy * sx; // qy * qx
    return glm::quat(w * cz - z * sz, x * cz + y * sz, y * cz - x * sz, w * sz + z * cz);
}

[[gnu::always_inline]] inline glm::quat fast_quat_from_euler(const glm::vec3& degrees) {
    alignas(16) float half[4] = {degrees.x * half_radian, degrees.y * half_radian, degrees.z * half_radian, 0.f};
    alignas(16) float sn[4], cs[4];
    detail::fast_sincos(half, sn, cs, 4);
    return quat_from_half_angles(sn[0], sn[1], sn[2], cs[0], cs[1], cs[2]);
}

[[gnu::always_inline]] inline glm::quat fast_angle_axis(float radians, const glm::vec3& axis) {
    float s, c;
    detail::fast_sincos(radians * 0.5f, s, c);
    return glm::quat(c, axis * s);
}

void note_base(Record& r) {
    if (r.data.turn.base == glm::quat(1, 0, 0, 0)) r.flags |= detail::unturned_base;
    else r.flags &= std::uint8_t(~detail::unturned_base);
}

} // namespace

// --- the system --------------------------------------------------------------------------

TweenSystem::TweenSystem(engine::World& world)
    : world_(world), id_(std::uint32_t(systems().size())), step_pool_(std::make_unique<detail::StepPool>()) {
    systems().push_back(this);
    reserve(1024);
}

TweenSystem::~TweenSystem() { systems()[id_] = nullptr; }

TweenSystem* TweenSystem::from_id(std::uint32_t id) noexcept {
    const auto& all = systems();
    return id < all.size() ? all[id] : nullptr;
}

void TweenSystem::reserve(std::size_t tweens) {
    // Records must not move while their callbacks run.
    if (!in_pass_ && records_.capacity() < tweens) records_.reserve(tweens);
    if (incoming_.capacity() < tweens) incoming_.reserve(tweens);
    if (slots_.capacity() < tweens) slots_.reserve(tweens);
    if (free_slots_.capacity() < slots_.capacity()) free_slots_.reserve(slots_.capacity());
    if (owners_.capacity() < tweens) owners_.reserve(tweens);
    if (free_owners_.capacity() < tweens) free_owners_.reserve(tweens);
}

// --- the owner table ------------------------------------------------------------------------

std::uint32_t TweenSystem::acquire_owner(const engine::Object& object) {
    const std::uint32_t slot = object.slot(), generation = object.generation();
    if (slot >= owner_by_object_slot_.size()) owner_by_object_slot_.resize(std::size_t(slot) + 1 + slot / 2, 0);
    if (std::uint32_t e = owner_by_object_slot_[slot]; e != 0) {
        detail::OwnerEntry& entry = owners_[e - 1];
        if (entry.generation == generation) {
            ++entry.tweens;
            return e - 1;
        }
        // The slot's earlier object is gone; its entry lives on until its tweens are ended.
    }
    std::uint32_t index;
    if (!free_owners_.empty()) {
        index = free_owners_.back();
        free_owners_.pop_back();
    } else {
        index = std::uint32_t(owners_.size());
        owners_.emplace_back();
        if (free_owners_.capacity() < owners_.capacity()) free_owners_.reserve(owners_.capacity());
    }
    owners_[index] = {slot, generation, 1, true};
    owner_by_object_slot_[slot] = index + 1;
    return index;
}

void TweenSystem::release_owner(std::uint32_t index) {
    detail::OwnerEntry& entry = owners_[index];
    if (--entry.tweens > 0) return;
    if (owner_by_object_slot_[entry.slot] == index + 1) owner_by_object_slot_[entry.slot] = 0;
    free_owners_.push_back(index);
}

// Within one tween phase no object is destroyed (destruction waits for the end of the
// frame), so one look-up per object serves the whole phase.
bool TweenSystem::refresh_owners() {
    // No object ended since the last look: the owners it found live still are, and the
    // tweens of the others were ended then.
    if (engine::Object::ended_count() == owners_checked_at_) return true;
    owners_checked_at_ = engine::Object::ended_count();
    bool all_live = true;
    for (detail::OwnerEntry& e : owners_)
        if (e.tweens > 0) {
            e.live = engine::Object::is_live(e.slot, e.generation);
            all_live = all_live && e.live;
        }
    return all_live;
}

void TweenSystem::end_orphans() {
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (!(records_[i].flags & detail::dead) && !owners_[records_[i].owner].live) kill(records_[i].slot);
}

detail::Slot& TweenSystem::slot_at(std::uint32_t slot) { return slots_[slot]; }

Record* TweenSystem::find(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= slots_.size()) return nullptr;
    const detail::Slot& s = slots_[slot];
    if (!s.used || s.generation != generation) return nullptr;
    Record& r = s.staged ? incoming_[s.index] : records_[s.index];
    const detail::OwnerEntry& owner = owners_[r.owner];
    return engine::Object::is_live(owner.slot, owner.generation) ? &r : nullptr;
}

TweenHandle TweenSystem::start(Record&& record) {
    std::uint32_t slot;
    if (!free_slots_.empty()) {
        slot = free_slots_.back();
        free_slots_.pop_back();
    } else {
        slot = std::uint32_t(slots_.size());
        slots_.emplace_back();
        if (free_slots_.capacity() < slots_.capacity()) free_slots_.reserve(slots_.capacity());
    }
    record.slot = slot;
    record.owner = acquire_owner(*detail::lifetime_of(record));
    record.inv_duration = record.duration > 0 ? 1.f / record.duration : 0.f;
    incoming_.push_back(std::move(record));
    detail::Slot& s = slots_[slot];
    s.used = true;
    s.staged = true;
    s.index = std::uint32_t(incoming_.size() - 1);
    ++live_;
    return TweenHandle(id_, slot, s.generation);
}

void TweenSystem::kill(std::uint32_t slot) {
    detail::Slot& s = slots_[slot];
    Record& r = s.staged ? incoming_[s.index] : records_[s.index];
    r.flags |= detail::dead;
    // A step callback that stops its own tween is destroyed once it returns.
    detail::SmallStep step;
    if (s.staged || s.index != running_step_) step = std::move(r.step);
    if (!s.staged) ++holes_;
    Action completion = std::move(s.on_complete), start_action = std::move(s.on_start);
    s.used = false;
    ++s.generation;
    free_slots_.push_back(slot);
    release_owner(r.owner);
    --live_;
}

void TweenSystem::merge_incoming() {
    if (incoming_.empty()) return;
    if (records_.size() + incoming_.size() > records_.capacity() && holes_ > 0) compact();
    for (Record& r : incoming_) {
        if (r.flags & detail::dead) continue;
        detail::Slot& s = slots_[r.slot];
        s.staged = false;
        s.index = std::uint32_t(records_.size());
        records_.push_back(std::move(r));
    }
    incoming_.clear();
}

void TweenSystem::compact() {
    std::size_t w = 0;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (records_[i].flags & detail::dead) continue;
        if (w != i) records_[w] = std::move(records_[i]);
        slots_[records_[w].slot].index = std::uint32_t(w);
        ++w;
    }
    records_.erase(records_.begin() + std::ptrdiff_t(w), records_.end());
    holes_ = 0;
}

// Called from a catch block: logs what the callback threw.
void TweenSystem::report(const Record& r, const char* what) const {
    std::string message = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    engine::log::error("tween on '" + owner_of(r)->path() + "': " + what + " failed: " + message);
}

[[gnu::always_inline]] inline void TweenSystem::step_value(std::size_t i, float e) {
    Record& r = records_[i];
    if (!r.step) return;
    const auto& d = r.data.value;
    const float f = 1 - e;
    glm::vec4 v = r.kind == Kind::value_real ? glm::vec4(d.from.x * f + d.to.x * e, 0, 0, 0) : d.from * f + d.to * e;
    running_step_ = i;
    try {
        r.step(v);
    } catch (...) {
        report(r, "step callback");
    }
    running_step_ = SIZE_MAX;
    if (r.flags & detail::dead) r.step.reset();
}

// Whether a record may run while rotations before it wait: it neither reads a rotation nor
// runs an action.
inline bool TweenSystem::may_pass_turns(const Record& r) {
    switch (r.kind) {
    case Kind::rotate:
    case Kind::rotate_around:
    case Kind::scale:
    case Kind::color:
    case Kind::alpha: return true;
    // A child's world position is reached through its parents' rotations.
    case Kind::move: return r.data.vec.target->parent() == nullptr;
    default: return false; // value steps, and shakes that write rotations themselves
    }
}

void TweenSystem::after_routines() {
    merge_incoming();
    // The tweens of objects that went end first, so the pass below meets live ones only.
    if (!refresh_owners()) end_orphans();
    const float dt = float(world_.time().delta());
    if (!(dt > 0)) { // frozen time: nothing else moves
        if (holes_ > 0 && holes_ * 8 >= records_.size()) compact();
        return;
    }
    in_pass_ = true;
    // Records do not move during the pass (new ones wait in incoming_), so one pointer serves.
    Record* const records = records_.data();
    const std::size_t n = records_.size(); // tweens started from callbacks wait for the next frame
    const Record* const end = records + n;
    for (std::size_t i = 0; i < n; ++i) {
        Record& r = records[i];
        const std::uint8_t flags = r.flags;
        float t = r.t + dt;
        const bool plain = (flags & (detail::started | detail::dead | detail::timed_stop)) == detail::started;
        // Into its next pass when that is not its last, as advance() would step it, without
        // leaving the common path (and writing the rotations waiting on it). Only where one
        // pass end is crossed, and not for a turn that spins on: advance() adds its passes to
        // its base.
        if (plain && t >= r.duration && r.duration > 0 && t < 2 * r.duration &&
            (r.passes < 0 || r.passes - r.passes_done > 1) &&
            !(r.kind == Kind::rotate_around && r.repeat == Repeat::repeat)) {
            r.passes_done = r.passes < 0 ? (r.passes_done + 1) & 1 : r.passes_done + 1;
            t -= r.duration;
        }
        // The common case inline, with one test of the flags: a tween that has started, has no
        // stop timer and stays within its pass.
        if (plain && t < r.duration) {
            r.t = t;
            // Passes back of a ping-pong run the fraction backwards: |1 - p| there, |0 - p|
            // elsewhere, without a branch (the parity of tweens out of step is a coin toss).
            const unsigned back = unsigned(r.repeat == Repeat::ping_pong) & unsigned(r.passes_done & 1);
            const float p = std::fabs(float(back) - t * r.inv_duration);
            const float e = detail::eased(r.curve, p);
            if (detail::is_value(r.kind)) {
                step_value(i, e); // no rotation waits here: the record before saw to it
                continue;
            }
            auto& d = r.data;
            const float f = 1 - e;
            switch (r.kind) {
            case Kind::move: d.vec.target->set_position(d.vec.from * f + d.vec.to * e); break;
            case Kind::scale: d.vec.target->set_local_scale(d.vec.from * f + d.vec.to * e); break;
            case Kind::color: d.color.target->set_color(engine::Color(d.color.from * f + d.color.to * e)); break;
            case Kind::alpha: d.alpha.target->set_alpha(d.alpha.from * f + d.alpha.to * e); break;
            case Kind::rotate: queue_euler(i, e); break;
            case Kind::rotate_around: queue_turn(i, e); break;
            default: apply(i, e, false); break;
            }
            if (pending_count_ > 0 && (&r + 1 == end || !may_pass_turns(*(&r + 1)))) write_turns();
            continue;
        }
        // Starting, ending and stop timers run actions and read transforms: the rotations
        // before them are written first.
        if (pending_count_ > 0) write_turns();
        if (flags & detail::dead) continue;
        if ((flags & detail::timed_stop) && (slots_[r.slot].stop_in -= dt) <= 0) {
            kill(r.slot);
            continue;
        }
        r.t = t;
        if (!(flags & detail::started)) {
            if (t < 0) continue;
            if (!begin(i)) continue;
        } else if (t < r.duration) {
            // Within its pass, with a stop timer still running.
            const unsigned back = unsigned(r.repeat == Repeat::ping_pong) & unsigned(r.passes_done & 1);
            const float e = detail::eased(r.curve, std::fabs(float(back) - t * r.inv_duration));
            if (detail::is_value(r.kind)) step_value(i, e);
            else apply(i, e, false);
            continue;
        }
        advance(i);
    }
    write_turns();
    in_pass_ = false;
    if (holes_ > 0 && holes_ * 8 >= records_.size()) compact();
}

bool TweenSystem::begin(std::size_t i) {
    Record& r = records_[i];
    r.flags |= detail::started;
    if (r.flags & detail::has_start) {
        r.flags &= std::uint8_t(~detail::has_start);
        Action action = std::move(slots_[r.slot].on_start);
        try {
            action();
        } catch (...) {
            report(r, "start action");
        }
        if (r.flags & detail::dead) return false;
    }
    auto& d = r.data;
    switch (r.kind) {
    case Kind::move: d.vec.from = d.vec.target->position(); break;
    case Kind::scale: d.vec.from = d.vec.target->local_scale(); break;
    case Kind::rotate: {
        glm::vec3 now = d.vec.target->euler_angles();
        int moving = 0, count = 0;
        for (int a = 0; a < 3; ++a) {
            d.vec.from[a] = angle_towards(now[a], d.vec.to[a]);
            if (d.vec.from[a] != 0 || d.vec.to[a] != 0) {
                moving = a;
                ++count;
            }
        }
        if (count <= 1) r.flags |= std::uint8_t((moving + 1) << detail::one_axis_shift);
        break;
    }
    // At unit length, as the library would keep it: the pass's rotations are built on it and
    // stored unchecked, so a chain of tweens each starting where the last stopped cannot drift.
    case Kind::rotate_around:
        d.turn.base = engine::unit_rotation(d.turn.target->local_rotation());
        note_base(r);
        break;
    case Kind::color: d.color.from = d.color.target->color().vec(); break;
    case Kind::alpha: d.alpha.from = d.alpha.target->alpha(); break;
    case Kind::shake: d.shake.start = d.shake.target->local_rotation(); break;
    default: break;
    }
    return true;
}

namespace {
void turn_base(Record& r, double passes) {
    auto& d = r.data.turn;
    double degrees = std::fmod(double(d.degrees) * passes, 360.0);
    d.base = glm::normalize(d.base * glm::angleAxis(glm::radians(float(degrees)), d.axis));
    note_base(r);
}
} // namespace

void TweenSystem::advance(std::size_t i) {
    Record& r = records_[i];
    bool finished = false;
    const bool turns_on = r.kind == Kind::rotate_around && r.repeat == Repeat::repeat;
    if (r.t >= r.duration) {
        if (r.duration > 0) {
            // A frame crosses one pass end at a time but for tiny durations: then t - duration
            // is exact, as the remainder below is.
            const bool one_pass = r.t < 2 * r.duration;
            double passes = one_pass ? 1.0 : std::floor(double(r.t) / r.duration);
            if (r.passes >= 0 && passes >= double(r.passes - r.passes_done)) {
                finished = true;
                if (turns_on) turn_base(r, double(r.passes - r.passes_done - 1));
            } else {
                if (turns_on) turn_base(r, passes);
                // Only the parity matters once the count is endless.
                if (one_pass) {
                    r.passes_done = r.passes < 0 ? (r.passes_done + 1) & 1 : r.passes_done + 1;
                    r.t -= r.duration;
                } else {
                    double done = double(r.passes_done) + passes;
                    if (r.passes < 0) done = std::fmod(done, 2.0);
                    r.passes_done = std::int32_t(done);
                    r.t = std::fmod(r.t, r.duration);
                }
            }
        } else if (r.passes >= 0) {
            finished = true;
        } else {
            r.t = 0; // a zero-length endless tween holds the end of its pass
        }
    }
    float eased;
    if (finished) {
        bool back = r.repeat == Repeat::ping_pong && ((r.passes - 1) & 1);
        eased = detail::eased(r.curve, back ? 0.f : 1.f);
    } else {
        float p = r.duration > 0 ? r.t * r.inv_duration : 1.f;
        if (r.repeat == Repeat::ping_pong && (r.passes_done & 1)) p = 1 - p;
        eased = detail::eased(r.curve, p);
    }
    apply(i, eased, finished);
    if (finished && !(records_[i].flags & detail::dead)) finish(i);
}

void TweenSystem::apply(std::size_t i, float e, bool exact) {
    Record& r = records_[i];
    auto& d = r.data;
    const float f = 1 - e;
    switch (r.kind) {
    case Kind::value_real:
    case Kind::value_vec3:
    case Kind::value_color: step_value(i, e); return;
    case Kind::move: d.vec.target->set_position(d.vec.from * f + d.vec.to * e); return;
    case Kind::scale: d.vec.target->set_local_scale(d.vec.from * f + d.vec.to * e); return;
    case Kind::rotate: {
        const glm::vec3 angles = d.vec.from * f + d.vec.to * e;
        d.vec.target->set_rotation(exact ? engine::quat_from_euler(angles) : fast_quat_from_euler(angles));
        return;
    }
    case Kind::rotate_around: {
        const float radians = glm::radians(d.turn.degrees * e);
        const glm::quat turn = exact ? glm::angleAxis(radians, d.turn.axis) : fast_angle_axis(radians, d.turn.axis);
        d.turn.target->set_local_rotation(d.turn.base * turn);
        return;
    }
    case Kind::color: d.color.target->set_color(engine::Color(d.color.from * f + d.color.to * e)); return;
    case Kind::alpha: d.alpha.target->set_alpha(d.alpha.from * f + d.alpha.to * e); return;
    case Kind::shake: {
        if (!(f > 0)) {
            d.shake.target->set_local_rotation(d.shake.start);
            return;
        }
        glm::vec3 turn(signed_unit(d.shake.random), signed_unit(d.shake.random), signed_unit(d.shake.random));
        d.shake.target->set_local_rotation(d.shake.start * fast_quat_from_euler(turn * d.shake.strength * f));
        return;
    }
    }
}

// A rotation inside its pass waits here with a few others, and their sines are worked out
// side by side: one at a time, each waits on the latency of its own series. They are written
// in the order they came, before any record that could read them (see may_pass_turns) and
// before anything off the common path, so what every later tween and action sees is as if
// each had been written at once.
[[gnu::always_inline]] inline void TweenSystem::queue_turn(std::size_t i, float eased) {
    turn_halves_[turn_lanes_++] = glm::radians(records_[i].data.turn.degrees * eased) * 0.5f;
    pending_turns_[pending_count_++] = std::uint32_t(i);
    if (pending_count_ == turn_batch) write_turns();
}

[[gnu::always_inline]] inline void TweenSystem::queue_euler(std::size_t i, float eased) {
    const auto& d = records_[i].data.vec;
    if (const unsigned axis = (records_[i].flags & detail::one_axis) >> detail::one_axis_shift; axis != 0) {
        turn_halves_[turn_lanes_++] = (d.from[axis - 1] * (1 - eased) + d.to[axis - 1] * eased) * half_radian;
    } else {
        const glm::vec3 angles = d.from * (1 - eased) + d.to * eased;
        turn_halves_[turn_lanes_] = angles.x * half_radian;
        turn_halves_[turn_lanes_ + 1] = angles.y * half_radian;
        turn_halves_[turn_lanes_ + 2] = angles.z * half_radian;
        turn_lanes_ += 3;
    }
    pending_turns_[pending_count_++] = std::uint32_t(i);
    if (pending_count_ == turn_batch) write_turns();
}

void TweenSystem::write_turns() {
    if (pending_count_ == 0) return;
    // Lanes past the last angle are worked out and left unread.
    alignas(16) float sines[std::size(turn_halves_)], cosines[std::size(turn_halves_)];
    const int lanes = (turn_lanes_ + 3) & ~3;
    for (int k = turn_lanes_; k < lanes; ++k) turn_halves_[k] = 0;
    detail::fast_sincos(turn_halves_, sines, cosines, lanes);
    int n = 0;
    for (int k = 0; k < pending_count_; ++k) {
        const Record& r = records_[pending_turns_[k]];
        if (r.kind == Kind::rotate) {
            // The same products as the three angles', without the ones by zero sines.
            if (const unsigned axis = (r.flags & detail::one_axis) >> detail::one_axis_shift; axis != 0) {
                const float sn = sines[n];
                r.data.vec.target->set_unit_rotation(glm::quat(cosines[n], axis == 1 ? sn : 0.f, axis == 2 ? sn : 0.f,
                                                               axis == 3 ? sn : 0.f));
                ++n;
                continue;
            }
            r.data.vec.target->set_unit_rotation(quat_from_half_angles(sines[n], sines[n + 1], sines[n + 2], cosines[n],
                                                                       cosines[n + 1], cosines[n + 2]));
            n += 3;
        } else {
            const auto& d = r.data.turn;
            const glm::quat turn(cosines[n], d.axis * sines[n]);
            d.target->set_unit_local_rotation(r.flags & detail::unturned_base ? turn : d.base * turn);
            ++n;
        }
    }
    pending_count_ = 0;
    turn_lanes_ = 0;
}

void TweenSystem::finish(std::size_t i) {
    const std::uint32_t slot = records_[i].slot;
    Action done = std::move(slots_[slot].on_complete);
    kill(slot);
    if (!done) return;
    try {
        done();
    } catch (...) {
        report(records_[i], "completion action");
    }
}

void TweenSystem::cancel_all(engine::GameObject& object) {
    auto on_object = [&](const Record& r) {
        if (r.flags & detail::dead) return false;
        const detail::OwnerEntry& owner = owners_[r.owner];
        if (detail::is_value(r.kind)) return owner.slot == object.slot() && owner.generation == object.generation();
        return engine::Object::is_live(owner.slot, owner.generation) && &target_of(r)->game_object() == &object;
    };
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (on_object(records_[i])) kill(records_[i].slot);
    for (std::size_t i = 0; i < incoming_.size(); ++i)
        if (on_object(incoming_[i])) kill(incoming_[i].slot);
}

// --- starting tweens ----------------------------------------------------------------------

namespace {
Record value_record(engine::GameObject& owner, Kind kind, const glm::vec4& from, const glm::vec4& to, double seconds) {
    Record r;
    r.kind = kind;
    r.duration = clean_seconds(seconds);
    r.data.value = {from, to, &owner};
    return r;
}

Record object_record(Kind kind, double seconds) {
    Record r;
    r.kind = kind;
    r.duration = clean_seconds(seconds);
    return r;
}
} // namespace

TweenHandle TweenSystem::value(engine::GameObject& owner, float from, float to, double seconds) {
    return start(value_record(owner, Kind::value_real, glm::vec4(from, 0, 0, 0), glm::vec4(to, 0, 0, 0), seconds));
}

TweenHandle TweenSystem::value(engine::GameObject& owner, const glm::vec3& from, const glm::vec3& to, double seconds) {
    return start(value_record(owner, Kind::value_vec3, glm::vec4(from, 0), glm::vec4(to, 0), seconds));
}

TweenHandle TweenSystem::value(engine::GameObject& owner, const engine::Color& from, const engine::Color& to,
                               double seconds) {
    return start(value_record(owner, Kind::value_color, from.vec(), to.vec(), seconds));
}

TweenHandle TweenSystem::move(engine::Transform& target, const glm::vec3& world_position, double seconds) {
    Record r = object_record(Kind::move, seconds);
    r.data.vec = {&target, world_position, world_position};
    return start(std::move(r));
}

TweenHandle TweenSystem::scale(engine::Transform& target, const glm::vec3& local_scale, double seconds) {
    Record r = object_record(Kind::scale, seconds);
    r.data.vec = {&target, local_scale, local_scale};
    return start(std::move(r));
}

TweenHandle TweenSystem::rotate(engine::Transform& target, const glm::vec3& euler_degrees, double seconds) {
    Record r = object_record(Kind::rotate, seconds);
    r.data.vec = {&target, euler_degrees, euler_degrees};
    return start(std::move(r));
}

TweenHandle TweenSystem::rotate_around(engine::Transform& target, const glm::vec3& local_axis, float degrees,
                                       double seconds) {
    Record r = object_record(Kind::rotate_around, seconds);
    float length = glm::length(local_axis);
    if (!(length > 1e-6f) || !std::isfinite(degrees)) {
        engine::log::warning("rotate_around on '" + target.game_object().path() +
                             "': no axis or no angle, so it does not turn");
        r.data.turn = {&target, glm::quat(1, 0, 0, 0), glm::vec3(0, 0, 1), 0.f};
    } else {
        r.data.turn = {&target, glm::quat(1, 0, 0, 0), local_axis / length, degrees};
    }
    return start(std::move(r));
}

TweenHandle TweenSystem::color(engine::Image& target, const engine::Color& color, double seconds) {
    Record r = object_record(Kind::color, seconds);
    r.data.color = {&target, color.vec(), color.vec()};
    return start(std::move(r));
}

TweenHandle TweenSystem::alpha(engine::CanvasGroup& target, float alpha, double seconds) {
    Record r = object_record(Kind::alpha, seconds);
    r.data.alpha = {&target, alpha, alpha};
    return start(std::move(r));
}

TweenHandle TweenSystem::shake_rotation(engine::Transform& target, const glm::vec3& strength_degrees, double seconds) {
    Record r = object_record(Kind::shake, seconds);
    // A shake dies down evenly unless it is given another ease.
    r.curve = Curve::linear;
    std::uint32_t seed = next_random(seed_);
    r.data.shake = {&target, glm::quat(1, 0, 0, 0), glm::abs(strength_degrees), seed ? seed : 1u};
    return start(std::move(r));
}

} // namespace tween
