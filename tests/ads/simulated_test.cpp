// The simulated ad service: its settings from the command line, its delays and fills drawn
// from the seed, and how a shown advert ends.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ad_service.hpp"
#include "ads/ads.hpp"
#include "ads/simulated_backend.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"

using ads::AdFormat;

namespace {

constexpr double frame = 1.0 / 60.0;

// The accepted cases also pin the defaults: a part left out keeps a delay of 1 second or a fill
// rate of 0.9, so "fill=0" gives 1.0 and 0.0.
TEST(AdSettings, ParsesDelayAndFillAndNamesWhatIsWrong) {
    struct Case {
        const char* text;
        double delay, fill;
    };
    for (const Case& c : {Case{"delay=2.5,fill=0.3", 2.5, 0.3}, Case{"fill=0", 1.0, 0.0}, Case{"delay=0", 0.0, 0.9},
                          Case{"", 1.0, 0.9}, Case{"fill=1,delay=0.25", 0.25, 1.0}}) {
        const ads::SimulatedAdSettings s = ads::parse_ad_settings(c.text);
        EXPECT_DOUBLE_EQ(s.delay_seconds, c.delay) << c.text;
        EXPECT_DOUBLE_EQ(s.fill_rate, c.fill) << c.text;
    }
    // Covers values out of range, text that is no number, a missing value, an unknown key and
    // empty parts. The nan case matters because comparisons with it are false, so a plain test for
    // below 0 or above 1 would let it pass.
    for (const char* bad : {"delay=-1", "fill=1.5", "fill=abc", "delay=", "speed=3", "delay=1,,", "fill=nan"}) {
        try {
            ads::parse_ad_settings(bad);
            // Reached when nothing was thrown. An exception of another type is not caught below
            // and fails the test too.
            ADD_FAILURE() << bad << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("--ads"), std::string::npos) << e.what();
        }
    }
}

// What a run of loads brings with a given service: for each load, the frame it was answered
// in and whether it filled.
std::vector<std::pair<int, bool>> answers(ads::SimulatedAdSettings settings, int loads, std::uint32_t seed = 7) {
    // A new world with a freshly seeded generator for each call, so two runs with equal arguments
    // can be compared.
    engine::World world;
    world.system<engine::Random>().seed(seed);
    ads::AdService::of(world).set_backend(
        std::make_shared<ads::SimulatedAdBackend>(settings, world.system<engine::Random>()));
    // Holds the adverts until the frames have run, since an advert that is gone hears nothing.
    std::vector<std::unique_ptr<ads::InterstitialAd>> ads_;
    // A load that is never answered keeps -1, which fails the lower bounds the tests set on the
    // frame.
    std::vector<std::pair<int, bool>> out(std::size_t(loads), {-1, false});
    int f = 0;
    for (int i = 0; i < loads; ++i) {
        ads_.push_back(std::make_unique<ads::InterstitialAd>("unit"));
        // The frame counter is captured by reference, so the handler reads the frame being run
        // when the event comes. The index is captured by value, as it changes with the loop.
        ads_.back()->on_loaded().subscribe([&out, &f, i](const ads::AdEventArgs&) { out[std::size_t(i)] = {f, true}; });
        ads_.back()->on_failed_to_load().subscribe([&out, &f, i](const ads::AdEventArgs&) { out[std::size_t(i)] = {f, false}; });
        ads_.back()->load({});
    }
    // 600 frames are ten seconds, well past the second and a half that the default delay can grow
    // to.
    for (f = 1; f <= 600; ++f) world.step(frame);
    return out;
}

TEST(SimulatedAds, TheSameSeedGivesTheSameAdvertsAndTheFillRateHolds) {
    ads::SimulatedAdSettings s;
    const auto a = answers(s, 200, 42), b = answers(s, 200, 42);
    EXPECT_EQ(a, b);
    int filled = 0;
    for (const auto& [at, fill] : a) {
        // The default delay of 1 second is 60 frames, so answers fall between frame 30 and frame
        // 90, with one frame of slack at the end.
        EXPECT_GE(at, 30) << "no sooner than half the delay";
        EXPECT_LE(at, 91) << "no later than one and a half times the delay";
        filled += fill;
    }
    // A rate of 0.9 over 200 loads gives about 180, and the bounds leave 20 on either side. The
    // seed is fixed, so the count does not vary between runs.
    EXPECT_GT(filled, 160);
    EXPECT_LT(filled, 200);
    // Another seed must change the result, or the equality above would prove nothing about the
    // seed.
    EXPECT_NE(answers(s, 200, 43), a);
}

TEST(SimulatedAds, NoFillNeverLoadsAndFullFillWithoutDelayLoadsByTheNextFrame) {
    ads::SimulatedAdSettings none;
    none.fill_rate = 0;
    for (const auto& [at, fill] : answers(none, 20)) {
        EXPECT_GE(at, 1);
        EXPECT_FALSE(fill);
    }
    ads::SimulatedAdSettings all;
    all.fill_rate = 1;
    all.delay_seconds = 0;
    for (const auto& [at, fill] : answers(all, 20)) {
        // Even without a delay the answer waits for a frame: one given inside the load call would
        // be noted as frame 0.
        EXPECT_EQ(at, 1);
        EXPECT_TRUE(fill);
    }
}

// Loads succeed without delay, so the times in these tests are those of the show alone: 10 seconds
// for a video, 3 for an interstitial.
struct Shown : ::testing::Test {
    engine::World world;
    std::vector<std::string> heard;
    ads::AdService& service = ads::AdService::of(world);

    Shown() {
        ads::SimulatedAdSettings s;
        s.fill_rate = 1;
        s.delay_seconds = 0;
        s.video_seconds = 10;
        s.interstitial_seconds = 3;
        service.set_backend(std::make_shared<ads::SimulatedAdBackend>(s, world.system<engine::Random>()));
    }
    void run(double seconds) {
        // Adding a half rounds to the nearest frame, so a product that lands just under a whole
        // number loses none: 9.9 seconds are 594 frames.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) world.step(frame);
    }
    void listen(ads::Signal& s, const std::string& name) {
        s.subscribe([this, name](const ads::AdEventArgs&) { heard.push_back(name); });
    }
};

TEST_F(Shown, AVideoPlaysToItsEndThenPaysAndClosesOrClosedEarlyPaysNothing) {
    ads::RewardBasedVideoAd& video = ads::RewardBasedVideoAd::instance();
    listen(video.on_rewarded(), "rewarded");
    listen(video.on_closed(), "closed");
    video.load({}, "v");
    run(0.1);
    ASSERT_NE(video.show(), 0u);
    run(9.9);
    ASSERT_TRUE(service.presentation());
    // 594 of the video's 600 frames have run, which leaves 0.1 seconds. The tolerance is slightly
    // more than one frame.
    EXPECT_NEAR(service.presentation()->seconds_left, 0.1, 0.02);
    EXPECT_TRUE(heard.empty());
    // Twelve more frames pass the end. The test closes nothing here, so the video has to finish by
    // itself.
    run(0.2);
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded", "closed"}));
    EXPECT_FALSE(service.presentation());

    heard.clear();
    video.load({}, "v");
    run(0.1);
    ASSERT_NE(video.show(), 0u);
    run(4);
    // A video may be closed before its end, here after 4 of 10 seconds, and the reward is then
    // left out.
    service.close_presentation();
    run(0.1);
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
}

TEST_F(Shown, AnInterstitialStaysUntilTheCloseWhichComesAfterItsTime) {
    ads::InterstitialAd ad("i");
    listen(ad.on_closed(), "closed");
    ad.load({});
    run(0.1);
    ASSERT_NE(ad.show(), 0u);
    run(1);
    EXPECT_FALSE(service.presentation()->closable);
    service.close_presentation(); // too soon: nothing
    // With the first second this makes 3.5, past the 3 that are needed. The early close must have
    // been dropped and not remembered, or the advert would be gone by now.
    run(2.5);
    ASSERT_TRUE(service.presentation());
    EXPECT_TRUE(service.presentation()->closable);
    run(30);
    ASSERT_TRUE(service.presentation()) << "it waits for the player";
    service.close_presentation();
    run(0.1);
    // A single entry, so the close that came too soon raised no event.
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
    EXPECT_FALSE(service.presentation());
}

} // namespace
