#include "game/gameplay/hit_events.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

namespace game {

HitEvents::HitEvents(engine::World&) { listeners_.reserve(room); }

HitEvents& HitEvents::of(engine::World& world) { return world.system<HitEvents>(); }

void HitEvents::listen(HitListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void HitEvents::forget(HitListener& listener) {
    auto at = std::find(listeners_.begin(), listeners_.end(), &listener);
    if (at == listeners_.end()) return;
    if (raising_ > 0) *at = nullptr; // the report going round keeps its place
    else listeners_.erase(at);
}

void HitEvents::raise(const HitReport& hit) {
    ++raised_;
    last_ = hit;
    ++raising_;
    // By index over those listening now: one that starts listening while this goes round
    // hears the next report.
    const std::size_t listening = listeners_.size();
    for (std::size_t i = 0; i < listening; ++i)
        if (HitListener* l = listeners_[i]) l->on_animal_hit(hit);
    if (--raising_ == 0) std::erase(listeners_, nullptr);
}

} // namespace game
