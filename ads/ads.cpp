/*
 * Forwards the game's calls to the running world's AdService. Each advert object shares its
 * AdState with the service, which holds it only weakly, so events stop once the object is gone.
 * The loaded flag turns true when the service delivers the event, not when load is called.
 */
#include "ads/ads.hpp"

#include "ads/ad_service.hpp"

namespace ads {

void initialize(const std::string& app_id) { AdService::current().initialize(app_id); }

// The size is unused, as there is just one.
BannerView::BannerView(const std::string& ad_unit_id, AdSize, AdPosition position)
    : state_(AdService::current().make_ad(AdFormat::banner, ad_unit_id, position)) {}
BannerView::~BannerView() = default; // the service sees the view gone and takes the banner down
void BannerView::load(const AdRequest&) { AdService::current().load(*state_); }
bool BannerView::is_loaded() const { return state_->loaded; }
AdId BannerView::id() const { return state_->id; }

InterstitialAd::InterstitialAd(const std::string& ad_unit_id)
    : state_(AdService::current().make_ad(AdFormat::interstitial, ad_unit_id)) {}
InterstitialAd::~InterstitialAd() = default;
void InterstitialAd::load(const AdRequest&) { AdService::current().load(*state_); }
bool InterstitialAd::is_loaded() const { return state_->loaded; }
// A successful show clears the loaded flag, so another showing needs another load.
ShowId InterstitialAd::show() { return AdService::current().show(*state_); }
AdId InterstitialAd::id() const { return state_->id; }

RewardBasedVideoAd::RewardBasedVideoAd(std::shared_ptr<detail::AdState> state) : state_(std::move(state)) {}
RewardBasedVideoAd& RewardBasedVideoAd::instance() { return AdService::current().rewarded_video(); }
void RewardBasedVideoAd::load(const AdRequest&, const std::string& ad_unit_id) {
    // While a load runs or an advert waits, the service ignores the new request, so the stored
    // unit id must keep describing the earlier one.
    if (!state_->loading && !state_->loaded) state_->ad_unit_id = ad_unit_id;
    AdService::current().load(*state_);
}
bool RewardBasedVideoAd::is_loaded() const { return state_->loaded; }
ShowId RewardBasedVideoAd::show() { return AdService::current().show(*state_); }
ShowId RewardBasedVideoAd::last_show() const { return state_->last_show; }
AdId RewardBasedVideoAd::id() const { return state_->id; }

} // namespace ads
