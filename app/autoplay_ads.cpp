#include "app/autoplay_ads.hpp"

#include "ads/ad_service.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "app/scene_paths.hpp"
#include "engine/ui/controls.hpp"

namespace app {

bool AutoplayAds::press(engine::World& world, std::string_view path) {
    if (world.time().real_time() < next_press_) return true;
    if (!engine::press_shown(world, path)) return false;
    engine::log::info("Autoplay: press " + std::string(path));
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
        if (p->format == ads::AdFormat::interstitial && p->closable) press(world, paths::advert_close);
        return true;
    }
    if (world.scenes().current_index() != scene_) {
        scene_ = world.scenes().current_index();
        scene_frames_ = 0;
    }
    // A scene just loaded still shows the prompt until its first frame has run and decided.
    if (++scene_frames_ < 3) return false;
    if (engine::shown(world, paths::consent)) return press(world, paths::consent_accept);
    return false;
}

} // namespace app
