// The banner, interstitial and rewarded-video components on the scripted backend.

#include "tests/game/monetisation/monetisation_fixture.hpp"

#include "game/monetisation/admob.hpp"

#include <climits>

using ads::AdFormat;
using game::admobbanner;
using game::admobinerstial;
using game::admobrewarded;
using namespace monetisation_test;

namespace {

// Plays the part of the advert network and checks how the components answer it. A test creates a
// component and steps the world so that it makes its first load. It then tells the backend to
// fill, fail, reward or close, and steps again before looking at the result. Results are read from
// the backend's loads and shows, the log, and the Earning balance in the store. An advert has to
// be filled before it can be shown, and each showing needs a new load, so the order of these calls
// matters.
TEST_F(Adverts, TheBannerInitialisesWithItsAppIdThenLoadsAtTheTopWhenItFirstRuns) {
    engine::GameObject& o = world.create_object("Banner");
    // The object stays inactive while the ids are set, because becoming active initialises the SDK
    // with AppID at once. The unit id is needed only at the first frame, when the banner loads.
    o.set_active(false);
    auto& banner = o.add_component<admobbanner>();
    banner.AppID = "our-app";
    banner.BannerAdUnitID = "our-banner";
    o.set_active(true);
    EXPECT_EQ(backend->app_ids, std::vector<std::string>{"our-app"}) << "on creation";
    EXPECT_EQ(backend->loads_of(AdFormat::banner), 0);
    frames();
    ASSERT_EQ(backend->loads_of(AdFormat::banner), 1);
    EXPECT_EQ(backend->loads[0].ad_unit_id, "our-banner");
    ASSERT_TRUE(banner.bannerView);
    backend->fill(AdFormat::banner);
    frames();
    EXPECT_TRUE(banner.bannerView->is_loaded());
    EXPECT_EQ(ads::AdService::of(world).shown_banners().size(), 1u);
}

// The components share one video, so a single showing started by the first of them pays for each
// that has run: 10, 20 and 30 for one, two and three.
TEST_F(Adverts, WatchingAVideoToTheEndAddsTenPerRewardedComponentThatHasRun) {
    for (int components : {1, 2, 3}) {
        SCOPED_TRACE(components);
        engine::World w;
        auto b = std::make_shared<ads::ScriptedAdBackend>();
        ads::AdService::of(w).set_backend(b);
        // The store belongs to the fixture and not to this round's world. Without clearing it, the
        // balances would add up to 10, 30 and 60.
        store->delete_all();
        admobrewarded* first = nullptr;
        for (int i = 0; i < components; ++i) {
            auto& r = w.create_object("Rewarded").add_component<admobrewarded>();
            r.rewardedadunitID = "our-video";
            if (!first) first = &r;
        }
        w.create_object("NotRunYet").set_active(false); // a component that never ran adds nothing
        // The object is already inactive when it gets the component, so the step below does not
        // run it.
        w.find_object("NotRunYet")->add_component<admobrewarded>();
        w.step(frame);
        ASSERT_EQ(b->loads_of(AdFormat::rewarded_video), 1) << "one shared video, one load";
        b->fill(AdFormat::rewarded_video);
        w.step(frame);
        first->showadrewarded();
        // No frame passes between the reward and the close, so one step has to deliver both and
        // still pay. The reported amount of 5 plays no part in the sum.
        b->reward({"coins", 5}); // whatever the SDK reports
        b->close();
        w.step(frame);
        EXPECT_EQ(store->get_int("Earning"), 10 * components);
    }
}

// A backend that reports one showing's reward twice pays once; the next showing pays again,
// and a balance near the top stops there instead of wrapping.
TEST_F(Adverts, EachShowingPaysOnceAndEarningStopsAtTheTop) {
    auto& r = make<admobrewarded>("Rewarded");
    frames();
    struct Round {
        int rewarded_events;
        int earning_before;
        int earning_after;
    };
    // Two or three reward events within one showing still add 10. The last round starts 4 below
    // the largest int, where adding 10 would overflow, so the balance has to stop at INT32_MAX.
    for (const Round round : {Round{2, 0, 10}, Round{3, 10, 20}, Round{1, INT32_MAX - 4, INT32_MAX}}) {
        SCOPED_TRACE(round.earning_before);
        store->set_int("Earning", round.earning_before);
        // After the first round this fill answers the load that the previous show started.
        backend->fill(AdFormat::rewarded_video);
        frames();
        r.showadrewarded();
        for (int i = 0; i < round.rewarded_events; ++i) backend->reward();
        frames();
        backend->close();
        frames();
        EXPECT_EQ(earning(), round.earning_after);
    }
}

TEST_F(Adverts, ClosingAVideoEarlyPaysNothingAndLoadsAgain) {
    auto& r = make<admobrewarded>("Rewarded");
    frames();
    backend->fill(AdFormat::rewarded_video);
    frames();
    EXPECT_TRUE(log.contains("HandleRewardBasedVideoLoaded event received"));
    EXPECT_TRUE(log.contains("reward"));
    // A balance other than 0 shows that closing early leaves it alone, neither adding to it nor
    // resetting it.
    store->set_int("Earning", 30);
    r.showadrewarded();
    EXPECT_EQ(backend->loads_of(AdFormat::rewarded_video), 2) << "a load right after the show";
    backend->fill(AdFormat::rewarded_video); // the next video arrives while this one plays
    frames();
    backend->close();
    frames();
    EXPECT_EQ(earning(), 30);
    EXPECT_TRUE(log.contains("HandleRewardBasedVideoClosed event received"));
    EXPECT_TRUE(r.rewardBasedVideoAd->is_loaded()) << "the next one is ready";

    // The show's own load came to nothing: the close asks again.
    r.showadrewarded();
    backend->fail(AdFormat::rewarded_video);
    frames();
    // Counted once the failure has been delivered, so the one load more belongs to the close.
    const int before = backend->loads_of(AdFormat::rewarded_video);
    backend->close();
    frames();
    EXPECT_EQ(backend->loads_of(AdFormat::rewarded_video), before + 1);
    EXPECT_EQ(earning(), 30);
}

// Both early calls come while the first load is still under way. They are dropped and not kept for
// later: after the fill, one more call gives exactly one show.
TEST_F(Adverts, ShowingAnInterstitialBeforeItsFirstLoadShowsNothingAndStartsNoLoad) {
    auto& i = make<admobinerstial>("Interstitial");
    i.inerstialadunitID = "our-interstitial";
    frames();
    ASSERT_EQ(backend->loads_of(AdFormat::interstitial), 1);
    i.showadinestial();
    i.showadinestial();
    EXPECT_TRUE(backend->shows.empty());
    EXPECT_EQ(backend->loads_of(AdFormat::interstitial), 1);
    backend->fill(AdFormat::interstitial);
    frames();
    i.showadinestial();
    EXPECT_EQ(backend->shows_of(AdFormat::interstitial), 1);
}

TEST_F(Adverts, EachInterstitialCloseMakesANewInterstitialAndLoadsIt) {
    auto& i = make<admobinerstial>("Interstitial");
    i.inerstialadunitID = "our-interstitial";
    frames();
    std::vector<ads::AdId> seen;
    for (int round = 1; round <= 3; ++round) {
        backend->fill(AdFormat::interstitial);
        frames();
        // The id has to be taken before the close, because the component then replaces its
        // interstitial with another.
        const ads::AdId shown = i.interstitial->id();
        seen.push_back(shown);
        i.showadinestial();
        backend->close();
        frames();
        EXPECT_EQ(log.count("HandleAdClosed event received"), round);
        EXPECT_NE(i.interstitial->id(), shown) << "a new interstitial";
        // One load came from the first frame and one from each close so far, so round 3 ends with
        // four. Showing an interstitial starts no load itself, unlike showing a video.
        EXPECT_EQ(backend->loads_of(AdFormat::interstitial), round + 1);
        EXPECT_EQ(backend->loads.back().ad, i.interstitial->id());
        EXPECT_EQ(backend->loads.back().ad_unit_id, "our-interstitial");
    }
}

// Each failure in a row doubles the wait: 2, 4, then 8 seconds. The video and the interstitial
// fail together and are counted apart, so both have to keep to these waits.
TEST_F(Adverts, AFailedLoadIsTriedAgainAfterAGrowingWaitOnRealTime) {
    auto& r = make<admobrewarded>("Rewarded");
    auto& i = make<admobinerstial>("Interstitial");
    frames();
    world.time().set_time_scale(0); // a frozen screen still gets its adverts
    struct Step {
        double wait;
    };
    int loads_v = 1, loads_i = 1;
    for (Step s : {Step{2}, Step{4}, Step{8}}) {
        SCOPED_TRACE(s.wait);
        backend->fail(AdFormat::rewarded_video);
        backend->fail(AdFormat::interstitial);
        frames();
        // The count is checked about a tenth of a second before the wait ends and again about a
        // tenth after, which pins the retry to its time from both sides.
        run(s.wait - 0.1);
        EXPECT_EQ(backend->loads_of(AdFormat::rewarded_video), loads_v);
        EXPECT_EQ(backend->loads_of(AdFormat::interstitial), loads_i);
        run(0.2);
        EXPECT_EQ(backend->loads_of(AdFormat::rewarded_video), ++loads_v);
        EXPECT_EQ(backend->loads_of(AdFormat::interstitial), ++loads_i);
    }
    // A load that works starts the waits over.
    backend->fill(AdFormat::rewarded_video);
    frames();
    r.showadrewarded();
    backend->fail(AdFormat::rewarded_video);
    frames();
    // The show makes one load, which fails, and the retry makes the second. It comes after 2
    // seconds again; had the doubling gone on, the wait would be 16.
    run(2.1);
    EXPECT_EQ(backend->loads_of(AdFormat::rewarded_video), loads_v + 2);
    (void)i;
}

} // namespace
