// A frame of 1 000 animals made from the game's own templates (deer, boar and wolf: controller,
// `Enemy`, four collider parts, a clip player on the model) running and grazing over a
// 2 500-unit height field with hills: movement, ground check, clips and the physics sync.
// Beside it, its floor: Bullet alone doing the physics part of that frame (the same moved
// parts, pair pass and ground rays) with nothing of ours around it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include "engine/content/content_dir.hpp"
#include "engine/content/resources.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"
#include "game/registration.hpp"
#include "game/gameplay/enemy.hpp"

using namespace engine;

namespace {

constexpr int samples = 201;
constexpr float cell = 12.5f, origin = -1250.f;

float hills(float x, float z) {
    return 3.f * std::sin(x / 70.f) * std::cos(z / 90.f) + 25.f * std::exp(-((x - 260) * (x - 260) + (z - 180) * (z - 180)) / 7200.f) +
           2.f * std::sin((x + z) / 45.f);
}

struct Herd {
    World world;
    std::vector<game::Enemy*> animals;

    Herd() {
        game::register_game_types(TypeRegistry::global());
        Resources::get().set_content_dir(default_content_dir());
        GameObject& t = world.create_object("Terrain");
        t.transform().set_position({origin, 0, origin});
        std::vector<float> h(std::size_t(samples) * samples);
        for (int r = 0; r < samples; ++r)
            for (int c = 0; c < samples; ++c) h[std::size_t(r) * samples + c] = hills(origin + c * cell, origin + r * cell);
        t.add_component<TerrainCollider>().set_heights(samples, samples, cell, std::move(h));

        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-1100, 1100), yaw(0, 360);
        const char* kinds[] = {"animals/deer", "animals/boar", "animals/wolf"};
        for (int i = 0; i < 1000; ++i) {
            auto tmpl = Resources::get().require<ObjectTemplate>(kinds[i % 3]);
            GameObject& o = world.instantiate(*tmpl);
            const float x = pos(rng), z = pos(rng);
            o.transform().set_position({x, hills(x, z), z});
            o.transform().set_euler_angles({0, yaw(rng), 0});
            auto* e = o.get_component<game::Enemy>();
            if (i % 3 == 2) e->state = 1;
            animals.push_back(e);
        }
        for (int i = 0; i < 30; ++i) world.step(1.0 / 60.0); // first runs, settling on the ground
    }
};

void BM_ThousandAnimalsFrame(benchmark::State& state) {
    static Herd herd;
    for (auto _ : state) herd.world.step(1.0 / 60.0);
    state.counters["animals"] = double(herd.animals.size());
    state.counters["per_item"] =
        benchmark::Counter(double(herd.animals.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ThousandAnimalsFrame)->Unit(benchmark::kMillisecond);

// The physics library on its own: a collision world with the same height field and 1 000
// animals of four kinematic boxes each, all moved every frame (walking, turning, the parts
// swinging), the library's box update and pair pass, and one ground ray per animal that sees
// the ground's group only. Kinematic boxes are filtered from pairing with each other and the
// ground, as ours are, so the pair pass keeps no pairs; what remains is the library's cost of
// keeping its tree and pairs current, the floor for the frame above.
struct RawBulletAnimals {
    static constexpr int count = 1000, parts = 4;
    static constexpr short ground_group = btBroadphaseProxy::StaticFilter, part_group = btBroadphaseProxy::KinematicFilter;

    struct Animal {
        btVector3 position;
        float yaw = 0, turn = 0, speed = 0, phase = 0;
        btCollisionObject part[parts];
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> ground_shape;
    btCollisionObject ground;
    // Body, neck, head and antlers or tusks, sized like the templates' parts.
    btBoxShape shape[parts] = {btBoxShape({0.35f, 0.45f, 0.8f}), btBoxShape({0.15f, 0.35f, 0.15f}),
                               btBoxShape({0.18f, 0.18f, 0.25f}), btBoxShape({0.4f, 0.3f, 0.1f})};
    const btVector3 offset[parts] = {{0, 1.1f, 0}, {0, 1.6f, 0.7f}, {0, 2.0f, 0.9f}, {0, 2.4f, 0.85f}};
    std::unique_ptr<Animal[]> animals{new Animal[count]};
    int hits = 0;

    RawBulletAnimals() {
        heights.resize(std::size_t(samples) * samples);
        float lo = 1e9f, hi = -1e9f;
        for (int r = 0; r < samples; ++r)
            for (int c = 0; c < samples; ++c) {
                const float h = hills(origin + c * cell, origin + r * cell);
                heights[std::size_t(r) * samples + c] = h;
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        ground_shape = std::make_unique<btHeightfieldTerrainShape>(samples, samples, heights.data(), btScalar(1), lo, hi, 1,
                                                                   PHY_FLOAT, false);
        ground_shape->setLocalScaling(btVector3(cell, 1, cell));
        const float half = (samples - 1) * cell * 0.5f;
        btTransform at;
        at.setIdentity();
        at.setOrigin(btVector3(origin + half, (lo + hi) * 0.5f, origin + half));
        ground.setCollisionShape(ground_shape.get());
        ground.setWorldTransform(at);
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(&ground, ground_group, btBroadphaseProxy::AllFilter ^ (ground_group | part_group));
        world.setForceUpdateAllAabbs(false); // the ground stays put; moved parts are active

        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-1100, 1100), unit(0, 1);
        for (int i = 0; i < count; ++i) {
            Animal& a = animals[std::size_t(i)];
            const float x = pos(rng), z = pos(rng);
            a.position = btVector3(x, hills(x, z), z);
            a.yaw = unit(rng) * 6.283f;
            a.turn = (unit(rng) - 0.5f) * 0.5f;
            a.speed = i % 3 == 2 ? 0.f : 3.f; // as the herd: a third graze in place
            a.phase = unit(rng) * 6.283f;
            for (int k = 0; k < parts; ++k) {
                btCollisionObject& o = a.part[k];
                o.setCollisionShape(&shape[k]);
                o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
                o.forceActivationState(DISABLE_DEACTIVATION);
                world.addCollisionObject(&o, part_group, btBroadphaseProxy::AllFilter ^ (ground_group | part_group));
            }
        }
        place(0.f);
    }

    ~RawBulletAnimals() {
        // The world lets go of its objects before they go.
        for (int i = 0; i < count; ++i)
            for (btCollisionObject& o : animals[std::size_t(i)].part) world.removeCollisionObject(&o);
        world.removeCollisionObject(&ground);
    }
    RawBulletAnimals(const RawBulletAnimals&) = delete;
    RawBulletAnimals& operator=(const RawBulletAnimals&) = delete;

    void place(float dt) {
        for (int i = 0; i < count; ++i) {
            Animal& a = animals[std::size_t(i)];
            a.yaw += a.turn * dt;
            a.phase += 6.f * dt;
            const btQuaternion heading(btVector3(0, 1, 0), a.yaw);
            a.position += quatRotate(heading, btVector3(0, 0, 1)) * (a.speed * dt);
            a.position.setY(hills(a.position.x(), a.position.z()));
            for (int k = 0; k < parts; ++k) {
                const btQuaternion swing(btVector3(1, 0, 0), 0.15f * std::sin(a.phase + float(k)));
                btTransform tr(heading * swing, a.position + quatRotate(heading, offset[k]));
                a.part[k].setWorldTransform(tr);
            }
        }
    }

    void frame(float dt) {
        place(dt);
        world.performDiscreteCollisionDetection(); // box update, pair pass, narrow phase
        for (int i = 0; i < count; ++i) {
            const btVector3 from = animals[std::size_t(i)].position + btVector3(0, 1.1f, 0), to = from - btVector3(0, 1.3f, 0);
            btCollisionWorld::ClosestRayResultCallback ray(from, to);
            ray.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
            ray.m_collisionFilterMask = ground_group;
            world.rayTest(from, to, ray);
            hits += ray.hasHit();
        }
    }
};

void BM_RawBulletAnimalsAnchor(benchmark::State& state) {
    static RawBulletAnimals raw;
    for (int i = 0; i < 30; ++i) raw.frame(1.f / 60.f);
    for (auto _ : state) raw.frame(1.f / 60.f);
    benchmark::DoNotOptimize(raw.hits);
    state.counters["animals"] = double(RawBulletAnimals::count);
    state.counters["per_item"] =
        benchmark::Counter(double(RawBulletAnimals::count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawBulletAnimalsAnchor)->Unit(benchmark::kMillisecond);

} // namespace
