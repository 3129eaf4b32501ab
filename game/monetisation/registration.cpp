/*
 * Binds the names used in scene data to the members of the advert, consent and panel components.
 * Each type is added under its class name, then its configurable fields and the handlers that
 * controls may call are chained onto it. The strings are the link to the scene data, so renaming a
 * member in C++ must leave its string alone unless the scenes change too.
 */
#include "game/monetisation/registration.hpp"

#include "engine/content/type_registry.hpp"
#include "game/monetisation/admob.hpp"
#include "game/monetisation/heyzapcall.hpp"
#include "game/monetisation/panels.hpp"
#include "game/monetisation/rewarded_video_offer.hpp"

namespace game {

void register_monetisation_types(engine::TypeRegistry& r) {
    // The banner has no handlers: it loads and retries by itself once it runs. Its view is created
    // at run time and so is not a field.
    r.add<admobbanner>("admobbanner").field("AppID", &admobbanner::AppID).field("BannerAdUnitID", &admobbanner::BannerAdUnitID);
    r.add<admobinerstial>("admobinerstial")
        .field("AppID", &admobinerstial::AppID)
        .field("inerstialadunitID", &admobinerstial::inerstialadunitID)
        .handler("requestinerstial", &admobinerstial::requestinerstial)
        .handler("showadinestial", &admobinerstial::showadinestial)
        .handler("HandleOnAdClosed", &admobinerstial::HandleOnAdClosed);
    // The pointer to the shared video, the retry state and the last paid showing stay
    // unregistered, since the component sets them itself while running.
    r.add<admobrewarded>("admobrewarded")
        .field("AppID", &admobrewarded::AppID)
        .field("rewardedadunitID", &admobrewarded::rewardedadunitID)
        .handler("requestrewarded", &admobrewarded::requestrewarded)
        .handler("showadrewarded", &admobrewarded::showadrewarded)
        .handler("HandlerOnRewarded", &admobrewarded::HandlerOnRewarded)
        .handler("HandlerOnClosed", &admobrewarded::HandlerOnClosed)
        .handler("HandlerOnLoaded", &admobrewarded::HandlerOnLoaded);
    // "rewarded" refers to an admobrewarded component, through which WatchVideo shows the video;
    // "onRewarded" is where a scene binds the handler that pays out.
    r.add<RewardedVideoOffer>("RewardedVideoOffer")
        .field("rewarded", &RewardedVideoOffer::rewarded)
        .field("message", &RewardedVideoOffer::message)
        .field("noVideoText", &RewardedVideoOffer::noVideoText)
        .field("onRewarded", &RewardedVideoOffer::onRewarded)
        .handler("WatchVideo", &RewardedVideoOffer::WatchVideo);
    // Controls reach the unlocks only through the five buychar handlers, which take no argument
    // and fix the unlock number themselves; unlock and price_of are not exposed by name.
    r.add<HEYZAPCALL>("HEYZAPCALL")
        .field("gdprscence", &HEYZAPCALL::gdprscence)
        .field("privacyPolicyURL", &HEYZAPCALL::privacyPolicyURL)
        .handler("IACCEPT", &HEYZAPCALL::IACCEPT)
        .handler("RejectGdpr", &HEYZAPCALL::RejectGdpr)
        .handler("yesfromrejectiongdp", &HEYZAPCALL::yesfromrejectiongdp)
        .handler("nofromrejectiongdp", &HEYZAPCALL::nofromrejectiongdp)
        .handler("PRIVACYPOLICY", &HEYZAPCALL::PRIVACYPOLICY)
        .handler("buychar2", &HEYZAPCALL::buychar2)
        .handler("buychar3", &HEYZAPCALL::buychar3)
        .handler("buychar4", &HEYZAPCALL::buychar4)
        .handler("buychar5", &HEYZAPCALL::buychar5)
        .handler("buychar6", &HEYZAPCALL::buychar6);
    r.add<PanelSwitch>("PanelSwitch").field("show", &PanelSwitch::show).field("hide", &PanelSwitch::hide).handler("Switch", &PanelSwitch::Switch);
    // Refresh is exposed so that a control can update the label after changing the stored value;
    // otherwise the text changes only when the object is enabled.
    r.add<StoredValueLabel>("StoredValueLabel")
        .field("label", &StoredValueLabel::label)
        .field("key", &StoredValueLabel::key)
        .field("prefix", &StoredValueLabel::prefix)
        .handler("Refresh", &StoredValueLabel::Refresh);
}

} // namespace game
