#pragma once
// What the pages show beside their own rules: the row of stars a completed level earned, a
// level tile's completion mark and best time, the overlay's drawings a page hides while it is
// up, and the full-screen switch of the settings panel.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace game {

// A row of star pictures on the level-complete page: each time the page shows, every star
// starts unlit, then as many as the level earned (GameManager.levelStars) light one by one,
// `interval` seconds of real time apart (the page freezes the game's time). A lit star takes
// `litColor` and, when set, `litSprite`; an unlit one `unlitColor` and `unlitSprite`.
class StarRow : public engine::Component {
public:
    std::vector<engine::Ref<engine::Image>> stars;
    engine::Color litColor{1.f, 0.82f, 0.25f, 1.f};
    engine::Color unlitColor{0.3f, 0.3f, 0.3f, 0.6f};
    std::shared_ptr<const engine::Sprite> litSprite, unlitSprite;
    float interval = 0.25f;

    void on_enabled() override;
    // How many are lit now.
    int lit() const noexcept { return lit_; }

private:
    engine::Routine light_up(int earned);
    void show(int lit);
    int lit_ = 0;
};

// On a level tile beside its LevelItem: when the level was completed (its stored
// "LEVEL_STARS"n is at least 1) the child named "Done" (the mark) shows, and the child named
// "Best" its stored best seconds left as "mm:ss left" in its Text; otherwise both are hidden.
// Refreshed each time the tile is enabled.
class LevelRecord : public engine::Component {
public:
    void on_enabled() override;
};

// A line of the level's description: "Best time left mm:ss" for the current level
// (GameManager.currentLevel) once it was completed, empty before. Written each time it shows.
class BestTimeLine : public engine::Component {
public:
    engine::Ref<engine::Text> label;

    void on_enabled() override;
};

// The record line's words for a level with its stored stars and best seconds left.
std::string best_time_line(int stars, int seconds_left);

// On a page that covers the gameplay overlay (pause and the result pages): while it is up,
// the listed components (the countdown's text, the score line, the look pad) are switched
// off, so they no longer draw, and their objects go on running; they come back when it goes.
class CoversOverlay : public engine::Component {
public:
    std::vector<engine::Ref<engine::Component>> hidden;

    void on_enabled() override;
    void on_disabled() override;

private:
    std::vector<engine::Ref<engine::Component>> switched_off_;
};

// The settings panel's full-screen control: each press switches the window between full
// screen and a window (F11 does the same) and the label says which it is now.
class FullScreenSwitch : public engine::Component {
public:
    engine::Ref<engine::Text> label;

    void on_enabled() override { Refresh(); }
    void OnFullScreenButton();

private:
    void Refresh();
};

} // namespace game
