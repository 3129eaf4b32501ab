// The three hunting grounds: each set of five levels is played on a ground of its own (its
// terrain, plants and look), which comes on with the level and alone.

#include <map>
#include <string>

#include "engine/physics/terrain_collider.hpp"
#include "engine/render/environment_look.hpp"
#include "engine/render/scenery.hpp"
#include "tests/scenarios/game_fixture.hpp"

using namespace scenario;

namespace {

TEST_F(Game, EachSetOfFiveLevelsIsPlayedOnItsOwnGround) {
    const struct {
        int level;
        const char* ground;
    } cases[] = {{1, "Meadow"}, {5, "Meadow"}, {6, "Autumn Forest"}, {10, "Autumn Forest"},
                 {11, "Snowy Hills"}, {15, "Snowy Hills"}};
    std::map<std::string, std::vector<float>> heights; // of each ground, as first seen
    std::map<std::string, float> fog;
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        start();
        play_level(c.level);
        // One ground on: its terrain, its plants and its look, all under it.
        auto terrains = world().find_all<engine::TerrainCollider>();
        auto looks = world().find_all<engine::EnvironmentLook>();
        auto plants = world().find_all<engine::Scenery>();
        ASSERT_EQ(terrains.size(), 1u);
        ASSERT_EQ(looks.size(), 1u);
        ASSERT_EQ(plants.size(), 1u);
        const engine::GameObject& ground = looks[0]->game_object();
        EXPECT_EQ(ground.name(), c.ground);
        EXPECT_EQ(terrains[0]->transform().parent(), &ground.transform());
        EXPECT_EQ(plants[0]->transform().parent(), &ground.transform());
        EXPECT_EQ(world().find_all<engine::TerrainCollider>(true).size(), 3u) << "the other two wait, switched off";
        // Levels of one ground share it; the grounds differ in shape and air.
        auto [seen, first] = heights.emplace(c.ground, terrains[0]->heights);
        if (!first) {
            EXPECT_EQ(seen->second, terrains[0]->heights);
        }
        fog.emplace(c.ground, looks[0]->fog_density);
        // The player stands on it.
        const glm::vec3 spawn = level().playerSpawningPoint()->position();
        EXPECT_NEAR(spawn.y, terrains[0]->height_at(spawn.x, spawn.z), 0.05f);
    }
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_NE(heights["Meadow"], heights["Autumn Forest"]);
    EXPECT_NE(heights["Autumn Forest"], heights["Snowy Hills"]);
    EXPECT_GT(fog["Snowy Hills"], fog["Meadow"]) << "dawn mist over the snow";
}

// A level switched off takes its ground with it.
TEST_F(Game, LeavingALevelSwitchesItsGroundOff) {
    play_level(7);
    ASSERT_EQ(world().find_all<engine::TerrainCollider>().size(), 1u);
    level().game_object().set_active(false);
    EXPECT_TRUE(world().find_all<engine::TerrainCollider>().empty());
    EXPECT_TRUE(world().find_all<engine::EnvironmentLook>().empty());
}

} // namespace
