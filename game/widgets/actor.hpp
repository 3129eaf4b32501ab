#pragma once
// Gives a user-interface element one configurable animation ("acting") of a single kind —
// scale, rotation, position or colour — from `From` to `To`, and the reverse back. The record
// says how it plays: once, back and forth, restarting or spinning, with delay, duration and
// ease. All motion is object tweens; the actor only picks the tween and what runs around it.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/content/event.hpp"
#include "engine/core/component.hpp"
#include "tween/ease.hpp"

namespace engine {
class RectTransform;
}

namespace game {

enum class ActingType : std::int32_t { Scale = 0, Rotation = 1, Position = 2, Color = 3 };

enum class LoopType : std::int32_t { PingPong = 0, StartOver = 1 };

// A record made by code has every field 0 or false.
struct ActorData {
    bool IsActive = false;
    bool IsActing = false; // written by the actor: a repeating acting is running
    float Time = 0;
    float DelayTime = 0;
    std::int32_t TweenCount = 0;
    bool IsAutoPlay = false;
    bool IsLoop = false;
    bool IsOnce = false;
    tween::TweenEase TweenType = tween::TweenEase::notUsed;
    ::game::LoopType LoopType = ::game::LoopType::PingPong;
    glm::vec4 From{0.f};
    glm::vec4 To{0.f};
};

using ActorEvent = engine::Event<>;

class Actor : public engine::Component {
public:
    ActingType Type = ActingType::Scale;
    ::game::ActorData ActorData;
    ActorEvent OnStart;
    ActorEvent OnStop;

    // Scene data replaces the record after construction, so the fresh record and the
    // first-run mark are set here rather than in on_created.
    Actor() = default;

    void on_enabled() override;
    void on_first_run() override;
    void on_disabled() override;

    void PerformActing();
    void PerformReverseActing();
    // Places the object at `From` (world) and moves it to `To`; then OnStop. Needs no record.
    void DoPositionTween(glm::vec3 From, glm::vec3 To, float Time, float Delay, tween::TweenEase Type);

    bool on_first_run_pending() const noexcept { return _onFirstRun; }
    const glm::vec3& last_position_start() const noexcept { return _pos; }

private:
    void DoScaleActing();
    void DoRotationActing();
    void DoPositionActing();
    void DoColorActing();
    void DoReverseScaleActing();
    void DoReverseRotationActing();
    void DoReversePositionActing();
    void DoReverseColorActing();

    engine::RectTransform& rect() const; // throws when the object has none
    int passes() const { return ActorData.IsLoop ? -1 : ActorData.TweenCount; }

    bool _onFirstRun = true;
    glm::vec3 _pos{0.f};
};

} // namespace game
