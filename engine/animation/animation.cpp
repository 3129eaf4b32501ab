/*
 * Plays animation clips on game objects, frame by frame. Both component types hold a clip player
 * whose states are built lazily: the clip lists are compared with a record of the pointers last
 * built from, and only a difference causes a rebuild. Animation passes its calls on to the player
 * at once, while Animator notes the wanted state and acts on it at its next advance. Enabling a
 * component registers it with the world's AnimationSystem, disabling takes it out, and the
 * system's after_routines advances the registered ones by the frame's delta, Animations before
 * Animators.
 */
#include "engine/animation/animation.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {
// True when `list` (plus the default clip) is still what the states were built from.
bool same_clips(const std::vector<const AnimationClip*>& built, const AnimationClip* first,
                const std::vector<std::shared_ptr<const AnimationClip>>& list) {
    // Null entries count too, as the record keeps a slot for them: a default clip and two listed
    // ones make 3.
    std::size_t n = (first ? 1 : 0) + list.size();
    if (built.size() != n) return false;
    std::size_t i = 0;
    if (first && built[i++] != first) return false;
    for (const auto& c : list)
        if (built[i++] != c.get()) return false;
    return true;
}
} // namespace

// --- Animation ----------------------------------------------------------------------------------

void Animation::sync_states() const {
    const AnimationClip* first = clip.get();
    // A default clip that is also listed must not be added twice.
    for (const auto& c : clips)
        if (c.get() == first) first = nullptr; // listed anyway
    if (same_clips(built_from_, first, clips)) return;
    player_.clear();
    built_from_.clear();
    if (first) {
        player_.add(clip);
        built_from_.push_back(first);
    }
    for (const auto& c : clips) {
        // Recorded even when null; otherwise the sizes would differ and every later call would
        // rebuild.
        built_from_.push_back(c.get());
        if (c) player_.add(c);
    }
    // Named extras are not in the compared lists, so a rebuild has to put them back from here.
    for (const auto& [name, c] : extra_) player_.add(c, name);
}

bool Animation::known(std::string_view name, const char* call) const {
    sync_states();
    if (player_.state(name)) return true;
    log::warning("Animation on " + game_object().path() + ": " + call + "(\"" + std::string(name) +
                 "\"): there is no clip of that name");
    return false;
}

bool Animation::play(std::string_view name) {
    if (name.empty()) {
        if (!clip) {
            log::warning("Animation on " + game_object().path() + ": play() without a default clip");
            return false;
        }
        // An empty name stands for the default clip.
        name = clip->name;
    }
    return known(name, "play") && player_.play(name);
}

bool Animation::cross_fade(std::string_view name, float seconds) {
    return known(name, "cross_fade") && player_.cross_fade(name, seconds);
}

bool Animation::play_queued(std::string_view name) { return known(name, "play_queued") && player_.play_queued(name); }

void Animation::stop() {
    sync_states();
    player_.stop();
}

void Animation::stop(std::string_view name) {
    sync_states();
    player_.stop(name);
}

bool Animation::is_playing() const {
    sync_states();
    return player_.is_playing();
}

bool Animation::is_playing(std::string_view name) const {
    sync_states();
    return player_.is_playing(name);
}

std::string_view Animation::current_clip() const {
    sync_states();
    return player_.current();
}

void Animation::set_wrap_mode(WrapMode mode) {
    sync_states();
    player_.set_wrap_mode(mode);
}

AnimationState* Animation::state(std::string_view name) {
    sync_states();
    return player_.state(name);
}

void Animation::add_clip(std::shared_ptr<const AnimationClip> c, std::string name) {
    if (!c) return;
    if (name.empty()) {
        clips.push_back(std::move(c));
        return;
    }
    sync_states();
    // Must come before the next line, which moves both the clip and its name away.
    player_.add(c, name);
    extra_.emplace_back(std::move(name), std::move(c));
}

// A step of zero runs the player's update without moving time on.
void Animation::sample() { advance(0.f); }

void Animation::advance(float dt) {
    sync_states();
    const ClipPlayer::EventHandler* handler = on_event ? &on_event : nullptr;
    player_.update(dt, transform(), handler);
}

void Animation::on_enabled() {
    world().system<AnimationSystem>().add(*this);
    if (play_automatically && clip && !is_playing()) play(clip->name);
}

// Catches a default clip that was set after enabling; the is_playing check keeps a running one
// from restarting.
void Animation::on_first_run() {
    if (play_automatically && clip && !is_playing()) play(clip->name);
}

void Animation::on_disabled() {
    if (auto* s = world().find_system<AnimationSystem>()) s->remove(*this);
}

// --- Animator -----------------------------------------------------------------------------------

void Animator::sync_states() {
    if (same_clips(built_from_, nullptr, clips)) return;
    player_.clear();
    built_from_.clear();
    for (const auto& c : clips) {
        built_from_.push_back(c.get());
        if (c) player_.add(c);
    }
}

// Takes effect at the next advance; zeroing the fade drops one left from an earlier cross_fade.
void Animator::play(std::string_view state_name) {
    state = state_name;
    pending_fade_ = 0;
}

void Animator::cross_fade(std::string_view state_name, float seconds) {
    state = state_name;
    pending_fade_ = seconds;
}

void Animator::advance(float dt) {
    sync_states();
    // After cross_fade("run", 0.25) the current clip differs from "run", so the fade starts here
    // once; asking for the state already current restarts nothing.
    if (player_.current() != state && !state.empty()) {
        if (!player_.state(state)) {
            log::warning("Animator on " + game_object().path() + ": no state named '" + state + "'");
            // Cleared so that an unknown name warns once, not every frame.
            state.clear();
        } else if (pending_fade_ > 0) {
            player_.cross_fade(state, pending_fade_);
        } else {
            player_.play(state);
        }
        pending_fade_ = 0;
    }
    player_.update(dt * speed, transform(), nullptr);
}

void Animator::on_enabled() { world().system<AnimationSystem>().add(*this); }

void Animator::on_disabled() {
    if (auto* s = world().find_system<AnimationSystem>()) s->remove(*this);
}

// --- system -------------------------------------------------------------------------------------

template <class T>
void AnimationSystem::add_to(std::vector<T*>& list, T& item) {
    // UINT32_MAX marks an item that is in no list, which makes a second add harmless.
    if (item.system_index_ != UINT32_MAX) return;
    item.system_index_ = std::uint32_t(list.size());
    list.push_back(&item);
}

template <class T>
void AnimationSystem::remove_from(std::vector<T*>& list, T& item) {
    std::uint32_t index = item.system_index_;
    if (index == UINT32_MAX) return;
    // Removal in constant time, without keeping order: taking A from A, B, C moves C to slot 0 and
    // sets its index to 0.
    list[index] = list.back();
    list[index]->system_index_ = index;
    list.pop_back();
    // Has to come last: when the item is itself the last entry, the lines above write its old
    // index back.
    item.system_index_ = UINT32_MAX;
}

void AnimationSystem::add(Animation& a) { add_to(animations_, a); }
void AnimationSystem::remove(Animation& a) { remove_from(animations_, a); }
void AnimationSystem::add(Animator& a) { add_to(animators_, a); }
void AnimationSystem::remove(Animator& a) { remove_from(animators_, a); }

void AnimationSystem::after_routines() {
    const float dt = float(world_.time().delta());
    // By index: an event handler may enable or disable players.
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        Animation* a = animations_[i];
        world_.guarded(*a, "animation", [&] { a->advance(dt); });
    }
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        world_.guarded(*a, "animator", [&] { a->advance(dt); });
    }
}

} // namespace engine
