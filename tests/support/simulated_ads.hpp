#pragma once
// Tests' adverts: the simulated network serving every request after `delay` seconds, with
// interstitials that may be closed after `interstitial` seconds.

#include <memory>

#include "ads/ad_service.hpp"
#include "ads/simulated_backend.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"

namespace test_support {

inline void serve_every_advert(engine::World& world, double delay, double interstitial) {
    ads::SimulatedAdSettings s;
    s.fill_rate = 1;
    s.delay_seconds = delay;
    s.interstitial_seconds = interstitial;
    ads::AdService::of(world).set_backend(std::make_shared<ads::SimulatedAdBackend>(s, world.system<engine::Random>()));
}

} // namespace test_support
