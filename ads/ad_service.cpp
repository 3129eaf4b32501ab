#include "ads/ad_service.hpp"

#include <algorithm>

#include "ads/ad_overlay.hpp"
#include "ads/simulated_backend.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"

namespace ads {

AdService::AdService(engine::World& world)
    : world_(world), overlay_(std::make_unique<AdOverlay>(world)) {
    // Events come a few a frame at most: posting them allocates nothing.
    queue_.reserve(32);
    delivering_.reserve(32);
    set_backend(nullptr);
}

AdService::~AdService() {
    if (backend_) backend_->attach(nullptr);
}

AdService& AdService::of(engine::World& world) { return world.system<AdService>(); }
AdService& AdService::current() { return of(engine::World::current()); }

void AdService::set_backend(std::shared_ptr<AdBackend> backend) {
    if (!backend) backend = std::make_shared<SimulatedAdBackend>(SimulatedAdSettings{}, world_.system<engine::Random>());
    if (backend_) backend_->attach(nullptr);
    backend_ = std::move(backend);
    backend_->attach(this);
    queue_.clear(); // answers of the old backend are not for the new one
}

void AdService::initialize(const std::string& app_id) {
    // Every scene with a banner asks again as it loads: once per id is enough, and a list that
    // grew with each load would keep a little of every level.
    if (std::find(app_ids_.begin(), app_ids_.end(), app_id) != app_ids_.end()) return;
    app_ids_.push_back(app_id);
    backend_->initialize(app_id);
}

std::shared_ptr<detail::AdState> AdService::make_ad(AdFormat format, const std::string& ad_unit_id,
                                                    AdPosition position) {
    auto state = std::make_shared<detail::AdState>();
    state->id = next_ad_++;
    state->format = format;
    state->ad_unit_id = ad_unit_id;
    state->position = position;
    // Forget the objects nobody holds any more, so the table stays as small as the scene.
    std::erase_if(ads_, [](const auto& kv) { return kv.second.expired(); });
    ads_[state->id] = state;
    if (format == AdFormat::banner) {
        std::erase_if(banners_, [](const auto& w) { return w.expired(); });
        banners_.push_back(state);
    }
    return state;
}

void AdService::load(detail::AdState& ad) {
    if (ad.loading || ad.loaded) return; // the running load or the loaded advert serves
    ad.loading = true;
    // The overlay is made when the first advert is asked for, so the frame it arrives in
    // only shows what is ready.
    overlay_->prepare(*this);
    backend_->load(ad.id, ad.format, ad.ad_unit_id);
}

ShowId AdService::show(detail::AdState& ad) {
    if (!ad.loaded || ad.format == AdFormat::banner) return 0;
    if (backend_->presentation()) return 0; // one advert on the screen at a time
    ad.loaded = false;
    ad.showing = true;
    ad.last_show = next_show_++;
    backend_->show(ad.id, ad.last_show, ad.format);
    return ad.last_show;
}

RewardBasedVideoAd& AdService::rewarded_video() {
    if (!video_) video_ = std::make_unique<RewardBasedVideoAd>(make_ad(AdFormat::rewarded_video, ""));
    return *video_;
}

void AdService::close_presentation() {
    if (backend_->presentation()) backend_->close_presentation();
}

std::vector<const detail::AdState*> AdService::shown_banners() const {
    std::vector<const detail::AdState*> out;
    for (const auto& w : banners_)
        if (auto s = w.lock(); s && s->loaded) out.push_back(s.get());
    return out;
}

void AdService::post(AdEvent event) { queue_.push_back(std::move(event)); }

void AdService::deliver(const AdEvent& e) {
    std::shared_ptr<detail::AdState> ad;
    if (auto it = ads_.find(e.ad); it != ads_.end()) ad = it->second.lock();
    if (engine::log::enabled(engine::LogLevel::debug))
        engine::log::debug("Advert event: " + std::string(event_name(e.kind)) + " for advert " + std::to_string(e.ad) +
                           (e.message.empty() ? "" : " (" + e.message + ")") +
                           (ad ? "" : ", whose holder is gone: nobody to tell"));
    if (!ad) return;
    AdEventArgs args{e.show, e.reward, e.message};
    switch (e.kind) {
    case AdEventKind::loaded:
        ad->loading = false;
        ad->loaded = true;
        ad->loaded_signal.raise(args);
        break;
    case AdEventKind::failed_to_load:
        ad->loading = false;
        ad->failed_signal.raise(args);
        break;
    case AdEventKind::opened: ad->opened_signal.raise(args); break;
    case AdEventKind::rewarded: ad->rewarded_signal.raise(args); break;
    case AdEventKind::closed:
        ad->showing = false;
        ad->closed_signal.raise(args);
        break;
    }
}

void AdService::before_frame() {
    backend_->update(world_.time().unscaled_delta());
    if (!queue_.empty()) {
        // What the handlers cause is answered in a later frame, never inside their call.
        delivering_.swap(queue_);
        for (const AdEvent& e : delivering_) {
            try {
                deliver(e);
            } catch (const std::exception& ex) {
                engine::log::error("Ad service: a handler of the " + std::string(event_name(e.kind)) +
                                   " event failed: " + ex.what());
            }
        }
        delivering_.clear();
    }
    overlay_->update(*this);
}

void AdService::after_routines() { overlay_->update(*this); }

} // namespace ads
