/*
 * Turns a report of a kill into two timed movements, the banner's slide and the rise of the points
 * label. on_animal_hit writes the texts and starts both clocks; on_frame places each part relative
 * to its resting position and puts it back when its time is up. The clocks end separately, and -1
 * marks one that is idle. Reports arrive only between on_enabled and on_disabled, which join and
 * leave the world's hit events.
 */
#include "game/controls/kill_banner.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_system.hpp"

namespace game {

std::string kill_banner_text(const HitReport& kill) {
    return std::string(kill.part == HitPart::head ? "Head shot" : "Body shot") + " \u00b7 " +
           std::to_string(std::lround(kill.distance)) + " m \u00b7 +" + std::to_string(kill.points) + " shot points";
}

namespace {
// Null both for a missing object and for one whose transform is not a RectTransform, so callers
// need a single test.
engine::RectTransform* rect_of(engine::GameObject* o) {
    return o ? dynamic_cast<engine::RectTransform*>(&o->transform()) : nullptr;
}
// Fast at first, then slowing into place: half the time covers 0.875 of the way.
float ease_out(float t) { return 1.f - (1.f - t) * (1.f - t) * (1.f - t); }
} // namespace

void KillBanner::on_first_run() {
    // The homes have to be read before on_frame moves anything, as every later position is an
    // offset from them.
    if (engine::RectTransform* r = rect_of(banner.get())) banner_home_ = r->anchored_position();
    if (engine::RectTransform* r = rect_of(pointsLabel ? &pointsLabel->game_object() : nullptr))
        points_home_ = r->anchored_position();
    homes_known_ = true;
    if (engine::GameObject* b = banner.get()) b->set_active(false);
    if (engine::Text* p = pointsLabel.get()) p->game_object().set_active(false);
}

void KillBanner::on_enabled() { HitEvents::of(world()).listen(*this); }
void KillBanner::on_disabled() { HitEvents::of(world()).forget(*this); }

void KillBanner::on_animal_hit(const HitReport& hit) {
    if (!hit.kill) return;
    if (!homes_known_) on_first_run();
    const double now = world().time().real_time();
    // A kill while the banner still shows starts both movements over with the new text.
    shown_at_ = points_at_ = now;
    if (engine::Text* l = label.get()) l->set_text(kill_banner_text(hit));
    if (engine::GameObject* b = banner.get()) b->set_active(true);
    if (engine::Text* p = pointsLabel.get()) {
        p->set_text("+" + std::to_string(hit.points));
        p->game_object().set_active(true);
    }
    // Puts the banner at its starting point now, so it does not appear at rest before its slide
    // begins.
    on_frame();
}

void KillBanner::on_frame() {
    const double now = world().time().real_time();
    if (shown_at_ >= 0) {
        const float t = float(now - shown_at_);
        engine::GameObject* b = banner.get();
        if (t >= showSeconds || !b) {
            shown_at_ = -1;
            if (b) b->set_active(false);
            if (engine::RectTransform* r = rect_of(b)) r->set_anchored_position(banner_home_);
        } else if (engine::RectTransform* r = rect_of(b)) {
            // In from the left, a moment still, then on out to the right.
            // Far enough to be off the screen, whatever its width.
            const float away = world().system<engine::UiSystem>().screen_size().x;
            // With 1.5 s and slides of 0.25 s, x is 0 from 0.25 to 1.25 s. The way out speeds up:
            // at 1.375 s k is 0.5 and the banner a quarter of the screen's width along.
            float x = 0.f;
            if (t < slideSeconds) x = -away * (1.f - ease_out(t / slideSeconds));
            else if (t > showSeconds - slideSeconds) {
                const float k = (t - (showSeconds - slideSeconds)) / slideSeconds;
                x = away * k * k;
            }
            r->set_anchored_position(banner_home_ + glm::vec2(x, 0.f));
        }
    }
    if (points_at_ >= 0) {
        const float t = float(now - points_at_);
        engine::Text* p = pointsLabel.get();
        if (t >= pointsSeconds || !p) {
            points_at_ = -1;
            if (p) {
                p->game_object().set_active(false);
                if (engine::RectTransform* r = rect_of(&p->game_object())) r->set_anchored_position(points_home_);
            }
        } else {
            const float k = t / pointsSeconds;
            if (engine::RectTransform* r = rect_of(&p->game_object())) r->set_anchored_position(points_home_ + glm::vec2(0.f, 30.f * k));
            engine::Color c = p->color();
            // Full strength for the first two thirds, 0.8 of 1.2 s, then a straight fade to
            // nothing.
            c.a = std::min(1.f, 3.f * (1.f - k));
            p->set_color(c);
        }
    }
}

} // namespace game
