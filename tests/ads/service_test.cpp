// The ad service with the scripted backend: when events arrive, what a show does with
// nothing loaded, one advert at a time, and handlers of components that are gone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_service.hpp"
#include "ads/ads.hpp"
#include "ads/scripted_backend.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

using ads::AdFormat;

namespace {

// One step of a 60 Hz clock, in seconds.
constexpr double frame = 1.0 / 60.0;

// Gives each test its own world, scripted backend and list of heard events. Members are set up in
// the order they are declared, so the world has to stay above the service, which is looked up from
// it. The test keeps a share of the backend after handing it over, so it can both script answers
// and read what the service asked for.
struct Service : ::testing::Test {
    engine::World world;
    std::shared_ptr<ads::ScriptedAdBackend> backend = std::make_shared<ads::ScriptedAdBackend>();
    ads::AdService& service = ads::AdService::of(world);
    std::vector<std::string> heard;

    // Runs before the test body, so the loads and shows of a test reach this backend and can be
    // counted on it.
    Service() { service.set_backend(backend); }
    // Steps the world, which is when queued backend events are delivered. A test calls it between
    // scripting an answer and checking its effect.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(frame);
    }
    // Notes each event as its name and show number, as in "closed 3" for show 3. Several signals
    // write to the one list, so a test can also check the order between them. The handler writes
    // to the fixture's own list.
    void listen(ads::Signal& s, const std::string& name) {
        s.subscribe([this, name](const ads::AdEventArgs& e) { heard.push_back(name + " " + std::to_string(e.show)); });
    }
};

TEST_F(Service, EventsArriveAtTheStartOfTheNextFrameNeverInsideTheCall) {
    ads::InterstitialAd ad("unit-i");
    listen(ad.on_loaded(), "loaded");
    ad.load(ads::AdRequestBuilder().build());
    ASSERT_EQ(backend->loads_of(AdFormat::interstitial), 1);
    EXPECT_EQ(backend->loads[0].ad_unit_id, "unit-i");
    // The answer is only queued here. The checks before the next step would fail if a handler ran
    // inside this call.
    ASSERT_TRUE(backend->fill(AdFormat::interstitial));
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(ad.is_loaded()) << "loaded once the event is delivered";
    frames();
    // A load belongs to no show, so its event carries show number 0.
    EXPECT_EQ(heard, std::vector<std::string>{"loaded 0"});
    EXPECT_TRUE(ad.is_loaded());
}

TEST_F(Service, AShowWithNothingLoadedDoesNothingAndALoadedAdvertIsLoadedOnce) {
    ads::InterstitialAd ad("unit-i");
    // A refused show returns 0, so a real show number is never 0. The backend's list staying empty
    // proves that the request was stopped before it got there.
    EXPECT_EQ(ad.show(), 0u);
    EXPECT_TRUE(backend->shows.empty());
    ad.load({});
    ad.load({}); // a load is running: no second request
    EXPECT_EQ(backend->loads_of(AdFormat::interstitial), 1);
    backend->fill(AdFormat::interstitial);
    frames();
    ad.load({}); // loaded already
    EXPECT_EQ(backend->loads_of(AdFormat::interstitial), 1);
    const ads::ShowId shown = ad.show();
    EXPECT_NE(shown, 0u);
    // Showing uses up the loaded advert at once, with no frame in between, which is why the second
    // show gets 0.
    EXPECT_FALSE(ad.is_loaded());
    EXPECT_EQ(ad.show(), 0u) << "shown once";
    ASSERT_TRUE(service.presentation());
    EXPECT_EQ(service.presentation()->show, shown);
}

TEST_F(Service, OneAdvertCoversTheScreenAtATime) {
    ads::InterstitialAd ad("unit-i");
    ads::RewardBasedVideoAd& video = ads::RewardBasedVideoAd::instance();
    EXPECT_EQ(&video, &ads::RewardBasedVideoAd::instance()) << "one shared video";
    ad.load({});
    // The shared video takes its ad unit with each load, while an interstitial is given it when it
    // is made.
    video.load({}, "unit-v");
    backend->fill(AdFormat::interstitial);
    backend->fill(AdFormat::rewarded_video);
    frames();
    ASSERT_NE(ad.show(), 0u);
    // No frame has passed since the interstitial's show, so the screen counts as taken from the
    // call itself and not from a later event.
    EXPECT_EQ(video.show(), 0u);
    EXPECT_TRUE(video.is_loaded()) << "the video stays for later";
    backend->close();
    // The close is an event like the others, so a frame is stepped before the video is tried
    // again.
    frames();
    EXPECT_NE(video.show(), 0u);
}

TEST_F(Service, AVideoWatchedToTheEndIsRewardedThenClosedAndANewOneMayLoadWhileItPlays) {
    ads::RewardBasedVideoAd& video = ads::RewardBasedVideoAd::instance();
    listen(video.on_opened(), "opened");
    listen(video.on_rewarded(), "rewarded");
    listen(video.on_closed(), "closed");
    video.load({}, "unit-v");
    backend->fill(AdFormat::rewarded_video);
    frames();
    const ads::ShowId shown = video.show();
    EXPECT_EQ(video.last_show(), shown);
    video.load({}, "unit-v");
    // The first load was answered and its advert used up by the show, so the one open request is
    // the new one.
    EXPECT_EQ(backend->open_loads(AdFormat::rewarded_video), 1) << "the next video loads during the show";
    // The reward and the close are both queued before a single frame. They must come out in the
    // order they went in, after the opening that the show itself brings about.
    backend->reward({"gems", 999});
    backend->close();
    frames();
    const std::string s = std::to_string(shown);
    EXPECT_EQ(heard, (std::vector<std::string>{"opened " + s, "rewarded " + s, "closed " + s}));
    EXPECT_FALSE(service.presentation());
}

struct Owner : engine::Component {};

TEST_F(Service, AHandlerOfADestroyedComponentIsNeverCalled) {
    engine::GameObject& o = world.create_object("Owner");
    Owner& owner = o.add_component<Owner>();
    int calls = 0;
    ads::RewardBasedVideoAd& video = ads::RewardBasedVideoAd::instance();
    // Subscribing with the owner ties the handler to that component's life, unlike the plain
    // subscriptions in the other tests.
    video.on_loaded().subscribe(owner, [&](const ads::AdEventArgs&) { ++calls; });
    video.load({}, "unit-v");
    // The owner goes while the load is still running, and a frame passes before the answer is
    // scripted.
    world.destroy(o);
    frames();
    backend->fill(AdFormat::rewarded_video);
    frames();
    EXPECT_EQ(calls, 0);
    // The dead handler is also no longer counted as a subscriber, beyond merely being skipped.
    EXPECT_EQ(video.on_loaded().live_subscribers(), 0u);
}

TEST_F(Service, AnAdvertWhoseHolderIsGoneHearsNothingAndSwitchingBackendsDropsOldAnswers) {
    auto ad = std::make_unique<ads::InterstitialAd>("unit-i");
    int calls = 0;
    ad->on_loaded().subscribe([&](const ads::AdEventArgs&) { ++calls; });
    ad->load({});
    backend->fill(AdFormat::interstitial);
    // The holder goes between the answer and the frame that would deliver it, so the queued event
    // outlives its advert.
    ad.reset();
    frames(); // the event has nobody to go to
    EXPECT_EQ(calls, 0);

    ads::InterstitialAd second("unit-i");
    second.load({});
    backend->fill(AdFormat::interstitial);
    // The old backend has answered but nothing is delivered yet. The switch must drop that answer,
    // or the advert would count as loaded with a backend that never served it.
    service.set_backend(std::make_shared<ads::ScriptedAdBackend>());
    frames();
    EXPECT_FALSE(second.is_loaded());
}

// The game may drop an interstitial while it is on the screen (its scene is left): what the
// screen then says of it still shows in the debug log.
TEST_F(Service, EventsOfAnAdvertWhoseHolderWentWhileShownAreLogged) {
    // Made before the advert is shown, so that it is there to collect both lines.
    engine::MemoryLogSink log;
    auto ad = std::make_unique<ads::InterstitialAd>("unit-i");
    // Read while the advert still exists, as the log lines name it by this number.
    const std::string id = std::to_string(ad->id());
    ad->load({});
    backend->fill(AdFormat::interstitial);
    frames();
    ASSERT_NE(ad->show(), 0u);
    // Dropped before the frame that delivers the opening, so the opening as well as the close
    // finds no holder and two lines are expected.
    ad.reset();
    frames();
    backend->close();
    frames();
    std::vector<std::string> debug;
    for (const auto& line : log.lines())
        if (line.level == engine::LogLevel::debug && line.text.find("holder is gone") != std::string::npos)
            debug.push_back(line.text);
    EXPECT_EQ(debug, (std::vector<std::string>{"Advert event: opened for advert " + id + ", whose holder is gone: nobody to tell",
                                               "Advert event: closed for advert " + id + ", whose holder is gone: nobody to tell"}));
}

TEST_F(Service, InitialiseHandsTheApplicationIdToTheBackend) {
    ads::initialize("our-app");
    // The free function is given no service, yet it reaches the one this fixture set up.
    EXPECT_EQ(backend->app_ids, std::vector<std::string>{"our-app"});
    EXPECT_EQ(service.initialized_app_ids(), std::vector<std::string>{"our-app"});
}

// Each scene with a banner initialises again as it loads: the id is kept and handed on once.
TEST_F(Service, InitialisingAgainWithTheSameIdKeepsNothingMore) {
    for (int load = 0; load < 5; ++load) ads::initialize("our-app");
    ads::initialize("another-app");
    // Repeats the first id and not the latest one. A check against only the last id would pass the
    // five equal calls above but add a third entry here.
    ads::initialize("our-app");
    const std::vector<std::string> once{"our-app", "another-app"};
    EXPECT_EQ(backend->app_ids, once);
    EXPECT_EQ(service.initialized_app_ids(), once);
}

} // namespace
