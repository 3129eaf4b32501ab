#pragma once
// What the advertising SDK and its backends say to each other: advert formats, events, the
// reward record and the advert that covers the screen.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace ads {

using AdId = std::uint64_t;   // one advert object: a banner view, an interstitial, the shared video
using ShowId = std::uint64_t; // one showing of an advert; 0 is none

enum class AdFormat { banner, interstitial, rewarded_video };
std::string_view format_name(AdFormat format);

enum class AdSize { banner };         // the standard banner, 320 x 50
enum class AdPosition { top, bottom };

// What a backend reports for a finished video. Our components ignore it, as they should.
struct Reward {
    std::string type = "reward";
    double amount = 1;
};

enum class AdEventKind { loaded, failed_to_load, opened, rewarded, closed };
std::string_view event_name(AdEventKind kind);

struct AdEvent {
    AdEventKind kind = AdEventKind::loaded;
    AdId ad = 0;
    ShowId show = 0;
    Reward reward;
    std::string message; // why a load failed
};

// What a subscriber gets: the showing it belongs to (0 for loads), the reward of a rewarded
// event, the reason of a failed load.
struct AdEventArgs {
    ShowId show = 0;
    Reward reward;
    std::string message;
};

// The advert covering the screen.
struct Presentation {
    AdId ad = 0;
    ShowId show = 0;
    AdFormat format = AdFormat::interstitial;
    double seconds_total = 0;
    double seconds_left = 0;
    bool closable = true; // the close control can be used now
};

// An SDK event: handlers run in the order they subscribed. A handler tied to a component
// runs only while that component lives, so a scene that is gone never hears of adverts.
class Signal {
public:
    using Handler = std::function<void(const AdEventArgs&)>;

    void subscribe(engine::Component& owner, Handler handler);
    void subscribe(Handler handler); // for as long as the advert object lives
    std::size_t live_subscribers() const;
    void raise(const AdEventArgs& args);

private:
    struct Entry {
        engine::Ref<engine::Component> owner;
        bool owned = false;
        Handler handler;
    };
    void prune();
    std::vector<Entry> entries_;
};

} // namespace ads
