#pragma once
// One level of the mission mode: its time limit, the player's starting point and the count
// of animals still alive. The object stays inactive until the level is chosen.

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace game {

class Level : public engine::Component {
public:
    float LevelTime = 60;

    // Bound from the children named "PlayerSpawningPoint" and "Enemies" when created.
    void on_created() override;

    engine::Ref<engine::Transform> playerSpawningPoint() const { return playerSpawningPoint_; }
    void setPlayerSpawningPoint(engine::Ref<engine::Transform> t) { playerSpawningPoint_ = t; }

    std::int32_t RemainingEnemies() const { return RemainingEnemies_; }
    // The one place where kills turn into completion: every write of 0 or less starts a
    // completion routine, hosted by this level.
    void SetRemainingEnemies(std::int32_t value);

    std::int32_t TotalEnemies() const { return TotalEnemies_; }
    void SetTotalEnemies(std::int32_t value) { TotalEnemies_ = value; }

private:
    engine::Ref<engine::Transform> playerSpawningPoint_;
    std::int32_t RemainingEnemies_ = 0;
    std::int32_t TotalEnemies_ = 0;
};

} // namespace game
