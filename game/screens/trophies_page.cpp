/*
 * Fills the fixed rows of the trophies page from the trophy log and scales their words to the
 * window. Each visit starts at the newest kill with an empty picture cache; refresh() then does
 * all the filling, and the Newer and Older buttons only move firstShown by a page and call it
 * again. Pictures come through picture_of, where any failure ends as a null sprite that TrophyRow
 * shows as a placeholder. ShootingSummary is separate: it writes one record into a label when
 * enabled.
 */
#include "game/screens/trophies_page.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "engine/ui/picture_file.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/shooting_tally.hpp"
#include "game/screens/ui_manager.hpp"

namespace game {

namespace {

std::string metres(double distance) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f m", distance);
    return text;
}

// Changes only a first letter from a to z; an empty word or any other first character comes back
// as it was.
std::string capitalised(std::string word) {
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = char(word[0] - 'a' + 'A');
    return word;
}

void set_shown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->set_active(shown);
}

} // namespace

void TrophyRow::show(std::shared_ptr<const engine::Sprite> sprite, const std::string& text) {
    if (engine::Image* image = picture.get()) {
        // The placeholder is the bare frame: a plain grey, with its words over it.
        image->set_color(sprite ? engine::Color::white() : engine::Color(0.32f, 0.34f, 0.32f, 1.f));
        image->set_sprite(std::move(sprite));
        set_shown(placeholder, !image->sprite());
    }
    if (engine::Text* t = words.get()) t->set_text(text);
}

std::string trophy_words(const engine::TrophyRecord& k) {
    return capitalised(k.kind) + ", " + metres(k.distance) + ", " + (k.head ? "head" : "body") + "\n" +
           std::to_string(k.points) + " points\n" + (k.level > 0 ? "Mission " + std::to_string(k.level) : "Free ride");
}

std::string best_words(const engine::KindBest& b) {
    const engine::TrophyRecord& l = b.longest;
    std::string out = capitalised(l.kind) + ", longest " + metres(l.distance) + "\n" + (l.head ? "Head, " : "Body, ") +
                      std::to_string(l.points) + " points";
    // Compared by id, not by value: when one shot holds both records, the third line is left out.
    if (b.top_points.id != l.id)
        out += "\nBest score " + std::to_string(b.top_points.points) + ", " + metres(b.top_points.distance);
    return out;
}

// Returns a null sprite both for a kill without a picture and for one that fails to load; only the
// failure is logged.
std::shared_ptr<const engine::Sprite> TrophiesPage::picture_of(const engine::TrophyRecord& kill) {
    const std::filesystem::path file = engine::Trophies::log().picture_path(kill);
    if (file.empty()) return nullptr; // taken headless, or kept back: nothing is missing
    if (auto it = pictures_.find(file); it != pictures_.end()) return it->second;
    std::shared_ptr<const engine::Sprite> sprite;
    std::error_code ec;
    try {
        // With ec given, exists() reports a file system error as false instead of throwing, so
        // that case also counts as missing.
        if (!std::filesystem::exists(file, ec))
            throw std::runtime_error(file.string() + " is missing");
        sprite = engine::load_picture_file(file, kill.picture, true);
    } catch (const std::exception& e) {
        engine::log::warning("Trophy picture of kill " + std::to_string(kill.id) + " cannot be shown (" + e.what() +
                             "); a placeholder stands in");
    }
    // A failure is stored too, as null, so paging back and forth tries and logs a broken picture
    // once per visit.
    pictures_[file] = sprite;
    return sprite;
}

void TrophiesPage::on_enabled() {
    UIScreen::on_enabled();
    firstShown = 0;
    pictures_.clear(); // pictures written since the last visit are read again
    refresh();
    size_words();
}

void TrophiesPage::on_frame() {
    if (world().system<engine::UiSystem>().screen_size() != sized_for_) size_words();
}

// The tighter side decides: 1024 x 768 gives 24 by height and 17.9 by width, so 17. Below 12 the
// floor takes over, as at 320 x 240.
int TrophiesPage::words_size(glm::vec2 screen) {
    // Three lines in a row's height, the longest line (about 28 letters) in its width.
    return std::max(12, int(std::min(screen.y / 32.f, screen.x / 57.f)));
}

void TrophiesPage::size_words() {
    sized_for_ = world().system<engine::UiSystem>().screen_size();
    const int size = words_size(sized_for_);
    // Taken once, before the first scaling; reading the sizes again later would scale labels
    // already scaled. A slot without a Text gets 0 to keep both lists in step.
    if (label_sizes_.empty())
        for (const auto& o : scaledLabels) {
            const engine::Text* t = o ? o->get_component<engine::Text>() : nullptr;
            label_sizes_.push_back(t ? t->font_size() : 0);
        }
    // Multiplied before the integer division to keep the fraction: at 1280 x 720 a label of 20
    // becomes 20 * 22 / 14 = 31, while 22 / 14 alone would be 1.
    for (std::size_t i = 0; i < scaledLabels.size() && i < label_sizes_.size(); ++i)
        if (engine::GameObject* o = scaledLabels[i].get())
            if (auto* t = o->get_component<engine::Text>()) t->set_font_size(label_sizes_[i] * size / words_size({800, 450}));
    for (const auto* rows : {&bestRows, &newestRows})
        for (const auto& row : *rows)
            if (engine::GameObject* o = row.get())
                if (auto* r = o->get_component<TrophyRow>())
                    if (engine::Text* t = r->words.get()) t->set_font_size(size);
}

void TrophiesPage::refresh() {
    engine::TrophyLog& log = engine::Trophies::log();
    const std::vector<engine::KindBest> bests = log.best_by_kind();
    for (std::size_t i = 0; i < bestRows.size(); ++i) {
        engine::GameObject* row = bestRows[i].get();
        if (!row) continue;
        // Rows beyond the number of kinds are hidden, so none keeps an earlier kill.
        row->set_active(i < bests.size());
        if (i < bests.size())
            if (auto* r = row->get_component<TrophyRow>()) r->show(picture_of(bests[i].longest), best_words(bests[i]));
    }

    const std::size_t total = log.count();
    const std::size_t per_page = newestRows.size();
    // An offset outside the log goes back to the newest kill; an empty log also lands on 0.
    if (firstShown < 0 || std::size_t(firstShown) >= total) firstShown = 0;
    const std::vector<engine::TrophyRecord> shown = log.newest(std::size_t(firstShown), per_page);
    for (std::size_t i = 0; i < newestRows.size(); ++i) {
        engine::GameObject* row = newestRows[i].get();
        if (!row) continue;
        row->set_active(i < shown.size());
        if (i < shown.size())
            if (auto* r = row->get_component<TrophyRow>()) r->show(picture_of(shown[i]), trophy_words(shown[i]));
    }
    // With 10 rows, firstShown 20 and 23 kills, three are shown and the caption reads 21 to 23 of
    // 23; the Older button goes, as 20 + 3 is not below 23.
    if (engine::Text* caption = newestCaption.get())
        caption->set_text(shown.empty() ? std::string("Newest first")
                                        : "Newest first: " + std::to_string(firstShown + 1) + " to " +
                                              std::to_string(std::size_t(firstShown) + shown.size()) + " of " +
                                              std::to_string(total));
    set_shown(emptyNote, total == 0);
    set_shown(keptNote, total >= engine::TrophyLog::kept_newest);
    set_shown(newerButton, firstShown > 0);
    set_shown(olderButton, std::size_t(firstShown) + shown.size() < total);
}

void TrophiesPage::OnNewerButton() {
    play_button_sound();
    // Stops at the newest kill: from offset 4 with 10 rows it goes to 0, not to -6.
    firstShown = std::max<std::int32_t>(0, firstShown - std::int32_t(newestRows.size()));
    refresh();
}

void TrophiesPage::OnOlderButton() {
    play_button_sound();
    // Not limited here; refresh() brings an offset past the end back to 0.
    firstShown += std::int32_t(newestRows.size());
    refresh();
}

void TrophiesPage::OnBackButton() {
    play_button_sound();
    GameManager::UI->Show(SCREEN_NAME::MAIN_MENU);
}

void ShootingSummary::on_enabled() {
    // The label found is kept for later visits; without any Text the component does nothing.
    if (!label) label = get_component<engine::Text>();
    engine::Text* text = label.get();
    if (!text) return;
    text->set_text(shooting_line(allPlay ? all_play_figures() : world().system<ShootingTally>().level));
}

} // namespace game
