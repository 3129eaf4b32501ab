#pragma once
// The game's hit receivers on an animal's parts. Hit_Body and Hit_Head turn a bullet into
// damage for the animal's DamageManager (× DamageMult, and Suffix saying which part it was:
// 2 is the head); Hit_Body1 only sounds and leaves a decal.

#include <cstdint>

#include "engine/core/object.hpp"
#include "shooting/hit_receiver.hpp"

namespace game {

class DamageManager;

class Hit_Body : public shooting::HitReceiver {
public:
    std::string_view type_name() const override { return "Hit_Body"; }

    float DamageMult = 1;
    std::int32_t Suffix = 0;
    engine::Ref<DamageManager> damageManage; // from the part's root when unset

    void on_first_run() override;
    void on_hit(const engine::RaycastHit& hit, shooting::Bullet& bullet) override { OnHit(hit, bullet); }
    void OnHit(const engine::RaycastHit& hit, shooting::Bullet& bullet);
};

class Hit_Head : public Hit_Body {
public:
    std::string_view type_name() const override { return "Hit_Head"; }
    Hit_Head() {
        DamageMult = 3;
        Suffix = 2;
    }
};

class Hit_Body1 : public shooting::HitReceiver {
public:
    std::string_view type_name() const override { return "Hit_Body1"; }
    void on_hit(const engine::RaycastHit& hit, shooting::Bullet& bullet) override { OnHit(hit, bullet); }
    void OnHit(const engine::RaycastHit& hit, shooting::Bullet& bullet);
};

} // namespace game
