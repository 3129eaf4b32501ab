#include "tween/tween_system.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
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

// Within one tween phase no object is destroyed, so one look-up serves a run of tweens on the
// same owner.
struct OwnerCheck {
    std::uint32_t slot = UINT32_MAX, generation = 0;
    bool live = false;
    bool operator()(const Record& r) {
        if (r.owner_slot != slot || r.owner_generation != generation) {
            slot = r.owner_slot;
            generation = r.owner_generation;
            live = engine::Object::is_live(slot, generation);
        }
        return live;
    }
};

} // namespace

// --- the system --------------------------------------------------------------------------

TweenSystem::TweenSystem(engine::World& world) : world_(world), id_(std::uint32_t(systems().size())) {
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
}

detail::Slot& TweenSystem::slot_at(std::uint32_t slot) { return slots_[slot]; }

Record* TweenSystem::find(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= slots_.size()) return nullptr;
    const detail::Slot& s = slots_[slot];
    if (!s.used || s.generation != generation) return nullptr;
    Record& r = s.staged ? incoming_[s.index] : records_[s.index];
    return engine::Object::is_live(r.owner_slot, r.owner_generation) ? &r : nullptr;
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
    detail::Step step;
    if (s.staged || s.index != running_step_) step = std::move(r.step);
    if (!s.staged) ++holes_;
    Action completion = std::move(s.on_complete), start_action = std::move(s.on_start);
    s.used = false;
    ++s.generation;
    free_slots_.push_back(slot);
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

void TweenSystem::after_routines() {
    merge_incoming();
    const float dt = float(world_.time().delta());
    OwnerCheck owner_live;
    in_pass_ = true;
    const std::size_t n = records_.size(); // tweens started from callbacks wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        Record& r = records_[i];
        if (r.flags & detail::dead) continue;
        if (!owner_live(r)) {
            kill(r.slot);
            continue;
        }
        if (!(dt > 0)) continue;
        if ((r.flags & detail::timed_stop) && (slots_[r.slot].stop_in -= dt) <= 0) {
            kill(r.slot);
            continue;
        }
        r.t += dt;
        // The common case inline: a value tween within a pass.
        if ((r.flags & detail::started) && r.t < r.duration && detail::is_value(r.kind)) {
            float p = r.t / r.duration;
            if (r.repeat == Repeat::ping_pong && (r.passes_done & 1)) p = 1 - p;
            step_value(i, detail::eased(r.curve, p));
            continue;
        }
        if (!(r.flags & detail::started)) {
            if (r.t < 0) continue;
            if (!begin(i)) continue;
        }
        advance(i);
    }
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
        for (int a = 0; a < 3; ++a) d.vec.from[a] = angle_towards(now[a], d.vec.to[a]);
        break;
    }
    case Kind::rotate_around: d.turn.base = d.turn.target->local_rotation(); break;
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
}
} // namespace

void TweenSystem::advance(std::size_t i) {
    Record& r = records_[i];
    bool finished = false;
    const bool turns_on = r.kind == Kind::rotate_around && r.repeat == Repeat::repeat;
    if (r.t >= r.duration) {
        if (r.duration > 0) {
            double passes = std::floor(double(r.t) / r.duration);
            if (r.passes >= 0 && passes >= double(r.passes - r.passes_done)) {
                finished = true;
                if (turns_on) turn_base(r, double(r.passes - r.passes_done - 1));
            } else {
                if (turns_on) turn_base(r, passes);
                // Only the parity matters once the count is endless.
                double done = double(r.passes_done) + passes;
                if (r.passes < 0) done = std::fmod(done, 2.0);
                r.passes_done = std::int32_t(done);
                r.t = std::fmod(r.t, r.duration);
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
        float p = r.duration > 0 ? r.t / r.duration : 1.f;
        if (r.repeat == Repeat::ping_pong && (r.passes_done & 1)) p = 1 - p;
        eased = detail::eased(r.curve, p);
    }
    apply(i, eased);
    if (finished && !(records_[i].flags & detail::dead)) finish(i);
}

void TweenSystem::apply(std::size_t i, float e) {
    Record& r = records_[i];
    auto& d = r.data;
    const float f = 1 - e;
    switch (r.kind) {
    case Kind::value_real:
    case Kind::value_vec3:
    case Kind::value_color: step_value(i, e); return;
    case Kind::move: d.vec.target->set_position(d.vec.from * f + d.vec.to * e); return;
    case Kind::scale: d.vec.target->set_local_scale(d.vec.from * f + d.vec.to * e); return;
    case Kind::rotate: d.vec.target->set_rotation(engine::quat_from_euler(d.vec.from * f + d.vec.to * e)); return;
    case Kind::rotate_around:
        d.turn.target->set_local_rotation(d.turn.base * glm::angleAxis(glm::radians(d.turn.degrees * e), d.turn.axis));
        return;
    case Kind::color: d.color.target->set_color(engine::Color(d.color.from * f + d.color.to * e)); return;
    case Kind::alpha: d.alpha.target->set_alpha(d.alpha.from * f + d.alpha.to * e); return;
    case Kind::shake: {
        if (!(f > 0)) {
            d.shake.target->set_local_rotation(d.shake.start);
            return;
        }
        glm::vec3 turn(signed_unit(d.shake.random), signed_unit(d.shake.random), signed_unit(d.shake.random));
        d.shake.target->set_local_rotation(d.shake.start * engine::quat_from_euler(turn * d.shake.strength * f));
        return;
    }
    }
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
        if (detail::is_value(r.kind)) return r.owner_slot == object.slot() && r.owner_generation == object.generation();
        return engine::Object::is_live(r.owner_slot, r.owner_generation) && &target_of(r)->game_object() == &object;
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
    r.owner_slot = owner.slot();
    r.owner_generation = owner.generation();
    r.data.value = {from, to, &owner};
    return r;
}

Record object_record(engine::Component& target, Kind kind, double seconds) {
    Record r;
    r.kind = kind;
    r.duration = clean_seconds(seconds);
    r.owner_slot = target.slot();
    r.owner_generation = target.generation();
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
    Record r = object_record(target, Kind::move, seconds);
    r.data.vec = {&target, world_position, world_position};
    return start(std::move(r));
}

TweenHandle TweenSystem::scale(engine::Transform& target, const glm::vec3& local_scale, double seconds) {
    Record r = object_record(target, Kind::scale, seconds);
    r.data.vec = {&target, local_scale, local_scale};
    return start(std::move(r));
}

TweenHandle TweenSystem::rotate(engine::Transform& target, const glm::vec3& euler_degrees, double seconds) {
    Record r = object_record(target, Kind::rotate, seconds);
    r.data.vec = {&target, euler_degrees, euler_degrees};
    return start(std::move(r));
}

TweenHandle TweenSystem::rotate_around(engine::Transform& target, const glm::vec3& local_axis, float degrees,
                                       double seconds) {
    Record r = object_record(target, Kind::rotate_around, seconds);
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
    Record r = object_record(target, Kind::color, seconds);
    r.data.color = {&target, color.vec(), color.vec()};
    return start(std::move(r));
}

TweenHandle TweenSystem::alpha(engine::CanvasGroup& target, float alpha, double seconds) {
    Record r = object_record(target, Kind::alpha, seconds);
    r.data.alpha = {&target, alpha, alpha};
    return start(std::move(r));
}

TweenHandle TweenSystem::shake_rotation(engine::Transform& target, const glm::vec3& strength_degrees, double seconds) {
    Record r = object_record(target, Kind::shake, seconds);
    // A shake dies down evenly unless it is given another ease.
    r.curve = Curve::linear;
    std::uint32_t seed = next_random(seed_);
    r.data.shake = {&target, glm::quat(1, 0, 0, 0), glm::abs(strength_degrees), seed ? seed : 1u};
    return start(std::move(r));
}

} // namespace tween
