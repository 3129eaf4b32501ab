#pragma once
// Where adverts come from. The ad service hands the backend what the game asks for and the
// backend answers with events, which the service queues and delivers between frames.

#include <optional>
#include <string>

#include "ads/ad_types.hpp"

namespace ads {

class AdSink {
public:
    virtual ~AdSink() = default;
    virtual void post(AdEvent event) = 0;
};

class AdBackend {
public:
    virtual ~AdBackend() = default;

    void attach(AdSink* sink) noexcept { sink_ = sink; }

    virtual void initialize(const std::string& app_id) { (void)app_id; }
    // Fetch an advert for `ad`; answer with loaded or failed_to_load, later.
    virtual void load(AdId ad, AdFormat format, const std::string& ad_unit_id) = 0;
    // Put the loaded advert on the screen; answer with opened, then rewarded (a video
    // watched to the end) and closed.
    virtual void show(AdId ad, ShowId show, AdFormat format) = 0;
    // Once per frame, with the real seconds of the frame.
    virtual void update(double real_seconds) { (void)real_seconds; }
    // The advert covering the screen, if any.
    virtual std::optional<Presentation> presentation() const = 0;
    // The player's close control.
    virtual void close_presentation() = 0;

protected:
    void post(AdEvent event) {
        if (sink_) sink_->post(std::move(event));
    }

private:
    AdSink* sink_ = nullptr;
};

} // namespace ads
