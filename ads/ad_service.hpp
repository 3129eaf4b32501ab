#pragma once
// The ad service of a world: keeps every advert object's state, hands loads and shows to the
// backend, queues the backend's events and delivers them at the start of the next frame, on
// the main thread. It also puts what the player sees on the screen: loaded banners in their
// slots and the full-screen card of a shown advert (AdOverlay), above every scene.
//
// The simulated ad service is the backend until someone sets another:
//
//     ads::AdService::of(world).set_backend(std::make_shared<ads::ScriptedAdBackend>());

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ads/ad_backend.hpp"
#include "ads/ads.hpp"
#include "engine/core/system.hpp"

namespace engine {
class World;
}

namespace ads {

class AdOverlay;

class AdService final : public engine::System, public AdSink {
public:
    explicit AdService(engine::World& world);
    ~AdService() override;

    static AdService& of(engine::World& world);
    static AdService& current(); // of the running world

    // nullptr: the simulated service with its default settings.
    void set_backend(std::shared_ptr<AdBackend> backend);
    AdBackend& backend() noexcept { return *backend_; }

    // --- the SDK calls ---
    // Hands an application id to the backend the first time it is named; again, it does nothing.
    void initialize(const std::string& app_id);
    const std::vector<std::string>& initialized_app_ids() const noexcept { return app_ids_; }
    std::shared_ptr<detail::AdState> make_ad(AdFormat format, const std::string& ad_unit_id,
                                             AdPosition position = AdPosition::top);
    // Starts a load unless one is running or an advert is loaded already.
    void load(detail::AdState& ad);
    // 0 when nothing is loaded, or another advert covers the screen.
    ShowId show(detail::AdState& ad);
    RewardBasedVideoAd& rewarded_video();

    // --- what the player sees ---
    std::optional<Presentation> presentation() const { return backend_->presentation(); }
    void close_presentation();
    // Banner views that are loaded and still alive, in the order they were made.
    std::vector<const detail::AdState*> shown_banners() const;
    const std::vector<std::weak_ptr<detail::AdState>>& banner_states() const noexcept { return banners_; }

    void post(AdEvent event) override;
    void before_frame() override;
    void after_routines() override; // a show asked for in this frame gets its card in this frame

private:
    void deliver(const AdEvent& e);

    engine::World& world_;
    std::shared_ptr<AdBackend> backend_;
    std::vector<std::string> app_ids_;
    std::unordered_map<AdId, std::weak_ptr<detail::AdState>> ads_;
    std::vector<std::weak_ptr<detail::AdState>> banners_;
    std::vector<AdEvent> queue_, delivering_;
    std::unique_ptr<RewardBasedVideoAd> video_;
    std::unique_ptr<AdOverlay> overlay_;
    AdId next_ad_ = 1;
    ShowId next_show_ = 1;
};

} // namespace ads
