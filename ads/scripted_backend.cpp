/*
 * Records loads and shows in public lists and posts events on demand. A load stays unanswered
 * until fill or fail is called, while show posts opened at once and keeps the advert in shown_
 * until close.
 */
#include "ads/scripted_backend.hpp"

#include <algorithm>

namespace ads {

void ScriptedAdBackend::load(AdId ad, AdFormat format, const std::string& ad_unit_id) {
    loads.push_back({ad, format, ad_unit_id, false});
}

void ScriptedAdBackend::show(AdId ad, ShowId show, AdFormat format) {
    shows.push_back({ad, show, format});
    shown_ = Show{ad, show, format};
    post({AdEventKind::opened, ad, show, {}, {}});
}

std::optional<Presentation> ScriptedAdBackend::presentation() const {
    if (!shown_) return std::nullopt;
    // Zero times and closable from the start: there is no clock here, so closing never has to
    // wait.
    return Presentation{shown_->ad, shown_->show, shown_->format, 0, 0, true};
}

// Loads are appended, so the first match is the oldest. Answered entries stay in the list for
// loads_of; with two open video loads, two fills answer them in turn.
bool ScriptedAdBackend::answer(AdFormat format, AdEventKind kind, const std::string& why) {
    for (Load& l : loads)
        if (l.format == format && !l.answered) {
            l.answered = true;
            post({kind, l.ad, 0, {}, why});
            return true;
        }
    return false;
}

bool ScriptedAdBackend::fill(AdFormat format) { return answer(format, AdEventKind::loaded, {}); }
bool ScriptedAdBackend::fail(AdFormat format, const std::string& why) {
    return answer(format, AdEventKind::failed_to_load, why);
}

// The showing stays open afterwards; close has to end it.
bool ScriptedAdBackend::reward(Reward r) {
    if (!shown_) return false;
    post({AdEventKind::rewarded, shown_->ad, shown_->show, std::move(r), {}});
    return true;
}

bool ScriptedAdBackend::close() {
    if (!shown_) return false;
    post({AdEventKind::closed, shown_->ad, shown_->show, {}, {}});
    // Cleared last, because the closed event takes its ids from shown_.
    shown_.reset();
    return true;
}

int ScriptedAdBackend::loads_of(AdFormat f) const {
    return int(std::count_if(loads.begin(), loads.end(), [f](const Load& l) { return l.format == f; }));
}
int ScriptedAdBackend::open_loads(AdFormat f) const {
    return int(std::count_if(loads.begin(), loads.end(), [f](const Load& l) { return l.format == f && !l.answered; }));
}
int ScriptedAdBackend::shows_of(AdFormat f) const {
    return int(std::count_if(shows.begin(), shows.end(), [f](const Show& s) { return s.format == f; }));
}

} // namespace ads
