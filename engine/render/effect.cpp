#include "engine/render/effect.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

namespace engine {

namespace {
// Room made at start, before any effect is enabled: effects come and go by the hundred, the
// first of a run among them, without the list growing.
std::vector<Effect*> live_effects = [] {
    std::vector<Effect*> v;
    v.reserve(1024);
    return v;
}();
std::vector<Effect*>& live_list() { return live_effects; }
} // namespace

const std::vector<Effect*>& Effect::live() { return live_list(); }

double Effect::age() const { return world().time().time() - started_; }

float Effect::progress() const {
    if (lifetime <= 0) return 0.f;
    return float(std::clamp(age() / double(lifetime), 0.0, 1.0));
}

void Effect::on_enabled() {
    started_ = world().time().time();
    live_list().push_back(this);
}

void Effect::on_disabled() {
    auto& l = live_list();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

} // namespace engine
