#pragma once
// The three advert components: a banner at the top of the screen, an interstitial kept
// loaded and shown on request, and a rewarded video kept loaded, shown on request, whose
// reward credits "Earning" once per showing. Their show operations are handlers that scene
// controls call.

#include <memory>
#include <string>

#include "ads/ads.hpp"
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "game/monetisation/load_retry.hpp"

namespace game {

class admobbanner : public engine::Component {
public:
    std::string AppID;
    std::string BannerAdUnitID;
    std::unique_ptr<ads::BannerView> bannerView;

    void on_created() override;
    void on_first_run() override;

private:
    engine::Routine retry(double seconds);
    LoadRetry retry_;
};

class admobinerstial : public engine::Component {
public:
    std::string AppID; // configured but not read
    std::string inerstialadunitID;
    std::shared_ptr<ads::InterstitialAd> interstitial;

    void on_first_run() override;
    void requestinerstial();
    void showadinestial();
    void HandleOnAdClosed();

private:
    engine::Routine retry(double seconds, ads::AdId ad);
    LoadRetry retry_;
};

class admobrewarded : public engine::Component {
public:
    std::string AppID; // configured but not read
    std::string rewardedadunitID;
    ads::RewardBasedVideoAd* rewardBasedVideoAd = nullptr;

    static constexpr const char* EARNING = "Earning";
    static constexpr int reward_per_video = 10;

    void on_first_run() override;
    void requestrewarded();
    void showadrewarded();
    void HandlerOnRewarded();
    void HandlerOnClosed();
    void HandlerOnLoaded();

private:
    engine::Routine retry(double seconds);
    LoadRetry retry_;
    bool retrying_ = false;
    ads::ShowId paid_show_ = 0; // the last showing whose reward was credited
};

} // namespace game
