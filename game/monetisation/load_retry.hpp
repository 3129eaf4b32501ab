#pragma once
// How an advert component tries again after a load that brought nothing: after 2 seconds,
// then twice as long each time up to a minute, back to 2 seconds after a load that worked.
// The waits run on real time, so a frozen game-over screen still gets its video.

namespace game {

class LoadRetry {
public:
    static constexpr double first_wait = 2.0, longest_wait = 60.0;

    // The wait before the next try; each call doubles the one after.
    double next_wait() noexcept {
        const double w = wait_;
        wait_ = wait_ * 2 > longest_wait ? longest_wait : wait_ * 2;
        return w;
    }
    void succeeded() noexcept { wait_ = first_wait; }

private:
    double wait_ = first_wait;
};

} // namespace game
