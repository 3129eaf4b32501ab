/*
 * Steps small scene components through a real world at sixty frames a second and checks what they
 * leave on objects, cameras, sliders, audio and the log. The Behaviours fixture supplies the
 * world, a log sink and helpers for running time and placing colliders. Keeper adds a camera with
 * a distance keeper, and Blocking runs that setup over a table of obstacles. Many tests change a
 * condition, step a frame and then look, because the components react during the step. Where a
 * component acts on being enabled, its object is kept inactive until its fields are set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/animation/animation.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/follow_camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/slider.hpp"
#include "game/registration.hpp"
#include "game/gameplay/camera_effects.hpp"
#include "game/gameplay/footsteps.hpp"
#include "game/gameplay/small_behaviours.hpp"
#include "game/gameplay/utility.hpp"

using namespace engine;
using namespace game;

namespace {

constexpr double frame = 1.0 / 60.0;

struct Behaviours : ::testing::Test {
    MemoryLogSink log;
    World world;

    void run(double seconds) {
        // Adding 0.5 before the cut to int keeps a quotient such as 5.9999 from losing a frame, so
        // run(0.1) takes 6 steps and run(frame) exactly one.
        for (int i = 0; i < int(seconds / frame + 0.5); ++i) world.step(frame);
    }
    GameObject& box(const std::string& name, glm::vec3 at, bool rendered, const std::string& tag = "Untagged") {
        GameObject& o = world.create_object(name);
        o.set_tag(tag);
        o.transform().set_position(at);
        // The box is half a unit deep and centred on its object, so the face towards the camera
        // lies 0.25 before the given z.
        o.add_component<BoxCollider>().size = {6, 6, 0.5f};
        if (rendered) o.add_component<MeshRenderer>();
        return o;
    }
};

// --- smoothing and the distance keeper --------------------------------------------------------

TEST(SmoothDamp, SettlesOnTheTargetWithoutPassingItOnceHeadingForIt) {
    float v = 0, x = 6.5f;
    float lowest = x;
    // 300 frames are 5 seconds against a smoothing time of 0.3, ample for settling. The velocity v
    // is carried from call to call, and lowest would reveal a dip below the target at any point on
    // the way.
    for (int i = 0; i < 300; ++i) {
        x = smooth_damp(x, 2.f, v, 0.3f, float(frame));
        lowest = std::min(lowest, x);
    }
    EXPECT_NEAR(x, 2.f, 1e-3f);
    EXPECT_GE(lowest, 2.f);
    // A zero or negative frame changes nothing.
    EXPECT_EQ(smooth_damp(3.f, 2.f, v, 0.3f, 0.f), 3.f);
}

struct Keeper : Behaviours {
    GameObject* cam = nullptr;
    FollowCamera* follow = nullptr;
    VeiwTester* keeper = nullptr;
    void SetUp() override {
        cam = &world.create_object("Camera");
        cam->transform().set_position({0, 1, 0});
        follow = &cam->add_component<FollowCamera>(); // no target: it stays where the test puts it
        keeper = &cam->add_component<VeiwTester>();
    }
};

// Follows one camera through being blocked, being freed but staying near, and moving away. The
// state that matters between the phases is interruptedPoint, the place where the view was last
// blocked.
TEST_F(Keeper, PullsInToTwoWhileBlockedAndOutOnlyOnceMovedPastFourAndAHalf) {
    ASSERT_EQ(keeper->FollowBehavoiur(), follow);
    GameObject& wall = box("Wall", {0, 1, 3}, true);
    world.step(frame);
    // The keeper starts with a smoothing velocity of 100, so the very first blocked frame moves
    // the camera outwards even though its goal is 2.
    EXPECT_GT(follow->distance, 6.5f) << "the carried speed of 100 first pushes it out";
    EXPECT_TRUE(log.contains("Untagged **** Wall"));
    run(3);
    EXPECT_NEAR(follow->distance, 2.f, 1e-3f);
    // The wall stands at z 3 and its near face is 0.25 closer, hence 2.75.
    EXPECT_NEAR(keeper->interruptedPoint.z, 2.75f, 1e-3f);

    world.destroy(wall);
    box("Player", {0, 1, 10}, false, "Player");
    run(1);
    EXPECT_NEAR(follow->distance, 2.f, 1e-3f) << "2.75 units from where the view was blocked: stays in";
    // The camera must be more than 4.5 from the old blocked point before it eases out again: 2.75
    // + 1.8 = 4.55 only just passes.
    cam->transform().set_position({0, 1, -1.8f}); // 4.55 units from the blocked point
    run(3);
    // The distance approaches 6.5 from below and must not go past it.
    EXPECT_GT(follow->distance, 6.4f);
    EXPECT_LE(follow->distance, 6.5f);
}

// One obstacle seen for a single frame. distance_before matters as much as the obstacle, since the
// same object can change the distance or leave it alone depending on where the camera already is.
struct BlockCase {
    const char* name;
    bool rendered;
    const char* object_name;
    const char* tag;
    float distance_before;
    bool changes;
};

struct Blocking : Keeper, ::testing::WithParamInterface<BlockCase> {};

TEST_P(Blocking, ARenderedOrTerrainColliderBlocksAndThePlayerAtFullDistanceChangesNothing) {
    const BlockCase& c = GetParam();
    box(c.object_name, {0, 1, 4}, c.rendered, c.tag);
    follow->distance = c.distance_before;
    world.step(frame);
    // Only the fact of a change is compared, not its direction, because the starting velocity can
    // push the camera out before it comes in.
    EXPECT_EQ(follow->distance != c.distance_before, c.changes);
}

// A collider blocks when it is rendered or when its name contains Terrain, as the unrendered "Big
// Terrain" shows against the plain fence. A camera already at 2 has nowhere to go, and the player
// leaves a distance of 6.5 or more alone. The lambda supplies the test names, which googletest
// limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Blocking,
    ::testing::Values(BlockCase{"rendered_rock", true, "Rock", "Untagged", 6.5f, true},
                      BlockCase{"terrain_named_collider", false, "Big Terrain", "Untagged", 6.5f, true},
                      BlockCase{"plain_collider_does_not_block", false, "Fence", "Untagged", 6.5f, false},
                      BlockCase{"already_at_minimum", true, "Rock", "Untagged", 2.f, false},
                      BlockCase{"player_at_full_distance", true, "Player", "Player", 6.5f, false},
                      BlockCase{"player_beyond_full_distance", true, "Player", "Player", 7.f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Behaviours, FollowCameraKeepsItsObjectDistanceBehindAndLooksAtTheTarget) {
    GameObject& player = world.create_object("Player");
    player.transform().set_position({10, 0, 0});
    GameObject& cam = world.create_object("Camera");
    auto& f = cam.add_component<FollowCamera>();
    f.target = &player.transform();
    f.distance = 4;
    f.height = 2;
    world.step(frame);
    // From the unrotated target at (10, 0, 0), 2 up and 4 back along z gives (10, 2, -4). One step
    // suffices, so the camera is placed directly and not eased there.
    EXPECT_NEAR(glm::distance(cam.transform().position(), glm::vec3(10, 2, -4)), 0.f, 1e-4f);
    EXPECT_GT(cam.transform().forward().z, 0.5f);
}

// --- camera shake -----------------------------------------------------------------------------

TEST_F(Behaviours, ShakeCameraTurnsTheMainCameraAtMostThreeAndFiveDegreesAndEndsWhereItStarted) {
    GameObject& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.add_component<Camera>();
    auto& shaker = cam.add_component<MainCamera>();
    const glm::quat start = cam.transform().rotation();
    shaker.ShakeCamera();
    float most_x = 0, most_y = 0, most_z = 0;
    bool moved = false;
    // 29 frames sample the shake for just under half a second. The 6 frames run after the loop
    // bring the total to about 0.58 seconds, by when the camera must be back.
    for (int i = 0; i < 29; ++i) {
        world.step(frame);
        glm::vec3 e = cam.transform().local_euler_angles();
        // Angles may be read back in the range 0 to 360, where a turn of -3 appears as 357; 357 -
        // 360 restores -3, so the limits can be compared by size.
        auto signed_deg = [](float d) { return d > 180 ? d - 360 : d; };
        most_x = std::max(most_x, std::abs(signed_deg(e.x)));
        most_y = std::max(most_y, std::abs(signed_deg(e.y)));
        most_z = std::max(most_z, std::abs(signed_deg(e.z)));
        moved = moved || cam.transform().rotation() != start;
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(most_x, 3.01f);
    EXPECT_LE(most_y, 5.01f);
    EXPECT_LT(most_z, 0.5f);
    run(0.1);
    EXPECT_NEAR(glm::dot(cam.transform().rotation(), start), 1.f, 1e-5f);
}

// --- small behaviours ---------------------------------------------------------------------------

TEST_F(Behaviours, BillBoardFacesItsTargetAndDoesNothingWithout) {
    GameObject& marker = world.create_object("Marker");
    auto& b = marker.add_component<BillBoard>();
    world.step(frame);
    EXPECT_NEAR(marker.transform().forward().z, 1.f, 1e-5f);
    GameObject& player = world.create_object("Player");
    player.transform().set_position({10, 0, 0});
    b.target = &player;
    world.step(frame);
    EXPECT_NEAR(marker.transform().forward().x, 1.f, 1e-5f);
    // The marker must turn about the vertical without rolling, so its up direction is checked as
    // well as its forward one.
    EXPECT_NEAR(marker.transform().up().y, 1.f, 1e-5f);
}

TEST_F(Behaviours, BlackMaterialPaintsBlackAtZeroAndARefillDoesNotRestore) {
    GameObject& deer = world.create_object("Deer");
    auto& r = deer.add_component<MeshRenderer>();
    r.material.color = {0.6f, 0.4f, 0.2f, 1};
    auto& slider = world.create_object("Health", nullptr, true).add_component<Slider>();
    slider.set_max_value(100);
    // Half a point out of 100 is nearly empty but not zero, which shows that the paint waits for
    // zero itself and not for a low value.
    slider.set_value(0.5f);
    deer.add_component<blackmaterial>().ss = &slider;
    world.step(frame);
    EXPECT_NE(r.material.color, Color::black());
    slider.set_value(0);
    world.step(frame);
    EXPECT_EQ(r.material.get_color("_Color"), Color::black());
    // The component does not bring the old colour back. Code that reuses a dead animal has to set
    // its colour itself.
    slider.set_value(80);
    world.step(frame);
    EXPECT_EQ(r.material.color, Color::black());
}

// TurnAnimatorOff watches for an inactive Enemy, while the other two watch a health slider
// reaching zero. Each has its own animator, so one condition can be met without the others.
TEST_F(Behaviours, AnimatorStopsWhenTheirConditionHoldsAndNeverStartAgain) {
    auto& health = world.create_object("Health", nullptr, true).add_component<Slider>();
    health.set_max_value(100);
    health.set_value(50);
    GameObject& enemy = world.create_object("Enemy");
    GameObject& a = world.create_object("A");
    auto& animator_a = a.add_component<Animator>();
    auto& off = a.add_component<TurnAnimatorOff>();
    GameObject& b = world.create_object("B");
    auto& animator_b = b.add_component<Animator>();
    b.add_component<TurnAnimOff>().Health = &health;
    GameObject& c = world.create_object("C");
    auto& animator_c = c.add_component<Animator>();
    c.add_component<TurnAnimOff1>().Health = &health;

    // Enemy is already inactive before it is assigned, so the first step tests the unset reference
    // alone and the second the condition itself.
    enemy.set_active(false);
    world.step(frame);
    EXPECT_TRUE(animator_a.enabled()) << "Enemy unset: nothing";
    off.Enemy = &enemy;
    world.step(frame);
    EXPECT_FALSE(animator_a.enabled());
    EXPECT_TRUE(animator_b.enabled());
    health.set_value(0);
    world.step(frame);
    EXPECT_FALSE(animator_b.enabled());
    EXPECT_FALSE(animator_c.enabled());
    enemy.set_active(true);
    health.set_value(50);
    // The test enables this animator by hand after its condition has gone, and it stays on. The
    // one on B is left off to show that recovered health does not switch it on again.
    animator_a.set_enabled(true);
    world.step(frame);
    EXPECT_TRUE(animator_a.enabled()) << "they never enable it themselves; with the condition gone they leave it";
    EXPECT_FALSE(animator_b.enabled());
}

TEST_F(Behaviours, RandomVoicePlaysOneOfItsClipsOnEveryEnabling) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (int i = 0; i < 3; ++i) {
        auto c = std::make_shared<AudioClip>();
        c->name = "voice" + std::to_string(i);
        clips.push_back(c);
    }
    GameObject& deer = world.create_object("Deer");
    auto& source = deer.add_component<AudioSource>();
    // With automatic playing off, is_playing below can only come from RandomVoice.
    source.play_on_awake = false;
    // Were the object active, enabling would happen inside add_component, before the source and
    // clips are assigned.
    deer.set_active(false);
    auto& voice = deer.add_component<RandomVoice>();
    voice.randomSound = &source;
    voice.audioSources = clips;
    std::set<std::string> heard;
    // If each of the three clips is equally likely, 40 draws miss a given one with a chance of
    // (2/3)^40, about one in ten million, so expecting all three is not a flaky check.
    for (int i = 0; i < 40; ++i) {
        deer.set_active(true);
        ASSERT_TRUE(source.clip);
        heard.insert(source.clip->name);
        EXPECT_TRUE(source.is_playing());
        deer.set_active(false);
    }
    EXPECT_EQ(heard.size(), 3u);
}

// A step for every stride walked on the ground: climbing does not count, a jump of the level
// placing the animal is no walk, and a switched-off source stays quiet.
TEST_F(Behaviours, FootstepsFollowTheGroundCoveredNotJumpsOrClimbs) {
    auto step = std::make_shared<AudioClip>();
    step->name = "step";
    step->samples.assign(441, 0.f);
    GameObject& deer = world.create_object("Deer");
    auto& source = deer.add_component<AudioSource>();
    source.play_on_awake = false;
    auto& feet = deer.add_component<Footsteps>();
    feet.clips = {step};
    feet.Stride = 1.5f;
    // One step before any movement gives the component a starting position to measure from.
    run(frame);
    struct Case {
        const char* what;
        glm::vec3 per_frame;
        int frames;
        std::size_t steps;
    } cases[] = {{"30 cm a frame for 5 m: three strides", {0.3f, 0, 0.f}, 17, 3},
                 {"straight up a cliff", {0, 0.5f, 0}, 20, 0},
                 {"placed 60 m away in one frame", {0, 0, 60}, 1, 0},
                 {"diagonally, 0.5 m a frame for 3 m", {0.3f, 0, 0.4f}, 6, 2}};
    // The first row covers 17 * 0.3 = 5.1 m, three strides of 1.5 with 0.6 over. The last covers 6
    // * 0.5 = 3 m, which makes two strides whether or not that 0.6 is carried along. The middle
    // rows must add none: one has no horizontal part, the other is too far for a single frame.
    for (const Case& c : cases) {
        const std::size_t before = feet.steps();
        for (int i = 0; i < c.frames; ++i) {
            deer.transform().set_position(deer.transform().position() + c.per_frame);
            run(frame);
        }
        EXPECT_EQ(feet.steps() - before, c.steps) << c.what;
    }
    // Ties the counter to the sound: each counted step has played the clip exactly once.
    EXPECT_EQ(world.system<AudioSystem>().recorder()->count("step"), feet.steps());
    source.set_enabled(false);
    const std::size_t quiet = feet.steps();
    // 20 * 0.5 = 10 m would be six strides, yet none is counted while the source is disabled.
    for (int i = 0; i < 20; ++i) {
        deer.transform().set_position(deer.transform().position() + glm::vec3(0.5f, 0, 0));
        run(frame);
    }
    EXPECT_EQ(feet.steps(), quiet);
    EXPECT_FALSE(log.contains_part("Footsteps on Deer"));

    // Without a source or clips it says so, naming the object, and walks on in silence.
    GameObject& bare = world.create_object("Bare");
    auto& mute = bare.add_component<Footsteps>();
    run(frame);
    EXPECT_TRUE(log.contains("Footsteps on Bare has no AudioSource to play on"));
    EXPECT_TRUE(log.contains("Footsteps on Bare has no clips"));
    for (int i = 0; i < 10; ++i) {
        bare.transform().set_position(bare.transform().position() + glm::vec3(0.5f, 0, 0));
        run(frame);
    }
    EXPECT_EQ(mute.steps(), 0u);
}

TEST_F(Behaviours, RandomVoiceWithoutClipsSaysSo) {
    GameObject& deer = world.create_object("Deer");
    deer.set_active(false);
    deer.add_component<RandomVoice>();
    deer.set_active(true);
    // No frame is stepped here, so the message has to come from the enabling itself.
    EXPECT_TRUE(log.contains("RandomVoice on Deer has no clips in audioSources"));
}

TEST_F(Behaviours, DestroyMeRemovesItsObjectAtTheEndOfTheFrame) {
    // A Ref turns false once its object is gone, which a plain pointer could not show.
    // ItsDestroyTime only marks the object; it stays usable until the step ends.
    Ref<GameObject> o = &world.create_object("Puff");
    o->add_component<DestroyMe>().ItsDestroyTime();
    EXPECT_TRUE(o);
    world.step(frame);
    EXPECT_FALSE(o);
}

TEST_F(Behaviours, GetClosestObjectTakesTheNearestAndTheEarliestOfEqualOnes) {
    GameObject& parent = world.create_object("Parent");
    // The shifted parent makes A's two positions disagree: in world space it is nearest at 1, by
    // local position it is farthest at 99.
    parent.transform().set_position({100, 0, 0});
    GameObject& ref = world.create_object("Ref");
    GameObject& a = world.create_object("A", &parent.transform());
    a.transform().set_local_position({-99, 0, 0}); // world x 1, local x -99
    GameObject& b = world.create_object("B");
    b.transform().set_position({-3, 0, 0});
    GameObject& c = world.create_object("C");
    c.transform().set_position({3, 0, 0});
    struct Case {
        std::vector<GameObject*> list;
        bool local;
        GameObject* expected;
    };
    // B and C are both 3 away, so whichever comes first in the list wins. With local set, A's 99
    // loses and B is taken ahead of C.
    for (const Case& k : {Case{{&b}, false, &b}, Case{{&b, &c}, false, &b}, Case{{&c, &b}, false, &c},
                          Case{{&b, &a, &c}, false, &a}, Case{{&b, &a, &c}, true, &b}})
        EXPECT_EQ(Utility::GetClosestObject(ref, k.list, k.local), k.expected);
    // An empty list throws instead of giving null, so a caller has to check for candidates first.
    EXPECT_THROW(Utility::GetClosestObject(ref, {}, false), std::invalid_argument);
}

} // namespace
