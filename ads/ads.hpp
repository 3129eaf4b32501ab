#pragma once
// The advertising SDK as the game uses it: initialise, a banner view, interstitials, the one
// shared rewarded video and the request builder. Every call works on the ad service of the
// running world (AdService); events arrive on the main thread at the start of a later frame,
// never from inside the call that caused them.
//
//     ads::initialize(app_id);
//     auto video = &ads::RewardBasedVideoAd::instance();
//     video->on_rewarded().subscribe(*this, [this](const ads::AdEventArgs&) { ... });
//     video->load(ads::AdRequestBuilder().build(), ad_unit_id);
//     if (video->is_loaded()) video->show();

#include <memory>
#include <string>

#include "ads/ad_types.hpp"

namespace ads {

namespace detail {
struct AdState {
    AdId id = 0;
    AdFormat format = AdFormat::interstitial;
    std::string ad_unit_id;
    AdPosition position = AdPosition::top;
    bool loading = false, loaded = false, showing = false;
    ShowId last_show = 0;
    Signal loaded_signal, failed_signal, opened_signal, rewarded_signal, closed_signal;
};
} // namespace detail

// A request with nothing set: no keywords, test devices, extras or consent information.
struct AdRequest {};

class AdRequestBuilder {
public:
    AdRequest build() const { return {}; }
};

// Prepares the SDK with the application's id; loads work without it, as they do on phones.
void initialize(const std::string& app_id);

// A banner slot of the standard size; a loaded banner is shown in its slot until the view
// is gone.
class BannerView {
public:
    BannerView(const std::string& ad_unit_id, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void load(const AdRequest& request);
    bool is_loaded() const;
    AdId id() const;

    Signal& on_loaded() { return state_->loaded_signal; }
    Signal& on_failed_to_load() { return state_->failed_signal; }

private:
    std::shared_ptr<detail::AdState> state_;
};

// One full-screen advert: load it once, show it once.
class InterstitialAd {
public:
    explicit InterstitialAd(const std::string& ad_unit_id);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void load(const AdRequest& request);
    bool is_loaded() const;
    // Shows it full-screen when loaded (and nothing else covers the screen); returns the
    // showing, or 0 when nothing was shown.
    ShowId show();
    AdId id() const;

    Signal& on_loaded() { return state_->loaded_signal; }
    Signal& on_failed_to_load() { return state_->failed_signal; }
    Signal& on_opened() { return state_->opened_signal; }
    Signal& on_closed() { return state_->closed_signal; }

private:
    std::shared_ptr<detail::AdState> state_;
};

// The application's single rewarded-video object; a new video may load while one plays.
class RewardBasedVideoAd {
public:
    static RewardBasedVideoAd& instance(); // of the running world's ad service

    void load(const AdRequest& request, const std::string& ad_unit_id);
    bool is_loaded() const;
    // Plays the loaded video full-screen; returns the showing, or 0 when nothing was shown.
    ShowId show();
    // The most recent showing (0 before the first); the rewarded and closed events carry it.
    ShowId last_show() const;
    AdId id() const;

    Signal& on_loaded() { return state_->loaded_signal; }
    Signal& on_failed_to_load() { return state_->failed_signal; }
    Signal& on_opened() { return state_->opened_signal; }
    Signal& on_rewarded() { return state_->rewarded_signal; }
    Signal& on_closed() { return state_->closed_signal; }

    explicit RewardBasedVideoAd(std::shared_ptr<detail::AdState> state);

private:
    std::shared_ptr<detail::AdState> state_;
};


} // namespace ads
