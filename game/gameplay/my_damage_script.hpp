#pragma once
// A target damaged by bullets that touch it physically (a vehicle, a board): its health is a
// slider; after a first bullet contact, a later contact of any other kind finishes it. It
// counts towards the level like an animal.

#include <cstdint>
#include <memory>

#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_template.hpp"
#include "engine/ui/slider.hpp"

namespace game {

class MyDamageScript : public engine::Component {
public:
    std::string_view type_name() const override { return "MyDamageScript"; }

    engine::Ref<engine::Slider> HealthBar;
    std::int32_t Score = 10;
    float distancedamage = 0;
    engine::Ref<engine::AudioSource> HitSound;
    std::shared_ptr<const engine::ObjectTemplate> Effect;
    engine::Ref<engine::GameObject> Tank;
    engine::Ref<engine::GameObject> Tyres;
    bool check = false;

    void on_contact(const engine::Contact& contact) override;
    void DecHealth();
    void Dead();
    void AfterDead();
};

} // namespace game
