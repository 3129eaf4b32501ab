#pragma once
// The autoplay's part for adverts and consent: it answers the consent prompt, watches a
// shown video to the end and closes an interstitial once it can, pressing the same controls
// a finger would. While an advert covers the screen the rest of the autoplay waits.

#include <string_view>

namespace engine {
class World;
}

namespace app {

class AutoplayAds {
public:
    // True when it acted or an advert is on the screen: the autoplay does nothing else then.
    bool after_frame(engine::World& world);

private:
    bool press(engine::World& world, std::string_view path);

    unsigned long long watched_ = 0; // the showing last reported
    double next_press_ = 0;          // real time; a press takes a few frames to land
    int scene_ = -1;                 // the scene, and how many frames it has run
    int scene_frames_ = 0;
};

} // namespace app
