#pragma once
// The Trophies page of the menu: the player's shooting record over all play, the best kill of
// each kind (its longest shot, and the shot that scored most when that is another), then the
// log newest first, a page of rows at a time. Each row shows the kill's picture, or a plain
// placeholder where there is none; a picture that is missing or damaged also gets a log line.
//
// The page also holds ShootingSummary, which writes a shooting record into a label: the level
// being played (on the results page) or all play (here).

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/store/trophy_log.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/screens/ui_screen.hpp"

namespace game {

// One row of the page: a picture with its placeholder over it, and the words beside them.
class TrophyRow : public engine::Component {
public:
    std::string_view type_name() const override { return "TrophyRow"; }

    engine::Ref<engine::Image> picture;
    engine::Ref<engine::GameObject> placeholder; // shown where there is no picture
    engine::Ref<engine::Text> words;

    // Shows `sprite`, or the placeholder when it is null.
    void show(std::shared_ptr<const engine::Sprite> sprite, const std::string& text);
};

// "Deer, 212.5 m, head\n1100 points\nMission 4" (free ride for level 0).
std::string trophy_words(const engine::TrophyRecord& kill);
// The best row: the longest ("Deer, longest 212.5 m\nHead, 1100 points"), and beneath it the
// top-scoring kill when that is another one ("Best score 1500, 180.0 m").
std::string best_words(const engine::KindBest& best);

class TrophiesPage : public UIScreen {
public:
    std::vector<engine::Ref<engine::GameObject>> bestRows;   // each with a TrophyRow
    std::vector<engine::Ref<engine::GameObject>> newestRows; // each with a TrophyRow
    engine::Ref<engine::Text> newestCaption;
    engine::Ref<engine::GameObject> emptyNote;               // shown while there is no kill
    engine::Ref<engine::GameObject> keptNote;                // shown once the log is full
    engine::Ref<engine::GameObject> newerButton;
    engine::Ref<engine::GameObject> olderButton;
    // Labels that grow with the rows' words from their size in the scene (set for 800 x 450).
    std::vector<engine::Ref<engine::GameObject>> scaledLabels;
    std::int32_t firstShown = 0; // offset into the log, newest first

    void on_enabled() override; // reads the log again, from the newest
    void on_frame() override;   // the rows' words follow the window's size
    void OnNewerButton();
    void OnOlderButton();
    void OnBackButton();

    void refresh();

    // The rows' words at a size that fills a row of a window this size and still fits its
    // longest lines: 14 px at 800 x 450 and 800 x 600, 22 at 1280 x 720, 33 at 1920 x 1080.
    static int words_size(glm::vec2 screen);

private:
    void size_words();
    glm::vec2 sized_for_{0.f};
    std::vector<int> label_sizes_; // as the scene set them
    std::shared_ptr<const engine::Sprite> picture_of(const engine::TrophyRecord& kill);
    std::map<std::filesystem::path, std::shared_ptr<const engine::Sprite>> pictures_; // null: could not be shown
};

class ShootingSummary : public engine::Component {
public:
    std::string_view type_name() const override { return "ShootingSummary"; }

    engine::Ref<engine::Text> label; // the object's own Text when unset
    bool allPlay = false;            // false: the level being played

    void on_enabled() override;
};

} // namespace game
