#include "ads/ad_types.hpp"

#include <algorithm>

namespace ads {

std::string_view format_name(AdFormat format) {
    switch (format) {
    case AdFormat::banner: return "banner";
    case AdFormat::interstitial: return "interstitial";
    case AdFormat::rewarded_video: return "rewarded video";
    }
    return "advert";
}

std::string_view event_name(AdEventKind kind) {
    switch (kind) {
    case AdEventKind::loaded: return "loaded";
    case AdEventKind::failed_to_load: return "failed to load";
    case AdEventKind::opened: return "opened";
    case AdEventKind::rewarded: return "rewarded";
    case AdEventKind::closed: return "closed";
    }
    return "event";
}

void Signal::prune() {
    std::erase_if(entries_, [](const Entry& e) { return e.owned && !e.owner; });
}

void Signal::subscribe(engine::Component& owner, Handler handler) {
    prune(); // the shared video outlives scenes: drop what they left behind
    entries_.push_back({engine::Ref<engine::Component>(owner), true, std::move(handler)});
}

void Signal::subscribe(Handler handler) { entries_.push_back({{}, false, std::move(handler)}); }

std::size_t Signal::live_subscribers() const {
    return std::size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.owned || e.owner; }));
}

void Signal::raise(const AdEventArgs& args) {
    // A handler may subscribe more handlers: they hear the next event, not this one.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (entries_[i].owned && !entries_[i].owner) continue;
        Handler h = entries_[i].handler; // the list may grow while it runs
        h(args);
    }
}

} // namespace ads
