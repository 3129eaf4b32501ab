/*
 * Keeps a small set of canvas objects in step with the ad service. Each update takes the current
 * presentation and the banner states from the service, then switches banners and card on or off to
 * match; text is rewritten only when the showing, the whole second or the closable flag changes.
 * The objects are built once, hidden, either by prepare at the first load or by the first update
 * with something to show. Presses on Close go back through the service to the backend, and the
 * card leaves in a later update, once no presentation is reported.
 */
#include "ads/ad_overlay.hpp"

#include <cmath>
#include <cstdio>

#include "ads/ad_service.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace ads {

namespace {

// Builds one UI object and returns it for more components. The cast to RectTransform is unchecked,
// so it relies on the true passed to create_object; a null parent makes a root object.
engine::GameObject& element(engine::World& w, const char* name, engine::GameObject* parent, glm::vec2 anchor_min,
                            glm::vec2 anchor_max, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    engine::GameObject& o = w.create_object(name, parent ? &parent->transform() : nullptr, true);
    auto& r = static_cast<engine::RectTransform&>(o.transform());
    r.anchor_min = anchor_min;
    r.anchor_max = anchor_max;
    r.pivot = pivot;
    r.size_delta = size;
    r.set_anchored_position(position);
    return o;
}

engine::Text& label(engine::World& w, const char* name, engine::GameObject& parent, glm::vec2 position,
                    glm::vec2 size, int font, const char* words) {
    engine::GameObject& o = element(w, name, &parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto& t = o.add_component<engine::Text>();
    t.set_text(words);
    t.set_font_size(font);
    t.set_alignment(engine::TextAnchor::middle_center);
    t.set_color(engine::Color(1, 1, 1, 1));
    // Keeps words out of hit tests, so the label spread over the whole Close button does not take
    // its presses.
    t.raycast_target_ = false;
    return t;
}

engine::GameObject& banner(engine::World& w, const char* name, engine::GameObject& root, bool top) {
    // Used for both anchor and pivot, so the strip lies inside the screen: at 1 it hangs 50 units
    // down from the top edge, at 0 it stands on the bottom one.
    const float edge = top ? 1.f : 0.f;
    engine::GameObject& o = element(w, name, &root, {0.5f, edge}, {0.5f, edge}, {0.5f, edge}, {0, 0}, {320, 50});
    o.add_component<engine::Image>().set_color(engine::Color(0.95f, 0.85f, 0.35f, 1));
    engine::Text& t = label(w, "Label", o, {0, 0}, {320, 50}, 18, "Advertisement - Brannoch ad service");
    t.set_color(engine::Color(0.1f, 0.1f, 0.1f, 1));
    o.set_active(false);
    return o;
}

} // namespace

// The card is created after the banners so that it covers them. Setting root_ marks the overlay as
// built, which prepare and update test before calling this.
void AdOverlay::build(AdService& service) {
    engine::GameObject& root = element(world_, "AdOverlay", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    root.add_component<engine::Canvas>(); // its own canvas, drawn and hit-tested last
    world_.keep_across_loads(root);
    root_ = root;
    top_banner_ = banner(world_, "Banner", root, true);
    bottom_banner_ = banner(world_, "BottomBanner", root, false);

    engine::GameObject& card = element(world_, "Card", &root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    card.add_component<engine::Image>().set_color(engine::Color(0.05f, 0.06f, 0.1f, 1.f)); // takes every touch
    title_ = label(world_, "Title", card, {0, 80}, {900, 80}, 44, "Advertisement");
    time_left_ = label(world_, "TimeLeft", card, {0, -10}, {900, 60}, 30, "");
    time_left_->text_.reserve(64); // rewritten every second while an advert shows
    engine::GameObject& close =
        element(world_, "Close", &card, {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {260, 64});
    close.add_component<engine::Image>().set_color(engine::Color(0.3f, 0.3f, 0.35f, 1));
    // The listener keeps this bare pointer for as long as the button exists, so the service must
    // outlive the button's last press.
    AdService* s = &service;
    close.add_component<engine::Button>().on_click.add_listener([s] { s->close_presentation(); });
    close_label_ = label(world_, "Label", close, {0, 0}, {260, 64}, 24, "Close");
    close_label_->text_.reserve(32); // the longest of its words, so showing one allocates nothing
    close_ = close;
    card_ = card;
    card.set_active(false);
}

void AdOverlay::update(AdService& service) {
    const std::optional<Presentation> p = service.presentation();
    // These outlive the locks taken in the loop, so they are only compared with null below, never
    // followed.
    const detail::AdState *top = nullptr, *bottom = nullptr;
    for (const auto& w : service.banner_states()) {
        auto s = w.lock();
        if (!s || !s->loaded) continue;
        (s->position == AdPosition::top ? top : bottom) = s.get(); // the newest view shows
    }
    if (!root_) {
        if (!p && !top && !bottom) return; // nothing to show yet
        build(service);
    }
    engine::GameObject& root = *root_;
    // A scene loaded since keeps its canvas below the adverts.
    const auto& roots = world_.root_transforms();
    // The check avoids reordering the roots when the overlay is already last.
    if (!roots.empty() && roots.back() != &root.transform()) root.transform().set_as_last_sibling();

    if (top_banner_ && top_banner_->active_self() != (top != nullptr)) top_banner_->set_active(top != nullptr);
    if (bottom_banner_ && bottom_banner_->active_self() != (bottom != nullptr))
        bottom_banner_->set_active(bottom != nullptr);

    if (!card_) return;
    if (!p) {
        if (card_->active_self()) card_->set_active(false);
        // Showing ids start at 1, so 0 matches none and the next advert refreshes the whole card.
        shown_show_ = 0;
        return;
    }
    const bool video = p->format == AdFormat::rewarded_video;
    // Rounds up, so 4.2 s left reads 5. The tiny subtraction keeps rounding noise from adding a
    // second: 3.0000000001 gives 3, not 4.
    const int seconds = int(std::ceil(std::max(0.0, p->seconds_left) - 1e-9));
    // The id is compared as well because one advert may follow another between two updates, with
    // the card still active.
    if (!card_->active_self() || shown_show_ != p->show) {
        shown_show_ = p->show;
        // No countdown is negative, so this forces the block below to write the time and the close
        // control for the new showing.
        shown_seconds_ = -1;
        title_->text_.assign(video ? "Rewarded video" : "Advertisement");
        close_label_->text_.assign(video ? "Close (no reward)" : "Close");
        card_->set_active(true);
    }
    if (seconds != shown_seconds_ || p->closable != shown_closable_) {
        shown_seconds_ = seconds;
        shown_closable_ = p->closable;
        // Written into the text's own room: the countdown allocates nothing.
        char left[64] = "";
        // An interstitial that can be closed matches neither branch, so the empty text clears the
        // line.
        if (video) std::snprintf(left, sizeof left, "Reward in %d s", seconds);
        else if (!p->closable) std::snprintf(left, sizeof left, "You can close this in %d s", seconds);
        time_left_->text_.assign(left);
        close_->set_active(p->closable);
    }
}

} // namespace ads
