#pragma once
// An animal's health, on its root object. Hit receivers on its parts hand it their damage;
// when the health runs out the animal is replaced by its dead body, the level's count goes
// down (which at 0 completes the level), the overlay's counter follows, and the kit's score
// counter is credited, five times over for a head shot. A hit it lives through makes its model
// stagger away from the shot (a Stagger on the model, when there is one); the spray of a killing
// shot goes on over the dead body.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_system.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace game {

class DamageManager : public engine::Component {
public:
    std::string_view type_name() const override { return "DamageManager"; }

    std::vector<engine::Ref<engine::GameObject>> deadbody; // only its length is used
    engine::Ref<engine::GameObject> deadbodyreplace;
    engine::ClipList hitsound;
    std::int32_t hp = 100;
    std::int32_t Score = 10;
    float distancedamage = 0;
    engine::Ref<engine::GameObject> Myself;
    std::string DeadPose = "death";

    void on_first_run() override;
    void on_frame() override;

    void ApplyDamage(int damage, const glm::vec3& velosity, float distance);
    void ApplyDamage(int damage, const glm::vec3& velosity, float distance, int suffix);
    void Dead(int suffix);
    void AfterDead(int suffix);
    // After a killing hit's decal is made: its spray moves to the dead body, its wound goes.
    void carry_spray(engine::GameObject& decal);

private:
    void count_kill();
    bool dead_ = false; // the kill was counted
    engine::Ref<class Stagger> stagger_;
};

} // namespace game
