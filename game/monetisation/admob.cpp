/*
 * Keeps three kinds of advert loaded through the ads SDK and turns its events into reloads, waits
 * and stored rewards. Each component subscribes to load results on its first run; a failure takes
 * the next wait from its LoadRetry and starts a routine that loads again, and a success resets the
 * wait. The interstitial is a new object for every load, while the rewarded video is one shared
 * instance that is loaded again and again. Closing either of these two asks for the next one.
 */
#include "game/monetisation/admob.hpp"

#include "engine/core/log.hpp"
#include "engine/store/player_prefs.hpp"

namespace game {

namespace {

// The cast to int loses nothing, because the waits from LoadRetry are whole seconds: 2, 4, 8, 16,
// 32, then 60.
void log_failure(const char* what, const ads::AdEventArgs& e, double wait) {
    engine::log::info(std::string(what) + " did not load (" + e.message + "); trying again in " +
                      std::to_string(int(wait)) + " s");
}

} // namespace

// --- banner ---------------------------------------------------------------------------------

void admobbanner::on_created() { ads::initialize(AppID); }

void admobbanner::on_first_run() {
    bannerView = std::make_unique<ads::BannerView>(BannerAdUnitID, ads::AdSize::banner, ads::AdPosition::top);
    // Subscribed before the first load, so its result can't arrive unheard. Retries reload this
    // same view, so these two subscriptions serve every later attempt as well.
    bannerView->on_loaded().subscribe(*this, [this](const ads::AdEventArgs&) { retry_.succeeded(); });
    bannerView->on_failed_to_load().subscribe(*this, [this](const ads::AdEventArgs& e) {
        const double wait = retry_.next_wait();
        log_failure("Banner", e, wait);
        start_routine(retry(wait));
    });
    bannerView->load(ads::AdRequestBuilder().build());
}

// The view is looked up again after the wait, since bannerView is public and may have been reset
// meanwhile.
engine::Routine admobbanner::retry(double seconds) {
    co_await engine::wait_real_seconds(seconds);
    if (bannerView) bannerView->load(ads::AdRequestBuilder().build());
}

// --- interstitial ---------------------------------------------------------------------------

void admobinerstial::on_first_run() { requestinerstial(); }

void admobinerstial::requestinerstial() {
    // The previous interstitial is replaced, not destroyed: one that is on the screen stays.
    interstitial = std::make_shared<ads::InterstitialAd>(inerstialadunitID);
    interstitial->load(ads::AdRequestBuilder().build());
    interstitial->on_closed().subscribe(*this, [this](const ads::AdEventArgs&) { HandleOnAdClosed(); });
    interstitial->on_loaded().subscribe(*this, [this](const ads::AdEventArgs&) { retry_.succeeded(); });
    // The failure handler keeps the id by value, so that after the wait the retry can tell whether
    // this advert is still the current one. Handlers belong to one advert object, which is why
    // each request subscribes afresh.
    const ads::AdId ad = interstitial->id();
    interstitial->on_failed_to_load().subscribe(*this, [this, ad](const ads::AdEventArgs& e) {
        const double wait = retry_.next_wait();
        log_failure("Interstitial", e, wait);
        start_routine(retry(wait, ad));
    });
}

engine::Routine admobinerstial::retry(double seconds, ads::AdId ad) {
    co_await engine::wait_real_seconds(seconds);
    // A newer interstitial has its own load going.
    if (interstitial && interstitial->id() == ad) interstitial->load(ads::AdRequestBuilder().build());
}

void admobinerstial::showadinestial() {
    if (interstitial && interstitial->is_loaded()) interstitial->show();
}

// A closed interstitial is used up, so the next is requested at once to be ready for the next
// showadinestial.
void admobinerstial::HandleOnAdClosed() {
    engine::log::info("HandleAdClosed event received");
    requestinerstial();
}

// --- rewarded video -------------------------------------------------------------------------

void admobrewarded::on_first_run() {
    rewardBasedVideoAd = &ads::RewardBasedVideoAd::instance();
    rewardBasedVideoAd->on_rewarded().subscribe(*this, [this](const ads::AdEventArgs& e) {
        // The showing is recorded before the reward is credited. Rewarded events for showings 7, 7
        // and 8 credit 10 + 10 = 20, not 30.
        if (e.show != 0 && e.show == paid_show_) return; // one reward per showing, however often reported
        paid_show_ = e.show;
        HandlerOnRewarded();
    });
    rewardBasedVideoAd->on_loaded().subscribe(*this, [this](const ads::AdEventArgs&) { HandlerOnLoaded(); });
    rewardBasedVideoAd->on_closed().subscribe(*this, [this](const ads::AdEventArgs&) { HandlerOnClosed(); });
    rewardBasedVideoAd->on_failed_to_load().subscribe(*this, [this](const ads::AdEventArgs& e) {
        // Returning before next_wait also keeps the wait from growing: a second failure during a 4
        // second wait neither starts another routine nor pushes the next wait from 8 to 16.
        if (retrying_) return; // one retry at a time for the shared video
        const double wait = retry_.next_wait();
        log_failure("Rewarded video", e, wait);
        retrying_ = true;
        start_routine(retry(wait));
    });
    requestrewarded();
}

engine::Routine admobrewarded::retry(double seconds) {
    co_await engine::wait_real_seconds(seconds);
    // Cleared before the request, so that a failure of this new load can schedule the next retry;
    // left set, it would make the failure handler ignore every later failure.
    retrying_ = false;
    requestrewarded();
}

void admobrewarded::requestrewarded() {
    if (!rewardBasedVideoAd) return; // not run yet: its first run loads
    rewardBasedVideoAd->load(ads::AdRequestBuilder().build(), rewardedadunitID);
}

// Does nothing until the first run has fetched the shared video and a load has finished. The
// caller gets no result, so RewardedVideoOffer compares the last showing before and after the
// call.
void admobrewarded::showadrewarded() {
    if (!rewardBasedVideoAd || !rewardBasedVideoAd->is_loaded()) return;
    rewardBasedVideoAd->show();
    requestrewarded();
}

void admobrewarded::HandlerOnRewarded() {
    // The reward the SDK reports is not ours to trust: each video is worth the same.
    engine::PlayerPrefs::add_int(EARNING, reward_per_video);
}

void admobrewarded::HandlerOnLoaded() {
    retry_.succeeded();
    engine::log::info("HandleRewardBasedVideoLoaded event received");
    engine::log::info("reward");
}

void admobrewarded::HandlerOnClosed() {
    engine::log::info("HandleRewardBasedVideoClosed event received");
    requestrewarded();
}

} // namespace game
