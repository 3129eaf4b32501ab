// Its own program: it replaces the global operator new to count allocations.

#include <gtest/gtest.h>

#include <memory>

#include "ads/ad_service.hpp"
#include "ads/ads.hpp"
#include "ads/simulated_backend.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "tests/support/alloc_counter.hpp"

TEST(AdAllocations, FramesWithABannerUpAndALoadWaitingAllocateNothing) {
    engine::World world;
    ads::SimulatedAdSettings s;
    s.fill_rate = 1;
    s.delay_seconds = 0.1;
    ads::AdService::of(world).set_backend(std::make_shared<ads::SimulatedAdBackend>(s, world.system<engine::Random>()));
    ads::BannerView banner("b", ads::AdSize::banner, ads::AdPosition::top);
    banner.load({});
    for (int i = 0; i < 30; ++i) world.step(1.0 / 60); // the banner arrives and goes up
    ASSERT_TRUE(banner.is_loaded());
    ASSERT_NE(world.find_object("AdOverlay/Banner"), nullptr);

    s.delay_seconds = 1e6; // a load that keeps waiting
    ads::AdService::of(world).set_backend(std::make_shared<ads::SimulatedAdBackend>(s, world.system<engine::Random>()));
    ads::InterstitialAd waiting("i");
    waiting.load({});
    world.step(1.0 / 60);

    test_support::AllocationCounter counter;
    for (int i = 0; i < 600; ++i) world.step(1.0 / 60);
    EXPECT_EQ(counter.count(), 0u);
}
