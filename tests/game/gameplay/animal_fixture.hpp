#pragma once
// Animals built by code for the Enemy tests: a character controller, a run and an idle clip
// on a model child, a target point, over flat terrain (or over nothing).

#include <memory>
#include <string>

#include "engine/animation/animation.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"
#include "game/gameplay/enemy.hpp"

namespace test_support {

inline std::shared_ptr<engine::AnimationClip> leg_swing(const std::string& name, float degrees) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = 0.6f;
    clip->wrap_mode = engine::WrapMode::loop;
    for (const char* part : {"LegFL", "LegFR", "LegBL", "LegBR"}) {
        auto& t = clip->add_track(part, engine::AnimatedProperty::rotation);
        t.add_key(0, glm::vec3(degrees, 0, 0));
        t.add_key(0.3f, glm::vec3(-degrees, 0, 0));
        t.add_key(0.6f, glm::vec3(degrees, 0, 0));
    }
    return clip;
}

// Flat ground at height 0 over x and z from `from` to `from` + `extent`.
inline engine::TerrainCollider& flat_ground(engine::World& world, float from = -50.f, float extent = 300.f) {
    engine::GameObject& o = world.create_object("Terrain");
    o.transform().set_position({from, 0, from});
    const int samples = int(extent / 5.f) + 1;
    auto& t = o.add_component<engine::TerrainCollider>();
    t.set_heights(samples, samples, 5.f, std::vector<float>(std::size_t(samples) * samples, 0.f));
    return t;
}

struct AnimalParts {
    game::Enemy* enemy = nullptr;
    engine::CharacterController* controller = nullptr;
    engine::Animation* animation = nullptr;
};

// An animal with its feet at `feet`, heading for a target point at `target` (none when null).
inline AnimalParts make_animal(engine::World& world, glm::vec3 feet, const glm::vec3* target, int state = 0,
                               const std::string& name = "Deer") {
    static auto run = leg_swing("Run", 30), idle = leg_swing("Idle", 2);
    engine::GameObject* point = nullptr;
    if (target) {
        point = &world.create_object(name + " Target");
        point->transform().set_position(*target);
    }
    engine::World::ConstructionScope scope(world);
    engine::GameObject& o = world.create_object(name);
    o.transform().set_position(feet);
    auto& cc = o.add_component<engine::CharacterController>();
    cc.radius = 0.4f;
    cc.height = 1.6f;
    cc.center = {0, 0.8f, 0};
    engine::GameObject& model = world.create_object("Model", &o.transform());
    for (const char* part : {"LegFL", "LegFR", "LegBL", "LegBR"}) world.create_object(part, &model.transform());
    auto& anim = model.add_component<engine::Animation>();
    anim.clips = {run, idle};
    auto& e = o.add_component<game::Enemy>();
    e.Myself = &model;
    if (point) e.targetTransform = &point->transform();
    e.state = state;
    return {&e, &cc, &anim};
}

} // namespace test_support
