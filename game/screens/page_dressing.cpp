/*
 * Fills in small displays on the pages from GameManager, the stored preferences and the
 * application. Most of the work happens in on_enabled, so a display is brought up to date when its
 * object is shown again. StarRow goes on from there with a timed routine, and CoversOverlay pairs
 * on_enabled with on_disabled to undo its own changes.
 */
#include "game/screens/page_dressing.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/app/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/store/player_prefs.hpp"
#include "game/core/app_constants.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/time_text.hpp"
#include "game/screens/level_selection.hpp"

namespace game {

namespace prefs = engine::PlayerPrefs;

void StarRow::on_enabled() {
    show(0);
    // Limits the count to the pictures available: 5 earned stars in a row of 3 light 3, and a
    // negative count lights none.
    const int earned = std::clamp(GameManager::Instance().levelStars, 0, int(stars.size()));
    if (earned > 0) start_routine(light_up(earned));
}

engine::Routine StarRow::light_up(int earned) {
    for (int n = 1; n <= earned; ++n) {
        // The wait comes before the star, so at the default interval three stars light at about
        // 0.25, 0.5 and 0.75 seconds.
        co_await engine::wait_real_seconds(interval);
        show(n);
    }
}

void StarRow::show(int lit) {
    lit_ = lit;
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (engine::Image* star = stars[i].get()) {
            const bool on = int(i) < lit;
            star->set_color(on ? litColor : unlitColor);
            // Without a sprite for this state the star keeps its present picture and only the
            // colour tells lit from unlit.
            if (const auto& picture = on ? litSprite : unlitSprite) star->set_sprite(picture);
        }
}

void LevelRecord::on_enabled() {
    const auto* item = game_object().get_component<LevelItem>();
    // A tile without a LevelItem counts as level 0, which is never won, so its mark and time stay
    // hidden.
    const int level = item ? item->level : 0;
    const bool won = level > 0 && prefs::get_int(AppConstants::numbered(AppConstants::LEVEL_STARS, level)) >= 1;
    engine::Transform* mark = transform().find("Done");
    engine::Transform* best = transform().find("Best");
    if (!mark || !best) throw std::runtime_error(game_object().path() + " needs children named \"Done\" and \"Best\"");
    mark->game_object().set_active(won);
    best->game_object().set_active(won);
    auto* text = best->game_object().get_component<engine::Text>();
    // Checked even for a level not yet won, so a wrongly built tile shows up at once and not after
    // the first victory.
    if (!text) throw std::runtime_error(best->game_object().path() + " has no Text for the best time");
    if (won)
        text->set_text(minutes_seconds(prefs::get_int(AppConstants::numbered(AppConstants::LEVEL_REMAINING_TIME, level))) +
                       " left");
}

std::string best_time_line(int stars, int seconds_left) {
    return stars >= 1 ? "Best time left " + minutes_seconds(seconds_left) : std::string();
}

void BestTimeLine::on_enabled() {
    engine::Text* text = label.get();
    if (!text) return;
    const int level = GameManager::Instance().currentLevel;
    text->set_text(best_time_line(prefs::get_int(AppConstants::numbered(AppConstants::LEVEL_STARS, level)),
                                  prefs::get_int(AppConstants::numbered(AppConstants::LEVEL_REMAINING_TIME, level))));
}

void CoversOverlay::on_enabled() {
    switched_off_.clear();
    for (const auto& ref : hidden)
        if (engine::Component* c = ref.get(); c && c->enabled()) {
            c->set_enabled(false);
            switched_off_.push_back(ref);
        }
}

void CoversOverlay::on_disabled() {
    // Only what this page switched off comes back; a scene being left keeps its objects as they are.
    for (const auto& ref : switched_off_)
        if (engine::Component* c = ref.get(); c && !c->game_object().pending_destroy()) c->set_enabled(true);
    switched_off_.clear();
}

void FullScreenSwitch::OnFullScreenButton() {
    play_button_sound();
    engine::Application& app = engine::Application::get();
    app.set_full_screen(!app.full_screen());
    // The label is read back from the application, so it shows the mode in force and not merely
    // the one requested.
    Refresh();
}

void FullScreenSwitch::Refresh() {
    if (engine::Text* t = label.get()) t->set_text(engine::Application::get().full_screen() ? "FULL" : "WINDOW");
}

} // namespace game
