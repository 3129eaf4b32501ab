/*
 * Keeps a set of named clip states and, on each update, advances those that play, blends them into
 * one pose and writes it to the parts below a root transform. Clips meet in shared channels, one
 * for each path and property, where weighted values are summed before a transform is touched.
 * current_ and the queue hold indices into states_, so a state must keep its slot. The order
 * within update matters: times and weights, then the pose, then ending clips and the queue, and
 * event handlers last.
 */
#include "engine/animation/clip_player.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace engine {

float AnimationState::clip_time() const noexcept {
    const float len = length();
    if (len <= 0) return 0;
    switch (wrap_mode) {
    case WrapMode::loop:
        return std::fmod(std::max(time, 0.f), len);
    case WrapMode::ping_pong: {
        // One period runs there and back. With a length of 1, a time of 1.3 lies on the way back
        // and reads as 2 - 1.3 = 0.7.
        float m = std::fmod(std::max(time, 0.f), 2 * len);
        return m > len ? 2 * len - m : m;
    }
    case WrapMode::once:
    case WrapMode::clamp_forever:
        break;
    }
    return std::clamp(time, 0.f, len);
}

void ClipPlayer::clear() {
    states_.clear();
    channels_.clear();
    queue_.clear();
    current_ = -1;
}

AnimationState& ClipPlayer::add(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (name.empty() && clip) name = clip->name;
    int existing = index_of(name);
    auto s = std::make_unique<AnimationState>();
    s->name = std::move(name);
    s->wrap_mode = clip ? clip->wrap_mode : WrapMode::once;
    s->clip = std::move(clip);
    if (s->clip) {
        for (const AnimationTrack& t : s->clip->tracks) {
            auto it = std::find_if(channels_.begin(), channels_.end(),
                                   [&](const Channel& c) { return c.path == t.path && c.property == t.property; });
            if (it == channels_.end()) {
                Channel& c = channels_.emplace_back();
                c.path = t.path;
                c.clip = s->clip->name;
                c.property = t.property;
                it = channels_.end() - 1;
            }
            // The indices follow the clip's track order, so sample can pair track k with
            // channels[k]. They are not pointers because channels_ may move as it grows.
            s->channels.push_back(int(it - channels_.begin()));
        }
    }
    queue_.reserve(8);
    fired_.reserve(8);
    if (existing >= 0) {
        // Reusing the slot keeps current_ and queued indices valid. The new state starts out
        // disabled, and references to the old one dangle.
        states_[std::size_t(existing)] = std::move(s);
        return *states_[std::size_t(existing)];
    }
    states_.push_back(std::move(s));
    return *states_.back();
}

int ClipPlayer::index_of(std::string_view name) const noexcept {
    // Names are unique, and callers mostly ask for the clip that plays (every frame).
    if (current_ >= 0 && states_[std::size_t(current_)]->name == name) return current_;
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i]->name == name) return int(i);
    return -1;
}

AnimationState* ClipPlayer::state(std::string_view name) {
    int i = index_of(name);
    return i < 0 ? nullptr : states_[std::size_t(i)].get();
}

const AnimationState* ClipPlayer::state(std::string_view name) const {
    int i = index_of(name);
    return i < 0 ? nullptr : states_[std::size_t(i)].get();
}

// Leaves the transforms alone, so the parts keep the pose last written.
void ClipPlayer::halt(AnimationState& s) {
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    s.target_weight = 0;
    s.fade_speed = 0;
}

void ClipPlayer::start(int index, float time) {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (int(i) != index) halt(*states_[i]);
    AnimationState& s = *states_[std::size_t(index)];
    // A state that still plays, even one fading out, carries on from its present time.
    if (!s.enabled) s.time = time;
    s.enabled = true;
    s.weight = s.target_weight = 1;
    s.fade_speed = 0;
    current_ = index;
}

bool ClipPlayer::play(std::string_view name) {
    int i = index_of(name);
    if (i < 0) return false;
    queue_.clear();
    start(i, 0);
    return true;
}

bool ClipPlayer::cross_fade(std::string_view name, float seconds) {
    int i = index_of(name);
    if (i < 0) return false;
    if (!(seconds > 0)) return play(name);
    queue_.clear();
    AnimationState& target = *states_[std::size_t(i)];
    // Without this return, a call every frame would work out the speed anew from the remaining
    // weight, and the fade would slow down as it neared 1.
    if (current_ == i && target.enabled && target.target_weight == 1) return true; // already on its way
    if (!target.enabled) {
        target.enabled = true;
        target.time = 0;
        target.weight = 0;
    }
    target.target_weight = 1;
    // Fades from the weight the clip has now: from 0.4 over 0.3 seconds the speed is 0.6 / 0.3 = 2
    // per second. Each other clip gets its own speed below, so that all fades end together.
    target.fade_speed = (1 - target.weight) / seconds;
    for (std::size_t k = 0; k < states_.size(); ++k) {
        AnimationState& s = *states_[k];
        if (int(k) == i || !s.enabled) continue;
        s.target_weight = 0;
        s.fade_speed = s.weight / seconds;
    }
    current_ = i;
    return true;
}

bool ClipPlayer::play_queued(std::string_view name) {
    int i = index_of(name);
    if (i < 0) return false;
    if (!is_playing()) {
        start(i, 0);
        return true;
    }
    // update ends a fully weighted clip only in once mode, so the queue waits behind ping_pong and
    // clamp_forever too.
    queue_.push_back(i);
    return true;
}

void ClipPlayer::stop() {
    for (auto& s : states_) halt(*s);
    queue_.clear();
    current_ = -1;
}

void ClipPlayer::stop(std::string_view name) {
    if (AnimationState* s = state(name)) halt(*s);
}

void ClipPlayer::set_wrap_mode(WrapMode mode) {
    // Changes the states and not the shared clips; a clip added later begins with its own mode.
    for (auto& s : states_) s->wrap_mode = mode;
}

bool ClipPlayer::is_playing() const noexcept {
    for (const auto& s : states_)
        if (s->enabled) return true;
    return false;
}

bool ClipPlayer::is_playing(std::string_view name) const noexcept {
    const AnimationState* s = state(name);
    return s && s->enabled;
}

std::string_view ClipPlayer::current() const noexcept {
    // current_ stays set after a clip ends or is stopped by name, hence the check of enabled.
    if (current_ < 0 || !states_[std::size_t(current_)]->enabled) return {};
    return states_[std::size_t(current_)]->name;
}

void ClipPlayer::rebind() noexcept {
    for (Channel& c : channels_) c.resolved = false;
}

void ClipPlayer::resolve(Channel& c, Transform& root) {
    // Set even when the part is not found, so the search and the warning are not repeated every
    // frame; rebind allows another try.
    c.resolved = true;
    Transform* t = c.path.empty() ? &root : root.find(c.path);
    c.target = t;
    if (!t)
        log::warning("Animation on " + root.game_object().path() + ": clip '" + c.clip + "' animates '" + c.path +
                     "', which is not there");
}

void ClipPlayer::sample(Transform& root) {
    for (Channel& c : channels_) {
        c.sum = glm::vec3(0.f);
        c.qsum = glm::quat(0.f, 0.f, 0.f, 0.f);
        c.weight = 0;
    }
    for (const auto& sp : states_) {
        const AnimationState& s = *sp;
        if (!s.enabled || s.weight <= 0 || !s.clip) continue;
        const float t = s.clip_time();
        const auto& tracks = s.clip->tracks;
        for (std::size_t k = 0; k < tracks.size(); ++k) {
            Channel& c = channels_[std::size_t(s.channels[k])];
            if (c.property == AnimatedProperty::rotation) {
                glm::quat q = tracks[k].sample_rotation(t);
                // q and -q are the same rotation but would cancel out when added, so q is turned
                // to the side of the sum so far.
                if (c.weight > 0 && glm::dot(c.qsum, q) < 0) q = -q;
                c.qsum += q * s.weight;
            } else {
                c.sum += tracks[k].sample_vector(t) * s.weight;
            }
            c.weight += s.weight;
        }
    }
    for (Channel& c : channels_) {
        if (c.weight <= 0) continue;
        if (!c.resolved) resolve(c, root);
        Transform* t = c.target.get();
        if (!t) continue;
        switch (c.property) {
        case AnimatedProperty::position:
            // Dividing by the total means the weights need not add up to 1. Weights of 0.25 at x =
            // 0 and 0.75 at x = 4 give 3, and a lone clip at weight 0.2 still shows its full
            // value.
            t->set_local_position(c.sum / c.weight);
            break;
        case AnimatedProperty::scale:
            t->set_local_scale(c.sum / c.weight);
            break;
        case AnimatedProperty::rotation:
            if (glm::dot(c.qsum, c.qsum) > 1e-12f) t->set_local_rotation(c.qsum);
            break;
        }
    }
}

// Events whose time the state passed going from `a` to `b` (seconds before wrapping).
void ClipPlayer::collect_events(const AnimationState& s, float a, float b) {
    if (b < a) std::swap(a, b);
    const float len = s.length();
    // In forward play the start is left out and the end included, so an event on the border of two
    // updates is not passed twice. The exception admits an event at time 0 when the step starts
    // from 0.
    auto passed = [&](float at) { return (at > a || (a == 0 && at == 0)) && at <= b; };
    // The first time at or after `a` that is `at` plus whole periods.
    auto passed_repeating = [&](float at, float period) {
        if (period <= 0) return passed(at);
        // k is the number of whole periods to add. For an event at 0.5, a period of 0.8 and a step
        // from 1.25 to 1.35, floor(0.75 / 0.8) + 1 = 1 gives 1.3, a hit. From 0 no period is
        // added, or an event at time 0 would first come up a period late.
        float k = a == 0 ? 0.f : std::floor((a - at) / period) + 1;
        float first = at + std::max(k, 0.f) * period;
        return passed(first);
    };
    for (const AnimationEvent& e : s.clip->events) {
        bool hit;
        switch (s.wrap_mode) {
        case WrapMode::loop:
            hit = passed_repeating(e.time, len);
            break;
        case WrapMode::ping_pong:
            // An event is met on the way there and on the way back: with a length of 1, one at 0.3
            // comes up at 0.3 and 1.7.
            hit = passed_repeating(e.time, 2 * len) || passed_repeating(2 * len - e.time, 2 * len);
            break;
        default:
            hit = passed(e.time);
        }
        if (hit) fired_.push_back({&e});
    }
}

void ClipPlayer::update(float dt, Transform& root, const EventHandler* on_event) {
    bool any = false;
    fired_.clear();
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled) continue;
        any = true;
        const float before = s.time;
        s.time += dt * s.speed;
        if (s.fade_speed > 0) {
            float step = s.fade_speed * dt;
            // Landing exactly on the target prevents overshooting, and lets the pass below see a
            // weight of 0 and halt the clip.
            if (std::abs(s.target_weight - s.weight) <= step) {
                s.weight = s.target_weight;
                s.fade_speed = 0;
            } else {
                s.weight += s.weight < s.target_weight ? step : -step;
            }
        }
        if (on_event && *on_event && s.clip && !s.clip->events.empty()) collect_events(s, before, s.time);
    }
    if (!any) return;
    // Has to come before clips are halted: halt resets the time to 0, and the final pose would not
    // be written.
    sample(root);

    // Clips played once stop at their end, holding the last pose; the queue moves on.
    int next = -1;
    float overshoot = 0;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        AnimationState& s = *states_[i];
        if (s.enabled && s.weight <= 0 && s.target_weight <= 0) {
            halt(s); // faded out
            continue;
        }
        if (!s.enabled || s.wrap_mode != WrapMode::once || s.time < s.length()) continue;
        if (int(i) == current_ && !queue_.empty()) {
            next = queue_.front();
            // Time past the end carries over: a 0.8 second clip that reached 0.85 starts the next
            // one at 0.05.
            overshoot = s.time - s.length();
        }
        // Halting comes before start because the same clip may be queued again, and start keeps
        // the time of a state that is still enabled.
        halt(s);
    }
    if (next >= 0) {
        queue_.erase(queue_.begin());
        start(next, overshoot);
    }
    // Handlers run once states and queue are settled, so a play or stop called from one is not
    // undone by the passes above. fired_ is filled only when on_event is set, so the pointer needs
    // no check here.
    for (const Fired& f : fired_) (*on_event)(*f.event);
}

} // namespace engine
