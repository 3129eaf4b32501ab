// Its own program: it replaces the global operator new to count allocations.

#include <gtest/gtest.h>

#include <memory>

#include "ads/ad_service.hpp"
#include "ads/ads.hpp"
#include "ads/simulated_backend.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "tests/support/alloc_counter.hpp"
#include "tests/support/simulated_ads.hpp"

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

// The first adverts of a run, asked for before the counting starts: a banner and an
// interstitial arriving, the banner going up, the interstitial shown with its countdown,
// closed by its control once it may be. The overlay's objects are made when the first advert
// is asked for; a debug line is only composed when something reads it.
TEST(AdAllocations, AnAdvertArrivingAndShownAllocatesNothing) {
    engine::World world;
    test_support::serve_every_advert(world, 0.2, 2);
    ads::BannerView banner("b", ads::AdSize::banner, ads::AdPosition::top);
    ads::InterstitialAd interstitial("i");
    banner.load({});
    interstitial.load({});
    ASSERT_FALSE(interstitial.is_loaded());

    std::size_t arriving, showing;
    bool shown = false, closable = false;
    {
        test_support::AllocationCounter counter;
        for (int i = 0; i < 30; ++i) world.step(1.0 / 60);
        arriving = counter.count();
    }
    ASSERT_TRUE(banner.is_loaded());
    ASSERT_TRUE(interstitial.is_loaded());
    ASSERT_TRUE(world.find_object("AdOverlay/Banner")->active_in_hierarchy());
    {
        test_support::AllocationCounter counter;
        shown = interstitial.show() != 0;
        for (int i = 0; i < 60 * 3; ++i) world.step(1.0 / 60); // the countdown ticks down to closable
        closable = world.find_object("AdOverlay/Card/Close")->active_in_hierarchy();
        ads::AdService::of(world).close_presentation();
        for (int i = 0; i < 10; ++i) world.step(1.0 / 60);
        showing = counter.count();
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closable);
    EXPECT_FALSE(world.find_object("AdOverlay/Card")->active_in_hierarchy()) << "closed";
    EXPECT_EQ(arriving, 0u);
    EXPECT_EQ(showing, 0u);
}
