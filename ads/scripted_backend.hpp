#pragma once
// A backend for tests: it records what the game asks for and raises each event when the test
// says. Events still reach the game at the start of the next frame, as from any backend.
//
//     backend->fill(ads::AdFormat::rewarded_video); // the oldest open video load succeeds
//     game.frames(1);
//     backend->reward();                            // the shown video was watched to the end
//     backend->close();

#include <optional>
#include <string>
#include <vector>

#include "ads/ad_backend.hpp"

namespace ads {

class ScriptedAdBackend final : public AdBackend {
public:
    struct Load {
        AdId ad;
        AdFormat format;
        std::string ad_unit_id;
        bool answered = false;
    };
    struct Show {
        AdId ad;
        ShowId show;
        AdFormat format;
    };

    void initialize(const std::string& app_id) override { app_ids.push_back(app_id); }
    void load(AdId ad, AdFormat format, const std::string& ad_unit_id) override;
    void show(AdId ad, ShowId show, AdFormat format) override;
    std::optional<Presentation> presentation() const override;
    void close_presentation() override { close(); }

    // Answers the oldest unanswered load of the format; false when there is none.
    bool fill(AdFormat format);
    bool fail(AdFormat format, const std::string& why = "no fill");
    // The shown advert: watched to the end (rewarded), closed. False when nothing is shown.
    bool reward(Reward reward = {"coins", 5});
    bool close();

    int loads_of(AdFormat format) const;
    int open_loads(AdFormat format) const;
    int shows_of(AdFormat format) const;

    std::vector<std::string> app_ids;
    std::vector<Load> loads;
    std::vector<Show> shows;

private:
    bool answer(AdFormat format, AdEventKind kind, const std::string& why);
    std::optional<Show> shown_;
};

} // namespace ads
