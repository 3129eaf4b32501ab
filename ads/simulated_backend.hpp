#pragma once
// The simulated ad service, the game's default backend: no network, no real ad network.
// A load is answered after a delay, filled at the fill rate; both are drawn from a seeded
// generator, so the same seed and the same play give the same adverts. A shown interstitial
// covers the screen until the player closes it (the close control comes after a few
// seconds); a video plays for its length and then pays its reward and closes, or the player
// closes it early and gets nothing. The draws come from the world's one random generator,
// which the run's seed sets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_backend.hpp"
#include "engine/core/random.hpp"

namespace ads {

struct SimulatedAdSettings {
    double delay_seconds = 1.0;        // mean time a load takes (each is 0.5 to 1.5 times this)
    double fill_rate = 0.9;            // share of loads that bring an advert; 0 = never
    double interstitial_seconds = 3.0; // before an interstitial can be closed
    double video_seconds = 10.0;       // a video's length
};

// "delay=S,fill=F" (either part may be left out; S seconds >= 0, F in 0..1) over `base`.
// Throws std::invalid_argument naming the part that is wrong.
SimulatedAdSettings parse_ad_settings(std::string_view text, SimulatedAdSettings base = {});

class SimulatedAdBackend final : public AdBackend {
public:
    SimulatedAdBackend(SimulatedAdSettings settings, engine::Random& random);

    const SimulatedAdSettings& settings() const noexcept { return settings_; }

    void load(AdId ad, AdFormat format, const std::string& ad_unit_id) override;
    void show(AdId ad, ShowId show, AdFormat format) override;
    void update(double real_seconds) override;
    std::optional<Presentation> presentation() const override;
    void close_presentation() override;

private:
    struct Pending {
        AdId ad;
        double due;
        bool fill;
    };
    struct Shown {
        AdId ad;
        ShowId show;
        AdFormat format;
        double length, elapsed;
    };
    double draw(); // uniform in [0, 1)

    SimulatedAdSettings settings_;
    engine::Random& random_;
    double now_ = 0;
    std::vector<Pending> pending_;
    std::optional<Shown> shown_;
};

} // namespace ads
