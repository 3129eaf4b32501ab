// The watch-video control: a screen's reward only on the rewarded event of the video its
// press asked for, once per video; the player is told when there is none.

#include "tests/game/monetisation/monetisation_fixture.hpp"

#include "engine/ui/text.hpp"
#include "game/monetisation/admob.hpp"
#include "game/monetisation/rewarded_video_offer.hpp"

using ads::AdFormat;
using game::admobrewarded;
using game::RewardedVideoOffer;
using namespace monetisation_test;

namespace {

struct Offer : Adverts {
    admobrewarded& rewarded = make<admobrewarded>("Adverts");
    engine::Text& message = world.create_object("Message", nullptr, true).add_component<engine::Text>();
    RewardedVideoOffer& offer = make<RewardedVideoOffer>("WatchVideo");
    RewardedVideoOffer& other = make<RewardedVideoOffer>("OtherScreen");
    int paid = 0, paid_other = 0;

    Offer() {
        offer.rewarded = &rewarded;
        offer.message = &message;
        other.rewarded = &rewarded;
        offer.onRewarded.add_listener([this] { ++paid; });
        other.onRewarded.add_listener([this] { ++paid_other; });
        frames();
    }
    void video_ready() {
        backend->fill(AdFormat::rewarded_video);
        frames();
    }
};

TEST_F(Offer, ThePressAloneShowsTheVideoAndPaysNothing) {
    video_ready();
    offer.WatchVideo();
    frames(5);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(backend->shows_of(AdFormat::rewarded_video), 1);
    EXPECT_NE(offer.pending_show(), 0u);
    offer.WatchVideo(); // pressed again while it plays: nothing more
    EXPECT_EQ(backend->shows_of(AdFormat::rewarded_video), 1);
}

TEST_F(Offer, TheRewardedEventPaysOnceAndOnlyTheScreenThatAskedForIt) {
    video_ready();
    offer.WatchVideo();
    backend->reward();
    backend->reward(); // a second report for the same video
    frames();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(paid_other, 0);
    backend->close();
    frames();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(offer.pending_show(), 0u);

    // The next video pays again, once.
    video_ready();
    offer.WatchVideo();
    backend->reward();
    backend->close();
    frames();
    EXPECT_EQ(paid, 2);
}

TEST_F(Offer, AVideoClosedEarlyOrShownFromElsewherePaysNothing) {
    video_ready();
    offer.WatchVideo();
    backend->close();
    frames();
    EXPECT_EQ(paid, 0);
    video_ready();
    rewarded.showadrewarded(); // some other control's video
    backend->reward();
    backend->close();
    frames();
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(paid_other, 0);
    EXPECT_EQ(earning(), 10) << "the game's own key still counts it";
}

TEST_F(Offer, WithNoVideoLoadedThePlayerIsToldAndCanTryAgain) {
    offer.WatchVideo();
    EXPECT_TRUE(backend->shows.empty());
    EXPECT_EQ(message.text(), offer.noVideoText);
    EXPECT_TRUE(message.game_object().active_self());
    backend->fail(AdFormat::rewarded_video);
    frames();
    offer.WatchVideo(); // the failed load is asked for again at once
    EXPECT_EQ(backend->open_loads(AdFormat::rewarded_video), 1);
    video_ready();
    offer.WatchVideo();
    EXPECT_EQ(backend->shows_of(AdFormat::rewarded_video), 1);
    EXPECT_EQ(message.text(), "");
    backend->reward();
    frames();
    EXPECT_EQ(paid, 1);
}

} // namespace
