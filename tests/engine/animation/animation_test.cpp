/*
 * Steps a small world in fixed ticks and reads the pose of one child object to see what the
 * Animation and Animator components did to it. Many of the clips hold that part at a constant x,
 * so the x read back tells which clip is in charge, and a value in between shows a blend. Clips
 * are built in code, assigned to the component and started by name, and world.step then moves them
 * on. The ClipData tests need no world: they give JSON to AnimationClip::from_json and check the
 * clip it makes or the exact text of its error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/animation.hpp"
#include "engine/engine.hpp"

using namespace engine;

namespace {

// Seconds in one step: 20 steps make a second, and the times the tests run for are whole numbers
// of steps.
constexpr double frame = 0.05;

// A clip that holds the part "Leg" at x = `x` (two equal keys), `length` seconds long.
std::shared_ptr<AnimationClip> hold(const std::string& name, float x, float length, WrapMode wrap) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->wrap_mode = wrap;
    // The track finds its part by name, so this has to match the child object the tests create.
    auto& t = clip->add_track("Leg", AnimatedProperty::position);
    t.add_key(0, glm::vec3(x, 0, 0));
    t.add_key(length, glm::vec3(x, 0, 0));
    return clip;
}

// Members are built in the order they are declared: the world first, then the objects it makes,
// then the component on one of them. Moving world below the others would break that. Google Test
// builds a new fixture for each test, so no clip or pose carries over.
struct Player : ::testing::Test {
    World world;
    GameObject& deer = world.create_object("Deer");
    GameObject& leg = world.create_object("Leg", &deer.transform());
    Animation& anim = deer.add_component<Animation>();

    float leg_x() const { return leg.transform().local_position().x; }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest step. The division can land just under a whole number,
        // and a bare cast would then lose a step; 3.2 seconds comes to 64 steps.
        for (int i = 0, n = int(seconds / frame + 0.5); i < n; ++i) world.step(frame);
    }
};

TEST_F(Player, CrossFadeBlendsThenLeavesOnlyTheNewClip) {
    anim.clips = {hold("Idle", 1, 1, WrapMode::loop), hold("Run", 3, 1, WrapMode::loop)};
    anim.play("Idle");
    run(0.2);
    EXPECT_FLOAT_EQ(leg_x(), 1.f);
    anim.cross_fade("Run", 0.5f);
    // 0.25 seconds into a fade of 0.5 both clips weigh one half, so x is 0.5 * 1 + 0.5 * 3 = 2.
    // The old clip still counts as playing until the fade is over, while current_clip already
    // names the new one.
    run(0.25);
    EXPECT_NEAR(leg_x(), 2.f, 1e-4f); // half way
    EXPECT_TRUE(anim.is_playing("Idle"));
    EXPECT_EQ(anim.current_clip(), "Run");
    // Five more steps bring the fade to its full 0.5 seconds. If asking again started it over, Run
    // would not have full weight yet and x would be below 3.
    for (int i = 0; i < 5; ++i) {
        anim.cross_fade("Run", 0.5f); // asked every frame, as walkers do: the fade keeps its pace
        world.step(frame);
    }
    EXPECT_FLOAT_EQ(leg_x(), 3.f);
    EXPECT_FALSE(anim.is_playing("Idle"));
    EXPECT_TRUE(anim.is_playing("Run"));
}

TEST_F(Player, QueuedClipsStartInOrderWhenTheCurrentOneEnds) {
    anim.clips = {hold("Jump", 1, 1, WrapMode::once), hold("Land", 2, 0.5f, WrapMode::once), hold("Idle", 3, 1, WrapMode::loop)};
    anim.play("Jump");
    anim.play_queued("Land");
    anim.play_queued("Idle");
    std::vector<std::string> seen;
    // 60 steps are 3 seconds. Jump and Land take 1.5 of them together, which leaves plenty of time
    // for Idle to show that it stays.
    for (int i = 0; i < 60; ++i) {
        world.step(frame);
        std::string now(anim.current_clip());
        // A name is stored only when it differs from the one before, so 60 readings shrink to the
        // order of changes. A gap with no current clip would add an empty name and fail the
        // comparison.
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Jump", "Land", "Idle"}));
    EXPECT_TRUE(anim.is_playing("Idle")); // a loop never ends
    EXPECT_FLOAT_EQ(leg_x(), 3.f);
}

TEST_F(Player, QueueingWhileNothingPlaysStartsAtOnceAndALoopKeepsTheQueueWaiting) {
    anim.clips = {hold("Run", 1, 1, WrapMode::loop), hold("Idle", 2, 1, WrapMode::loop)};
    // With nothing playing there is no end to wait for, so the clip is current before the world
    // has taken a step.
    anim.play_queued("Idle");
    EXPECT_EQ(anim.current_clip(), "Idle");
    anim.play("Run");
    anim.play_queued("Idle");
    // Three lengths of Run go by. A loop has no end at which the queue could move on, so Idle is
    // still waiting.
    run(3);
    EXPECT_EQ(anim.current_clip(), "Run");
}

TEST_F(Player, PlayOnceEndsStopsAndHoldsTheLastPose) {
    auto death = std::make_shared<AnimationClip>();
    death->name = "death";
    death->length = 1;
    death->wrap_mode = WrapMode::loop; // made once by the caller below
    auto& t = death->add_track("Leg", AnimatedProperty::rotation);
    t.add_key(0, glm::vec3(0, 0, 0));
    t.add_key(1, glm::vec3(0, 0, 90));
    anim.clips = {death};
    // Comes after clips is filled, and turns the looping clip into one that ends. Left as a loop,
    // it would still be playing at the checks below.
    anim.set_wrap_mode(WrapMode::once);
    anim.cross_fade("death", 0.3f);
    run(0.5);
    EXPECT_TRUE(anim.is_playing());
    // 1.05 seconds in all, one step past the clip's length of 1. The clip is over and no name is
    // current, yet the 90 degrees of its last key stay on the part.
    run(0.55);
    EXPECT_FALSE(anim.is_playing());
    EXPECT_EQ(anim.current_clip(), "");
    EXPECT_NEAR(leg.transform().local_euler_angles().z, 90.f, 0.01f);
    run(1);
    EXPECT_NEAR(leg.transform().local_euler_angles().z, 90.f, 0.01f);
}

TEST_F(Player, NothingMovesWhileTimeStandsStill) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Walk";
    clip->length = 1;
    clip->wrap_mode = WrapMode::loop;
    auto& t = clip->add_track("Leg", AnimatedProperty::position);
    t.add_key(0, glm::vec3(0));
    t.add_key(1, glm::vec3(1, 0, 0));
    anim.clips = {clip};
    anim.play("Walk");
    run(0.5);
    // Read before time is stopped, so the test needs no exact idea of where half a second of Walk
    // leaves the part.
    float x = leg_x();
    world.time().set_time_scale(0);
    run(0.5);
    EXPECT_FLOAT_EQ(leg_x(), x);
}

TEST_F(Player, UnknownClipNamesAreReported) {
    // Made before the calls it is to listen to, so that their lines end up in it.
    MemoryLogSink sink;
    anim.clips = {hold("Run", 1, 1, WrapMode::loop)};
    EXPECT_FALSE(anim.cross_fade("Gallop", 0.3f));
    EXPECT_TRUE(sink.contains("Animation on Deer: cross_fade(\"Gallop\"): there is no clip of that name"));
    auto stray = hold("Stray", 1, 1, WrapMode::once);
    // Points the clip's only track at a part Deer doesn't have. The clip itself is known by name,
    // so play finds it, and the complaint is about the track.
    stray->tracks[0].path = "Tail";
    anim.clips.push_back(stray);
    anim.play("Stray");
    world.step(frame);
    EXPECT_TRUE(sink.contains("Animation on Deer: clip 'Stray' animates 'Tail', which is not there"));
}

TEST_F(Player, EventsFireEachTimeTheirMomentPasses) {
    auto clip = hold("Walk", 0, 1, WrapMode::loop);
    clip->events = {{0.5f, "Step"}};
    anim.clips = {clip};
    int steps = 0;
    // The comparison counts as 1 or 0, so events of another name would add nothing.
    anim.on_event = [&](const AnimationEvent& e) { steps += e.function == "Step"; };
    anim.play("Walk");
    // The run stops at 3.2, short of the fourth pass at 3.5, and well clear of both so that
    // rounding in the steps can't change the count.
    run(3.2); // passes 0.5, 1.5 and 2.5
    EXPECT_EQ(steps, 3);
}

TEST(Animator, DisablingItFreezesThePartsWhereTheyAre) {
    World world;
    GameObject& rig = world.create_object("Rig");
    GameObject& arm = world.create_object("Leg", &rig.transform());
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Wave";
    clip->length = 1;
    clip->wrap_mode = WrapMode::loop;
    auto& t = clip->add_track("Leg", AnimatedProperty::position);
    t.add_key(0, glm::vec3(0));
    t.add_key(1, glm::vec3(1, 0, 0));
    auto& animator = rig.add_component<Animator>();
    animator.clips = {clip};
    animator.play("Wave");
    // Six steps are 0.3 seconds, which should put x near 0.3 on a track going from 0 to 1 in one
    // second.
    for (int i = 0; i < 6; ++i) world.step(frame);
    float x = arm.transform().local_position().x;
    EXPECT_GT(x, 0.2f);
    animator.set_enabled(false);
    for (int i = 0; i < 6; ++i) world.step(frame);
    EXPECT_FLOAT_EQ(arm.transform().local_position().x, x);
    animator.set_enabled(true);
    world.step(frame);
    // The clip goes on from where it froze. Had it started over, one step would leave the arm near
    // 0, well below x.
    EXPECT_GT(arm.transform().local_position().x, x);
}

// --- clips as data ------------------------------------------------------------------------------

TEST(ClipData, ReadsTracksKeysWrapModeAndEvents) {
    // Rotation keys come in two forms: three numbers are Euler angles, four are a quaternion, as
    // in the third key. No length is given, so it has to be worked out from the keys.
    auto clip = AnimationClip::from_json(nlohmann::json::parse(R"({
        "name": "Run", "wrap_mode": "loop",
        "tracks": [
            {"path": "Legs/FrontLeft", "property": "rotation",
             "keys": [{"time": 0, "value": [30, 0, 0]}, {"time": 0.4, "value": [-30, 0, 0]}, {"time": 0.8, "value": [0, 0, 0, 1]}]},
            {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0.1, 0]}]}
        ],
        "events": [{"time": 0.8, "function": "Footstep"}]
    })"));
    EXPECT_EQ(clip.name, "Run");
    EXPECT_EQ(clip.wrap_mode, WrapMode::loop);
    EXPECT_FLOAT_EQ(clip.length, 0.8f); // from the last key
    // ASSERT rather than EXPECT, because the lines after it index into the vector and must not run
    // if it is too short.
    ASSERT_EQ(clip.tracks.size(), 2u);
    EXPECT_EQ(clip.tracks[0].path, "Legs/FrontLeft");
    EXPECT_NEAR(euler_from_quat(clip.tracks[0].sample_rotation(0.2f)).x, 0.f, 1e-3f); // half way from 30 to -30
    // This track has a single key, at time 0. Sampling at 5, far past it, still gives that key's
    // value.
    EXPECT_FLOAT_EQ(clip.tracks[1].sample_vector(5).y, 0.1f);
    ASSERT_EQ(clip.events.size(), 1u);
    EXPECT_EQ(clip.events[0].function, "Footstep");
}

TEST(ClipData, BadDataNamesTheClipTheSourceAndTheKey) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each entry breaks one rule and holds the whole message: the clip's name, the source in
    // brackets, the path to the value, then what was expected. Indexes count from 0, so
    // keys[1].time is the second key's time.
    const Case cases[] = {
        {R"({"name": "Run", "wrap_mode": "forever"})",
         "animation clip 'Run' (deer.json): wrap_mode: expected \"once\", \"loop\", \"ping_pong\" or \"clamp_forever\", not \"forever\""},
        {R"({"name": "Run", "tracks": [{"property": "rotation", "keys": []}]})",
         "animation clip 'Run' (deer.json): tracks[0].path: expected text"},
        {R"({"name": "Run", "tracks": [{"path": "Leg", "property": "colour", "keys": []}]})",
         "animation clip 'Run' (deer.json): tracks[0].property: expected \"position\", \"rotation\" or \"scale\", not \"colour\""},
        {R"({"name": "Run", "tracks": [{"path": "Leg", "property": "scale", "keys": [{"time": 0, "value": [1, 1]}]}]})",
         "animation clip 'Run' (deer.json): tracks[0].keys[0].value: expected 3 numbers"},
        {R"({"name": "Run", "tracks": [{"path": "Leg", "property": "position", "keys": [{"time": 1, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 0]}]}]})",
         "animation clip 'Run' (deer.json): tracks[0].keys[1].time: earlier than the key before it"},
        {R"({"name": "Run", "tracks": [{"path": "Leg", "property": "position", "keys": [{"time": 0, "value": [0, "up", 0]}]}]})",
         "animation clip 'Run' (deer.json): tracks[0].keys[0].value[1]: expected a number, not \"up\""},
        {R"({"name": "Run", "events": [{"time": 1}]})", "animation clip 'Run' (deer.json): events[0].function: expected a handler name"},
    };
    for (const Case& c : cases) {
        // Adds the JSON to failures reported in this turn of the loop, which tells the entries
        // apart.
        SCOPED_TRACE(c.json);
        try {
            // The JSON is already parsed when it goes in; "deer.json" is just the source's name
            // for the messages, and no such file is needed.
            AnimationClip::from_json(nlohmann::json::parse(c.json), "deer.json");
            ADD_FAILURE() << "no error";
        } catch (const AnimationDataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

} // namespace
