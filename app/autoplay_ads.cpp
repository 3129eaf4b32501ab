#include "app/autoplay_ads.hpp"

#include "ads/ad_service.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/press.hpp"

namespace app {

bool AutoplayAds::press(engine::World& world, const char* path) {
    if (world.time().real_time() < next_press_) return true;
    engine::GameObject* o = world.find_object(path);
    engine::Button* b = o ? o->get_component<engine::Button>() : nullptr;
    if (!b || !o->active_in_hierarchy()) return false;
    engine::log::info(std::string("Autoplay: press ") + path);
    engine::press(*b);
    next_press_ = world.time().real_time() + 0.5;
    return true;
}

bool AutoplayAds::after_frame(engine::World& world) {
    ads::AdService& service = ads::AdService::of(world);
    if (const auto p = service.presentation()) {
        if (p->show != watched_) {
            watched_ = p->show;
            engine::log::info(p->format == ads::AdFormat::rewarded_video ? "Autoplay: watch the video to the end"
                                                                         : "Autoplay: look at the advert");
        }
        // A video plays to its end and closes itself; an interstitial waits for the close.
        if (p->format == ads::AdFormat::interstitial && p->closable) press(world, "AdOverlay/Card/Close");
        return true;
    }
    if (world.scenes().current_index() != scene_) {
        scene_ = world.scenes().current_index();
        scene_frames_ = 0;
    }
    // A scene just loaded still shows the prompt until its first frame has run and decided.
    if (++scene_frames_ < 3) return false;
    if (engine::GameObject* consent = world.find_object("Canvas/GDPR"); consent && consent->active_in_hierarchy())
        return press(world, "Canvas/GDPR/Dialog/Accept");
    return false;
}

} // namespace app
