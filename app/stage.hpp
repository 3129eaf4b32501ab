#pragma once
// The staged runs, for screenshots and frame-rate runs: in the level --level started, --zoom V
// moves the zoom slider and --fire-after S turns onto the nearest deer and fires; in the menu,
// --show SCREEN agrees to the consent prompt (a fresh store asks first), as a player would,
// and opens the page. Every press goes through the control layer, as a player's would.

namespace engine {
class World;
}

namespace app {

struct Options;

class Stage {
public:
    explicit Stage(const Options& options) : o_(options) {}
    // Called once per frame, after the frame.
    void after_frame(engine::World& world);

private:
    const Options& o_;
    bool started_ = false, consented_ = false, zoomed_ = false, fired_ = false;
    double level_start_ = -1, menu_start_ = -1;
};

} // namespace app
