#pragma once
// What the ad service puts on the screen, above every scene: the loaded banner in its slot
// (standard 320 x 50 size at the top or bottom edge) and, while an advert is shown, a
// full-screen card with its kind, the time left and a close control. They are ordinary
// canvas objects ("AdOverlay/Banner", "AdOverlay/Card/Close"), so the window draws them,
// a finger presses them and the card takes every touch meant for the game below.

#include <cstdint>
#include <string>

#include "engine/core/object.hpp"

namespace engine {
class GameObject;
class Text;
class World;
} // namespace engine

namespace ads {

class AdService;

class AdOverlay {
public:
    explicit AdOverlay(engine::World& world) : world_(world) {}
    void update(AdService& service);
    // Makes the overlay's objects (hidden) unless they are there.
    void prepare(AdService& service) {
        if (!root_) build(service);
    }

private:
    void build(AdService& service);

    engine::World& world_;
    engine::Ref<engine::GameObject> root_, top_banner_, bottom_banner_, card_, close_;
    engine::Ref<engine::Text> title_, time_left_, close_label_;
    int shown_seconds_ = -1;
    bool shown_closable_ = false;
    std::uint64_t shown_show_ = 0;
};

} // namespace ads
