/*
 * Enters the hit, damage and kill-feedback components into the type registry, each under a text
 * name with the fields and handlers that can be reached by name. Fields tie a name to a member,
 * handlers tie one to a method, and base links a type to the one it extends. The names are plain
 * strings, so renaming a C++ member does not change them, and data that uses a name depends on it
 * staying as it is.
 */
#include "game/gameplay/registration.hpp"

#include "engine/content/type_registry.hpp"
#include "game/gameplay/animal_kind.hpp"
#include "game/gameplay/as_environment.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/damage_manager1.hpp"
#include "game/gameplay/hit_confirmation.hpp"
#include "game/gameplay/hit_receivers.hpp"
#include "game/gameplay/my_damage_script.hpp"
#include "game/gameplay/stagger.hpp"
#include "game/gameplay/shooting_record.hpp"
#include "shooting/hit_receiver.hpp"

namespace game {

void register_damage_types(engine::TypeRegistry& r) {
    r.add<AnimalKind>("AnimalKind").field("kind", &AnimalKind::kind);
    r.add<ShootingRecord>("ShootingRecord");
    r.add<AS_Environment>("AS_Environment").field("WindSpeed", &AS_Environment::WindSpeed);
    // Only the tuning values are listed: DamageManager has no field for its Stagger but looks for
    // one among its children on its first run.
    r.add<Stagger>("Stagger")
        .field("jolt_distance", &Stagger::jolt_distance)
        .field("dip", &Stagger::dip)
        .field("rise", &Stagger::rise)
        .field("seconds", &Stagger::seconds);
    // deadbody has to be filled even though only its length counts, because Dead checks its suffix
    // against it. The private dead_ and stagger_ are run-time state and stay out of the list.
    r.add<DamageManager>("DamageManager")
        .field("deadbody", &DamageManager::deadbody)
        .field("deadbodyreplace", &DamageManager::deadbodyreplace)
        .field("hitsound", &DamageManager::hitsound)
        .field("hp", &DamageManager::hp)
        .field("Score", &DamageManager::Score)
        .field("distancedamage", &DamageManager::distancedamage)
        .field("Myself", &DamageManager::Myself)
        .field("DeadPose", &DamageManager::DeadPose)
        .handler("Dead", &DamageManager::Dead)
        .handler("AfterDead", &DamageManager::AfterDead);
    r.add<Hit_Body>("Hit_Body")
        .base<shooting::HitReceiver>()
        .field("DamageMult", &Hit_Body::DamageMult)
        .field("Suffix", &Hit_Body::Suffix)
        .field("damageManage", &Hit_Body::damageManage);
    // Adds no fields of its own; DamageMult, Suffix and damageManage are registered on Hit_Body,
    // its base.
    r.add<Hit_Head>("Hit_Head").base<Hit_Body>();
    r.add<Hit_Body1>("Hit_Body1").base<shooting::HitReceiver>();
    r.add<HitConfirmation>("HitConfirmation")
        .field("HitSound", &HitConfirmation::HitSound)
        .field("HeadSound", &HitConfirmation::HeadSound)
        .field("KillSound", &HitConfirmation::KillSound)
        .field("Volume", &HitConfirmation::Volume)
        .field("source", &HitConfirmation::source);
    r.add<MyDamageScript>("MyDamageScript")
        .field("HealthBar", &MyDamageScript::HealthBar)
        .field("Score", &MyDamageScript::Score)
        .field("distancedamage", &MyDamageScript::distancedamage)
        .field("HitSound", &MyDamageScript::HitSound)
        .field("Effect", &MyDamageScript::Effect)
        .field("Tank", &MyDamageScript::Tank)
        .field("Tyres", &MyDamageScript::Tyres)
        .field("check", &MyDamageScript::check)
        .handler("DecHealth", &MyDamageScript::DecHealth)
        .handler("Dead", &MyDamageScript::Dead)
        .handler("AfterDead", &MyDamageScript::AfterDead);
    // ApplyDamage is not a handler here; explosions reach it through apply_explosion_damage. check
    // is left out too, as on_first_run sets it to true.
    r.add<DamageManager1>("DamageManager1")
        .field("HitSound", &DamageManager1::HitSound)
        .field("Effect", &DamageManager1::Effect)
        .field("HP", &DamageManager1::HP)
        .field("Health", &DamageManager1::Health)
        .field("Score", &DamageManager1::Score)
        .field("distancedamage", &DamageManager1::distancedamage)
        .field("CarToOff", &DamageManager1::CarToOff)
        .handler("ApplyDamage1", &DamageManager1::ApplyDamage1)
        .handler("Dead", &DamageManager1::Dead);
}

} // namespace game
