/*
 * Runs Spawner1 in a bare world and counts what its template makes. The template tags its objects
 * "Enemy", and the spawner's limit applies to the active objects in the world rather than to the
 * number ever made. Timing, limit, placement and the missing template are checked separately, with
 * the fields set right after the component is added and before the next step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/engine.hpp"
#include "game/gameplay/spawner.hpp"

using namespace engine;
using namespace game;

namespace {

constexpr double frame = 1.0 / 60.0;

struct Spawning : ::testing::Test {
    World world;
    int made = 0;
    std::shared_ptr<const ObjectTemplate> deer = std::make_shared<CodeTemplate>("Deer", [this](World& w, Transform* p) -> GameObject& {
        ++made;
        GameObject& o = w.create_object("Deer", p);
        o.set_tag("Enemy");
        return o;
    });

    Spawner1& spawner(float every, float count, int radius, glm::vec3 at = {100, 0, 50}) {
        GameObject& o = world.create_object("Spawner");
        o.transform().set_position(at);
        auto& s = o.add_component<Spawner1>();
        s.ObjectSpawn = deer;
        s.TimeSpawn = every;
        s.ObjectCount = count;
        s.Radiun = radius;
        return s;
    }
    void run(double seconds) {
        for (int i = 0; i < int(seconds / frame + 0.5); ++i) world.step(frame);
    }
    std::vector<GameObject*> enemies() { return world.find_all_with_tag("Enemy"); }
};

TEST_F(Spawning, FirstSpawnWhenGameTimeReachesTimeSpawnThenOneEveryTimeSpawn) {
    // The checks fall at about 0.95, 1.05, 1.95 and 2.1 seconds, just before and after each due
    // moment, so an early or a late spawn would both show.
    spawner(1, 10, 0);
    run(0.95);
    EXPECT_EQ(made, 0);
    run(0.1);
    EXPECT_EQ(made, 1);
    run(0.9);
    EXPECT_EQ(made, 1);
    run(0.15);
    EXPECT_EQ(made, 2);
}

TEST_F(Spawning, ASpawnerCreatedAfterTimeSpawnOfApplicationTimeSpawnsAtOnce) {
    // The first spawn is measured against the world's clock, not the spawner's age: 3 seconds have
    // passed and 2 are needed, so the first step spawns.
    run(3);
    spawner(2, 10, 0);
    world.step(frame);
    EXPECT_EQ(made, 1);
}

TEST_F(Spawning, AnObjectCountOfTwoAndAHalfAllowsThree) {
    // The count is compared as a fraction: 0, 1 and 2 are below 2.5 and allow another, 3 is not.
    spawner(0.1f, 2.5f, 0);
    run(2);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(enemies().size(), 3u);
    enemies().front()->set_active(false); // only active ones count
    run(0.2);
    EXPECT_EQ(made, 4);
}

TEST_F(Spawning, CopiesDropFromTwentyUpAtWholeOffsetsWithAWholeSizeFromFiveToNineteen) {
    struct Case {
        int radius;
        std::set<int> offsets;
    };
    // The range includes its lower end but not its upper, so a radius of 3 gives -3 to 2. With 0
    // the copies land on the spawner's own x and z.
    for (const Case& c : {Case{0, {0}}, Case{1, {-1, 0}}, Case{3, {-3, -2, -1, 0, 1, 2}}}) {
        for (GameObject* e : enemies()) world.destroy(*e);
        // Destruction takes effect when the frame ends, so this step keeps copies of the previous
        // radius out of the next sets.
        world.step(frame);
        // The interval is shorter than a frame and 400 exceeds the 300 frames run, giving enough
        // draws to see each offset.
        auto& s = spawner(0.01f, 400, c.radius);
        std::set<int> seen_x, seen_z, sizes;
        for (int i = 0; i < 300; ++i) world.step(frame);
        for (GameObject* e : enemies()) {
            const glm::vec3 p = e->transform().position();
            EXPECT_EQ(p.y, 20.f);
            seen_x.insert(int(p.x - 100));
            seen_z.insert(int(p.z - 50));
            // The cast to int above would turn -0.4 into 0, so a separate check proves the offsets
            // are whole.
            EXPECT_EQ(p.x - 100, std::round(p.x - 100));
            const glm::vec3 sc = e->transform().local_scale();
            EXPECT_EQ(sc.x, sc.y);
            EXPECT_EQ(sc.x, sc.z);
            sizes.insert(int(sc.x));
            EXPECT_EQ(e->transform().rotation(), glm::quat(1, 0, 0, 0));
        }
        EXPECT_EQ(seen_x, c.offsets) << "radius " << c.radius;
        EXPECT_EQ(seen_z, c.offsets) << "radius " << c.radius;
        // Sizes are only bounded, since the draws need not include both ends.
        EXPECT_GE(*sizes.begin(), 5);
        EXPECT_LE(*sizes.rbegin(), 19);
        // A spawner left alive would go on adding copies with its old radius during the next
        // round.
        world.destroy(s.game_object());
    }
}

TEST_F(Spawning, WithoutATemplateNothingHappens) {
    spawner(0.1f, 5, 1).ObjectSpawn = nullptr;
    run(1);
    EXPECT_EQ(made, 0);
}

} // namespace
