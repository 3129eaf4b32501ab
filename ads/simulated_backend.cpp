/*
 * Imitates an ad service on a clock of its own, which moves only in update. A load draws its delay
 * and outcome at once and waits in pending_ until due; a shown advert sits in shown_ while its
 * elapsed time grows. The option parser turns text into the settings that steer both.
 */
#include "ads/simulated_backend.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ads {

namespace {

double number(std::string_view part, std::string_view text) {
    const std::string s(text);
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The whole value must be used up: "1.5x" stops after 3 of 4 characters and is refused, as are
    // empty text, infinity and NaN.
    if (s.empty() || used != s.size() || !std::isfinite(v))
        throw std::invalid_argument("--ads: '" + std::string(part) + "' wants a number");
    return v;
}

} // namespace

// Keys not named keep their value from base, and a repeated key takes the last one. For
// "delay=2,fill=0.5" the comma at 7 splits off "delay=2" and leaves "fill=0.5" for the next round.
SimulatedAdSettings parse_ad_settings(std::string_view text, SimulatedAdSettings base) {
    SimulatedAdSettings s = base;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        // npos + 1 wraps to 0, which would hand back the same text and loop forever, hence the
        // test.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const std::size_t eq = part.find('=');
        const std::string_view key = part.substr(0, eq);
        // Without "=" the key is the whole part and the value is empty, which number refuses.
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1);
        if (key == "delay") {
            s.delay_seconds = number(part, value);
            if (s.delay_seconds < 0) throw std::invalid_argument("--ads: the delay can't be negative");
        } else if (key == "fill") {
            s.fill_rate = number(part, value);
            if (s.fill_rate < 0 || s.fill_rate > 1) throw std::invalid_argument("--ads: the fill rate runs from 0 to 1");
        } else {
            throw std::invalid_argument("--ads: unknown part '" + std::string(part) + "' (delay=S,fill=F)");
        }
    }
    return s;
}

SimulatedAdBackend::SimulatedAdBackend(SimulatedAdSettings settings, engine::Random& random)
    : settings_(settings), random_(random) {}

double SimulatedAdBackend::draw() { return random_.value(); }

// With draws between 0 and 1, a delay setting of 2 s gives waits of 1 to 3 s. Even a zero delay is
// answered in the next update, not inside this call.
void SimulatedAdBackend::load(AdId ad, AdFormat, const std::string&) {
    // Both draws are made for every load, so one answer never shifts the ones after it.
    const double delay = settings_.delay_seconds * (0.5 + draw());
    // Strictly less, so a draw of 0 still fails at a fill rate of 0.
    const bool fill = draw() < settings_.fill_rate;
    pending_.push_back({ad, now_ + delay, fill});
}

void SimulatedAdBackend::show(AdId ad, ShowId show, AdFormat format) {
    const double length = format == AdFormat::rewarded_video ? settings_.video_seconds : settings_.interstitial_seconds;
    shown_ = Shown{ad, show, format, length, 0};
    post({AdEventKind::opened, ad, show, {}, {}});
}

void SimulatedAdBackend::update(double real_seconds) {
    now_ += real_seconds;
    if (!pending_.empty()) {
        // In the order they were asked for, each when its time has come.
        for (std::size_t i = 0; i < pending_.size();) {
            if (pending_[i].due <= now_) {
                // Copied because the erase removes the entry. The next one slides into index i, so
                // i stays put.
                const Pending p = pending_[i];
                pending_.erase(pending_.begin() + std::ptrdiff_t(i));
                if (p.fill) post({AdEventKind::loaded, p.ad, 0, {}, {}});
                else post({AdEventKind::failed_to_load, p.ad, 0, {}, "no fill"});
            } else {
                ++i;
            }
        }
    }
    if (shown_) {
        shown_->elapsed += real_seconds;
        // Only videos end by themselves; an interstitial past its length waits for
        // close_presentation.
        if (shown_->format == AdFormat::rewarded_video && shown_->elapsed >= shown_->length) {
            // Watched to the end: the reward, then the video closes.
            post({AdEventKind::rewarded, shown_->ad, shown_->show, Reward{"reward", 1}, {}});
            post({AdEventKind::closed, shown_->ad, shown_->show, {}, {}});
            shown_.reset();
        }
    }
}

std::optional<Presentation> SimulatedAdBackend::presentation() const {
    if (!shown_) return std::nullopt;
    Presentation p;
    p.ad = shown_->ad;
    p.show = shown_->show;
    p.format = shown_->format;
    p.seconds_total = shown_->length;
    // Clamped because an interstitial may stay open beyond its length.
    p.seconds_left = std::max(0.0, shown_->length - shown_->elapsed);
    p.closable = shown_->format == AdFormat::rewarded_video || shown_->elapsed >= shown_->length;
    return p;
}

// A video may be closed early, which posts closed without rewarded.
void SimulatedAdBackend::close_presentation() {
    if (!shown_) return;
    if (shown_->format == AdFormat::interstitial && shown_->elapsed < shown_->length) return; // not yet
    post({AdEventKind::closed, shown_->ad, shown_->show, {}, {}});
    shown_.reset();
}

} // namespace ads
