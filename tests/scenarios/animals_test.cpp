#include <cmath>
#include <fstream>
#include <set>

#include "engine/animation/animation.hpp"
#include "engine/content/resources.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/enemy.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "tests/scenarios/game_fixture.hpp"

#include <nlohmann/json.hpp>

using namespace scenario;

namespace {

struct Animal {
    game::Enemy* enemy;
    glm::vec3 start;
};

// The animals of the level being played, where they stood at its start.
std::vector<Animal> animals_of(game::Level& level) {
    std::vector<Animal> out;
    engine::Transform* enemies = level.transform().find("Enemies");
    for (engine::Transform* t : enemies->children())
        out.push_back({t->game_object().get_component<game::Enemy>(), t->position()});
    return out;
}

// The ground of the level being played: the one terrain switched on.
float ground_at(engine::World& world, const glm::vec3& p) {
    return world.find_first<engine::TerrainCollider>()->height_at(p.x, p.z);
}

// Every level: animals of the level stand on the terrain from 40 units out, the runners run
// with their run clip and the grazers stay put; the spawning point is on the ground too.
TEST_F(Game, AnimalsOfEveryLevelStandOnTheTerrainAndRunOrGraze) {
    std::set<std::string> kinds;
    float farthest_overall = 0;
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        if (n > 1) start();
        play_level(n);
        game::Level& l = level();
        const glm::vec3 spawn = l.playerSpawningPoint()->position();
        EXPECT_NEAR(spawn.y, ground_at(world(), spawn), 0.05f);
        std::vector<Animal> animals = animals_of(l);
        ASSERT_EQ(int(animals.size()), l.TotalEnemies());
        float farthest = 0;
        for (const Animal& a : animals) {
            ASSERT_NE(a.enemy, nullptr);
            ASSERT_TRUE(a.enemy->has_target());
            const float d = glm::length(glm::vec2(a.start.x - spawn.x, a.start.z - spawn.z));
            EXPECT_GE(d, 39.f);
            EXPECT_LE(d, 1200.f);
            farthest = std::max(farthest, d <= 1000 ? d : 0.f);
            farthest_overall = std::max(farthest_overall, d);
            kinds.insert(a.enemy->game_object().name().substr(0, a.enemy->game_object().name().find(' ')));
        }
        EXPECT_GE(farthest, 150.f);
        run(3);
        for (const Animal& a : animals) {
            SCOPED_TRACE(a.enemy->game_object().path());
            const glm::vec3 p = a.enemy->transform().position();
            EXPECT_NEAR(p.y, ground_at(world(), p), 0.3f);
            EXPECT_TRUE(a.enemy->isGrounded);
            const float moved = glm::length(glm::vec2(p.x - a.start.x, p.z - a.start.z));
            auto* anim = a.enemy->Myself->get_component<engine::Animation>();
            if (a.enemy->state == 1) {
                EXPECT_LT(moved, 0.01f);
                EXPECT_EQ(anim->current_clip(), "Idle");
            } else {
                EXPECT_GT(moved, 3.f);
                EXPECT_EQ(anim->current_clip(), "Run");
            }
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Boar", "Deer", "Wolf"}));
    EXPECT_GT(farthest_overall, 1000.f); // the long shot
}

// A standing animal of each kind has its feet on the ground: the lowest point of its legs'
// meshes is where the ground is under them, not in it and not above it.
TEST_F(Game, AStandingAnimalOfEachKindHasItsFeetOnTheGround) {
    std::set<std::string> seen;
    for (int n = 1; n <= 15 && seen.size() < 3; ++n) {
        if (n > 1) start();
        play_level(n);
        run(1);
        for (const Animal& a : animals_of(level())) {
            if (a.enemy->state != 1) continue; // a grazer stands where it was put
            const std::string kind = a.enemy->game_object().name().substr(0, a.enemy->game_object().name().find(' '));
            if (!seen.insert(kind).second) continue;
            SCOPED_TRACE(a.enemy->game_object().path());
            float lowest_gap = 1e9f;
            int legs = 0;
            for (auto* mesh : a.enemy->game_object().get_components_in_children<engine::MeshRenderer>()) {
                const std::string& part = mesh->game_object().name();
                if (part.rfind("Leg", 0) != 0 || !mesh->mesh) continue;
                ++legs;
                const glm::mat4 m = mesh->transform().local_to_world();
                glm::vec3 foot{0.f, 1e9f, 0.f};
                for (const glm::vec3& v : mesh->mesh->positions) {
                    const glm::vec3 w = glm::vec3(m * glm::vec4(v * mesh->size + mesh->offset, 1.f));
                    if (w.y < foot.y) foot = w;
                }
                const float gap = foot.y - ground_at(world(), foot);
                // Within a slope's share over the legs' spread: the controller rests on the ground
                // under its middle.
                EXPECT_GT(gap, -0.08f) << part << " in the ground (" << gap << " m)";
                lowest_gap = std::min(lowest_gap, gap);
            }
            EXPECT_EQ(legs, 4);
            EXPECT_NEAR(lowest_gap, 0.f, 0.08f) << "standing on its feet";
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Boar", "Deer", "Wolf"}));
}

// Whether the ground lies between the eye and the middle of the animal's body: the engine's
// own ray cast, against the terrain that is switched on.
bool body_behind_ground(engine::World& world, const glm::vec3& eye, game::Enemy& animal) {
    engine::Transform* body = animal.Myself->transform().find("Body");
    if (!body) throw std::runtime_error("no Body on " + animal.game_object().path());
    const glm::vec3 middle = body->game_object().get_component<engine::Collider>()->bounds().center;
    const glm::vec3 to = middle - eye;
    const float distance = glm::length(to);
    for (const engine::RaycastHit& hit : world.system<engine::Physics>().raycast_all(eye, to / distance, distance))
        if (dynamic_cast<engine::TerrainCollider*>(hit.collider.get())) return true;
    return false;
}

// Every animal of every level can be hunted from where the player starts: its body shows over
// the ground from the player's eye when the level starts, and a runner's shows for most of its
// way to its target point and back.
TEST_F(Game, EveryAnimalShowsItsBodyFromTheStartingPoint) {
    constexpr double watch = 12, every = 0.5; // seconds of the run looked at, and how often
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        if (n > 1) start();
        play_level(n);
        const glm::vec3 eye = engine::Camera::main()->transform().position();
        EXPECT_NEAR(glm::distance(eye, level().playerSpawningPoint()->position() + glm::vec3(0, 1.7f, 0)), 0.f, 0.05f);
        std::vector<Animal> animals = animals_of(level());
        std::vector<int> shown(animals.size(), 0);
        for (const Animal& a : animals)
            EXPECT_FALSE(body_behind_ground(world(), eye, *a.enemy)) << a.enemy->game_object().path() << " is behind the ground";
        int looks = 0;
        for (double t = every; t <= watch; t += every, ++looks) {
            run(every);
            for (std::size_t i = 0; i < animals.size(); ++i) shown[i] += !body_behind_ground(world(), eye, *animals[i].enemy);
        }
        for (std::size_t i = 0; i < animals.size(); ++i)
            EXPECT_GE(shown[i], looks * 3 / 4) << animals[i].enemy->game_object().path() << " shows " << shown[i] << " of "
                                               << looks << " times";
    }
}

// The gaits keep pace with the ground: while a foot is down (moving back under the body) it
// slides, over the ground the animal covers at the speed the gait is for, less than a tenth
// of a stride. The run is for the animal's own `Speed`; the walk says its pace. Legs turn at
// the hip; the foot is where the leg meets the ground standing.
TEST_F(Game, RunAndWalkCyclesMoveTheFeetWithTheGround) {
    auto& resources = engine::Resources::get();
    for (const char* kind : {"deer", "boar", "wolf"}) {
        SCOPED_TRACE(kind);
        engine::GameObject& animal = engine::instantiate(*resources.require<engine::ObjectTemplate>(std::string("animals/") + kind));
        const float run_speed = animal.get_component<game::Enemy>()->Speed;
        engine::Transform& model = *animal.transform().find("Model");
        struct Gait {
            const char* clip;
            float speed;
        } gaits[] = {{"run", run_speed}, {"walk", 0.f}};
        for (Gait& g : gaits) {
            SCOPED_TRACE(g.clip);
            const std::string name = std::string("animals/clips/") + kind + "_" + g.clip;
            auto clip = resources.require<engine::AnimationClip>(name);
            if (g.speed == 0.f) {
                std::ifstream in(engine::default_content_dir() / "resources" / (name + ".anim"));
                g.speed = nlohmann::json::parse(in).at("ground_speed").get<float>();
            }
            ASSERT_GT(g.speed, 0.f);
            const float stride = g.speed * clip->length;
            int legs = 0;
            for (const engine::AnimationTrack& track : clip->tracks) {
                if (track.path.rfind("Leg ", 0) != 0) continue;
                ++legs;
                SCOPED_TRACE(track.path);
                const glm::vec3 hip = model.find(track.path)->local_position();
                const int steps = 400;
                auto foot_z = [&](int i) {
                    const float t = clip->length * float(i) / float(steps);
                    return hip.z + (track.sample_rotation(t) * glm::vec3(0, -hip.y, 0)).z;
                };
                // Along one cycle: the worst slide over a stretch with the foot moving back.
                float worst = 0.f, low = 0.f, high = 0.f, reach = 0.f;
                bool down = false;
                for (int i = 0; i < steps; ++i) {
                    const float t = clip->length * float(i) / float(steps);
                    const float ground = foot_z(i) + g.speed * t; // where the foot is on the ground
                    const bool back = foot_z(i + 1) < foot_z(i);
                    if (back && !down) low = high = ground;
                    if (back) low = std::min(low, ground), high = std::max(high, ground);
                    down = back;
                    worst = std::max(worst, high - low);
                    reach = std::max(reach, std::abs(foot_z(i) - hip.z));
                }
                EXPECT_LE(worst, 0.1f * stride) << "stride " << stride;
                EXPECT_GT(reach, 0.15f * stride) << "the leg swings";
            }
            EXPECT_EQ(legs, 4);
        }
        world().destroy(animal);
    }
}

// A killed animal falls onto its flank and lies on the ground where it fell, whatever the
// ground's tilt there, in each ground of the levels.
TEST_F(Game, AKilledAnimalEndsLyingOnTheGround) {
    for (int n : {1, 6, 11}) {
        SCOPED_TRACE("level " + std::to_string(n));
        if (n > 1) start();
        play_level(n);
        run(1);
        auto all = world().find_all<game::DamageManager>();
        ASSERT_FALSE(all.empty());
        for (game::DamageManager* dm : all) {
            engine::GameObject& body = *dm->deadbodyreplace;
            dm->ApplyDamage(1000, glm::vec3(0.f), 50.f, 0);
            ASSERT_TRUE(body.active_self());
        }
        run(2);
        for (engine::Transform* dead : level().transform().find("DeadBodies")->children()) {
            SCOPED_TRACE(dead->game_object().name());
            engine::Transform& part = *dead->find("Model/Body");
            const auto& mesh = *part.game_object().get_component<engine::MeshRenderer>()->mesh;
            const glm::vec3 size = mesh.hi - mesh.lo;
            const glm::vec3 at = part.position();
            // On its side: the body's up runs along the ground.
            auto h = [&](float dx, float dz) { return ground_at(world(), at + glm::vec3(dx, 0, dz)); };
            const glm::vec3 normal = glm::normalize(glm::vec3(h(-0.75f, 0) - h(0.75f, 0), 1.5f, h(0, -0.75f) - h(0, 0.75f)));
            EXPECT_LT(std::abs(glm::dot(part.up(), normal)), 0.2f);
            // Resting on the ground: its middle half its width above it, give or take the slope.
            EXPECT_NEAR(at.y - ground_at(world(), at), size.x / 2, 0.25f);
        }
    }
}

} // namespace
