#include "game/monetisation/rewarded_video_offer.hpp"

#include "ads/ads.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

void RewardedVideoOffer::on_enabled() { clear(); }

void RewardedVideoOffer::on_first_run() { subscribe(); }

void RewardedVideoOffer::subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    ads::RewardBasedVideoAd& video = ads::RewardBasedVideoAd::instance();
    video.on_rewarded().subscribe(*this, [this](const ads::AdEventArgs& e) {
        if (e.show == 0 || e.show != pending_ || e.show == paid_) return; // not ours, or paid already
        paid_ = e.show;
        onRewarded.invoke();
    });
    video.on_closed().subscribe(*this, [this](const ads::AdEventArgs& e) {
        if (e.show == pending_) pending_ = 0;
    });
}

void RewardedVideoOffer::say(const std::string& words) {
    if (auto* t = message.get()) {
        t->set_text(words);
        t->game_object().set_active(true);
        said_ = true;
    }
}

void RewardedVideoOffer::clear() {
    // The label may be the screen's own message: take back only what we said.
    if (auto* t = message.get(); t && said_ && t->text() == noVideoText) t->set_text("");
    said_ = false;
}

void RewardedVideoOffer::WatchVideo() {
    subscribe();
    if (pending_ != 0) return; // our video is still on the screen
    admobrewarded* r = rewarded.get();
    ads::RewardBasedVideoAd& video = ads::RewardBasedVideoAd::instance();
    if (!r || !video.is_loaded()) {
        say(noVideoText);
        engine::log::info("No rewarded video loaded yet");
        if (r) r->requestrewarded(); // a load is running already, or starts now
        return;
    }
    const ads::ShowId before = video.last_show();
    r->showadrewarded();
    if (video.last_show() != before) {
        pending_ = video.last_show();
        clear();
    } else {
        say(noVideoText); // another advert covers the screen
    }
}

} // namespace game
