#pragma once
// The level countdown, on the text label that shows it.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/text.hpp"

namespace game {

class Timer : public engine::Component {
public:
    float RemainingTime = 0;
    engine::Ref<engine::Text> GUITimer;
    bool IsPause = false;

    void on_created() override;

    // The countdown: every second of scaled time, one second less (unless paused), the label
    // rewritten, and the game-over routine started when it runs out in play.
    engine::Routine StartTime();

    // Starts the countdown hosted by `host` and remembers it, so that it can be stopped.
    void RunCountdownOn(engine::Component& host);
    // Stops the running countdown; RemainingTime keeps its value.
    void StopTime();

private:
    engine::Ref<engine::Component> countdownHost_;
    engine::RoutineHandle countdown_;
};

} // namespace game
