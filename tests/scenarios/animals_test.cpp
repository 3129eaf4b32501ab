#include <cmath>
#include <set>

#include "engine/animation/animation.hpp"
#include "engine/physics/physics.hpp"
#include "game/gameplay/enemy.hpp"
#include "tests/scenarios/game_fixture.hpp"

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

float ground_at(engine::World& world, const glm::vec3& p) {
    return world.find_object("Terrain")->get_component<engine::TerrainCollider>()->height_at(p.x, p.z);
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

} // namespace
