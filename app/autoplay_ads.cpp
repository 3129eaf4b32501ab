#include "app/autoplay_ads.hpp"

#include "ads/ad_service.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/press.hpp"

namespace app {

namespace {

bool press_if_shown(engine::World& world, const char* path) {
    engine::GameObject* o = world.find_object(path);
    engine::Button* b = o ? o->get_component<engine::Button>() : nullptr;
    if (!b || !o->active_in_hierarchy()) return false;
    engine::log::info(std::string("Autoplay: press ") + path);
    engine::press(*b);
    return true;
}

} // namespace

bool AutoplayAds::after_frame(engine::World& world) {
    ads::AdService& service = ads::AdService::of(world);
    if (const auto p = service.presentation()) {
        if (p->show != watched_) {
            watched_ = p->show;
            engine::log::info(p->format == ads::AdFormat::rewarded_video ? "Autoplay: watch the video to the end"
                                                                         : "Autoplay: look at the advert");
        }
        // A video plays to its end and closes itself; an interstitial waits for the close.
        if (p->format == ads::AdFormat::interstitial && p->closable) press_if_shown(world, "AdOverlay/Card/Close");
        return true;
    }
    if (engine::GameObject* consent = world.find_object("Canvas/GDPR"); consent && consent->active_in_hierarchy())
        return press_if_shown(world, "Canvas/GDPR/Accept");
    return false;
}

} // namespace app
