/*
 * Makes the scene behaviours available by name, each with the members that scene data may set and,
 * for some, a method registered as a handler. The strings repeat the class and member spellings
 * exactly, including unusual ones, and must stay in step with the scene files.
 */
#include "game/gameplay/registration.hpp"

#include "engine/content/type_registry.hpp"
#include "engine/render/camera.hpp"
#include "game/gameplay/camera_effects.hpp"
#include "game/gameplay/footsteps.hpp"
#include "game/gameplay/generate_coin.hpp"
#include "game/gameplay/herd_keeper.hpp"
#include "game/gameplay/small_behaviours.hpp"
#include "game/gameplay/spawner.hpp"

namespace game {

void register_scene_behaviour_types(engine::TypeRegistry& r) {
    // This type has no fields, only a method registered by name.
    r.add<MainCamera>("MainCamera").handler("ShakeCamera", &MainCamera::ShakeCamera);
    // The last two fields, velocity and interruptedPoint, are working state that on_frame
    // rewrites, so scene data only gives their starting values. The follow camera is not listed
    // because the component looks it up on its own object at creation.
    r.add<VeiwTester>("VeiwTester")
        .field("objectTagToSee", &VeiwTester::objectTagToSee)
        .field("minimumDistance", &VeiwTester::minimumDistance)
        .field("maximumDistance", &VeiwTester::maximumDistance)
        .field("smoothTime", &VeiwTester::smoothTime)
        .field("velocity", &VeiwTester::velocity)
        .field("interruptedPoint", &VeiwTester::interruptedPoint);
    r.add<BillBoard>("BillBoard").field("target", &BillBoard::target);
    r.add<blackmaterial>("blackmaterial").field("ss", &blackmaterial::ss);
    r.add<TurnAnimatorOff>("TurnAnimatorOff").field("Enemy", &TurnAnimatorOff::Enemy);
    // This type and the next are separate classes that both have a "Health" field, so each
    // registration must point at its own class's member.
    r.add<TurnAnimOff>("TurnAnimOff").field("Health", &TurnAnimOff::Health);
    r.add<TurnAnimOff1>("TurnAnimOff1").field("Health", &TurnAnimOff1::Health);
    r.add<RandomVoice>("RandomVoice")
        .field("randomSound", &RandomVoice::randomSound)
        .field("audioSources", &RandomVoice::audioSources);
    r.add<Footsteps>("Footsteps")
        .field("clips", &Footsteps::clips)
        .field("source", &Footsteps::source)
        .field("Stride", &Footsteps::Stride)
        .field("Volume", &Footsteps::Volume)
        .field("Teleport", &Footsteps::Teleport);
    // As with the other types, a member left out of this chain cannot be set from scene data
    // through the registry.
    r.add<Spawner1>("Spawner1")
        .field("ObjectSpawn", &Spawner1::ObjectSpawn)
        .field("timeSpawnTemp", &Spawner1::timeSpawnTemp)
        .field("TimeSpawn", &Spawner1::TimeSpawn)
        .field("ObjectCount", &Spawner1::ObjectCount)
        .field("Radiun", &Spawner1::Radiun);
    // "Score" and "_score" are two different fields that differ by case and underscore, so the
    // strings must not be swapped or merged.
    r.add<GenerateCoin>("GenerateCoin")
        .field("Target", &GenerateCoin::Target)
        .field("Score", &GenerateCoin::Score)
        .field("_score", &GenerateCoin::_score)
        .handler("UpdateScore", &GenerateCoin::UpdateScore);
    r.add<HerdKeeper>("HerdKeeper")
        .field("herd", &HerdKeeper::herd)
        .field("lookout", &HerdKeeper::lookout)
        .field("newcomers", &HerdKeeper::newcomers)
        .field("delay", &HerdKeeper::delay)
        .field("viewMargin", &HerdKeeper::viewMargin)
        .field("spotClearance", &HerdKeeper::spotClearance)
        .field("bodiesKept", &HerdKeeper::bodiesKept);
    // The handler string is the only thing besides the type name that scene data can refer to
    // here.
    r.add<DestroyMe>("DestroyMe").handler("ItsDestroyTime", &DestroyMe::ItsDestroyTime);
}

} // namespace game
