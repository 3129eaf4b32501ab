#pragma once
// A watch-video control that pays a screen's reward: the control's press asks for a video,
// and `onRewarded` (bound in the scene data to the screen's reward handler) runs only when
// the rewarded event of that very showing arrives, once per video. A video closed early
// pays nothing; a video shown from elsewhere pays nothing here. With no video loaded the
// player is told so, a load is asked for and the control stays, to try again.

#include <string>

#include "ads/ad_types.hpp"
#include "engine/content/event.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"
#include "game/monetisation/admob.hpp"

namespace game {

class RewardedVideoOffer : public engine::Component {
public:
    engine::Ref<admobrewarded> rewarded;
    engine::Ref<engine::Text> message; // where "no video" is said; may be absent
    std::string noVideoText = "No video available right now. Try again in a moment.";
    engine::Event<> onRewarded;

    void on_enabled() override;
    void on_first_run() override;
    // Bound to the watch-video control.
    void WatchVideo();

    ads::ShowId pending_show() const noexcept { return pending_; }

private:
    void subscribe();
    void say(const std::string& words);
    void clear();

    ads::ShowId pending_ = 0; // the showing this control asked for, until it closes
    ads::ShowId paid_ = 0;    // the last showing already paid
    bool subscribed_ = false;
    bool said_ = false;
};

} // namespace game
