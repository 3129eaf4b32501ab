/*
 * Turns kills into points and shows their distances on a label for a while. add_score() sets a
 * deadline in game time, and on_frame() hides the label once it has passed.
 */
#include "shooting/score_counter.hpp"

#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace shooting {

std::int64_t kill_score(int score, float distance) {
    // The cast drops the fraction: at 625 units there are 62 + 1 = 63 steps, and with bonus 2 a
    // score of 100 adds 12600. The limits are exclusive, so exactly 500 still has bonus 1.
    const std::int64_t steps = std::int64_t(distance * 0.1f) + 1;
    int bonus = 1;
    if (distance > 1500.f) bonus = 10;
    else if (distance > 1000.f) bonus = 5;
    else if (distance > 500.f) bonus = 2;
    return std::int64_t(score) * steps * bonus;
}

void ScoreCounter::add_score(int score, float distance) {
    total_ += kill_score(score, distance);
    last_ = distance;
    if (distance > longest_) longest_ = distance;
    // Another kill while the label shows restarts the full time.
    show_until_ = world().time().time() + show_seconds;
    if (engine::Text* t = label.get()) {
        char line[96];
        std::snprintf(line, sizeof line, "Distance %.0f m   Longest %.0f m", double(last_), double(longest_));
        t->set_text(line);
        t->game_object().set_active(true);
    }
}

bool ScoreCounter::showing() const { return world().time().time() < show_until_; }

void ScoreCounter::on_first_run() {
    if (engine::Text* t = label.get()) t->game_object().set_active(false);
}

void ScoreCounter::on_frame() {
    if (show_until_ < 0 || showing()) return;
    // Back to the idle mark, so the label is hidden once and not every frame.
    show_until_ = -1;
    if (engine::Text* t = label.get()) t->game_object().set_active(false);
}

} // namespace shooting
