/*
 * Checks the actor component, which animates the scale, rotation, position or colour of a canvas
 * element as its record of settings says. The fixture builds an element with an image, a canvas
 * group and an actor, and counts the start and stop events. A table sends many combinations of
 * kind, flags and direction through the same steps, and single tests cover automatic play,
 * spinning, disabling, reversing and the removal of the actor while its tween runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/rect_transform.hpp"
#include "engine/engine.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "game/widgets/actor.hpp"

using namespace engine;
using namespace game;

namespace {

constexpr double frame = 1.0 / 60.0;

struct Actors : ::testing::Test {
    MemoryLogSink log;
    World world;
    GameObject* object = nullptr;
    Actor* actor = nullptr;
    Image* image = nullptr;
    CanvasGroup* group = nullptr;
    // make does not reset these counts, so a test that builds several elements and compares exact
    // numbers has to clear them itself.
    int starts = 0, stops = 0;

    // An actor on a canvas element with an image and a canvas group; created inactive when
    // asked, so a test can fill the record first, as scene data does.
    void make(ActingType type, const std::function<void(ActorData&)>& setup, bool active = true) {
        World::ConstructionScope scope(world);
        object = &world.create_object("Element", nullptr, true);
        image = &object->add_component<Image>();
        group = &object->add_component<CanvasGroup>();
        actor = &object->add_component<Actor>();
        actor->Type = type;
        ActorData& d = actor->ActorData;
        d.IsActive = true;
        d.Time = 0.5f;
        d.TweenCount = 1;
        d.TweenType = tween::TweenEase::linear;
        // Runs after the defaults above, so a test can override any of them, as the one with the
        // inactive record does.
        setup(d);
        actor->OnStart.add_listener([this] { ++starts; });
        actor->OnStop.add_listener([this] { ++stops; });
        object->set_active(active);
    }
    void run(double seconds) {
        for (int i = 0; i < int(seconds / frame + 0.5); ++i) world.step(frame);
    }
    glm::vec3 scale() const { return object->transform().local_scale(); }
    glm::vec3 position() const { return object->transform().position(); }
};

// Angle in degrees between two rotations.
float angle_between(const glm::quat& a, const glm::quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, hence
    // the factor 2: a quarter turn gives 0.707, which is 45 degrees, doubled to 90. The absolute
    // value is needed because q and -q are the same rotation, and the upper limit keeps a rounding
    // error above 1 from turning acos into NaN.
    return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

// The values are single bits, so they can be joined: reverse | once is 9. start_over selects only
// the loop type and does not set IsLoop; without it the type is ping-pong.
enum Flags { none = 0, once = 1, loop = 2, start_over = 4, reverse = 8 };

struct Case {
    const char* name;
    ActingType type;
    int flags;
    // What shows of the property after 3 seconds (every finite acting is over by then).
    std::function<float(Actors&)> probe;
    // A negative value skips the check, for actings that are still moving after 3 s, so a real
    // expected value must not be negative.
    float end_value;
    int starts;        // OnStart calls after 3 s; -1: more than one (a restarting acting)
    int stops;         // OnStop calls after 3 s
    bool acting_mid;   // IsActing a quarter of a second in
    bool acting_end;   // IsActing after 3 s
};

float scale_x(Actors& t) { return t.scale().x; }
float euler_z(Actors& t) { return glm::degrees(glm::eulerAngles(t.object->transform().rotation()).z); }
float pos_x(Actors& t) { return t.position().x; }
float blue(Actors& t) { return t.image->color().b; }
float alpha(Actors& t) { return t.group->alpha(); }

// Scale 1 -> 2, rotation 0 -> 90 about z, position x 320 -> 960 on a 1280-wide screen,
// colour red -> blue, alpha 0 -> 1. A pass lasts 0.5 s, TweenCount 1.
const std::vector<Case> family = {
    // forward
    {"scale once", ActingType::Scale, once, scale_x, 2, 1, 1, false, false},
    {"scale ping-pong", ActingType::Scale, none, scale_x, 1, 1, 1, true, false},
    {"scale endless ping-pong", ActingType::Scale, loop, scale_x, -1, 1, 0, true, true},
    {"scale once wins over loop", ActingType::Scale, once | loop, scale_x, 2, 1, 1, false, false},
    {"rotation without once or loop: nothing", ActingType::Rotation, none, euler_z, 45, 1, 0, false, false},
    {"rotation once clamps towards To", ActingType::Rotation, once, euler_z, 90, 1, 1, false, false},
    {"rotation endless ping-pong", ActingType::Rotation, loop, euler_z, -1, 1, 0, true, true},
    {"rotation loop wins over once", ActingType::Rotation, once | loop, euler_z, -1, 1, 0, true, true},
    {"position once", ActingType::Position, once, pos_x, 960, 1, 1, false, false},
    {"position ping-pong", ActingType::Position, none, pos_x, 320, 1, 1, true, false},
    {"position once wins over loop", ActingType::Position, once | loop, pos_x, 960, 1, 1, false, false},
    {"position start over restarts", ActingType::Position, start_over, pos_x, -1, -1, 0, false, false},
    {"colour once on the image", ActingType::Color, once, blue, 1, 1, 1, false, false},
    {"colour alpha only fades the group", ActingType::Color, once, alpha, 1, 1, 1, false, false},
    {"colour without once or loop: nothing", ActingType::Color, none, alpha, 0.5f, 1, 0, false, false},
    {"colour endless", ActingType::Color, loop, blue, -1, 1, 0, false, false},
    // reverse
    {"reverse scale once", ActingType::Scale, reverse | once, scale_x, 1, 0, 1, false, false},
    {"reverse scale ping-pong", ActingType::Scale, reverse, scale_x, 2, 0, 0, true, false},
    {"reverse rotation once", ActingType::Rotation, reverse | once, euler_z, 0, 0, 1, false, false},
    {"reverse rotation looping: nothing", ActingType::Rotation, reverse | once | loop, euler_z, 45, 0, 0, false, false},
    {"reverse position once before any forward: origin", ActingType::Position, reverse | once, pos_x, 0, 0, 0, false,
     false},
    {"reverse position ping-pong heads for To", ActingType::Position, reverse, pos_x, 100, 0, 0, true, false},
    {"reverse colour once on the image", ActingType::Color, reverse | once, blue, 0, 0, 0, false, false},
    {"reverse alpha once from the current value", ActingType::Color, reverse | once, alpha, 0, 0, 0, false, false},
    {"reverse colour looping: nothing", ActingType::Color, reverse | loop, alpha, 0.5f, 0, 0, false, false},
};

// Each row gets a new element whose rotation, position and alpha start away from the From and To
// values. If a row expects nothing to happen, its probe must therefore still read the starting
// value, such as 45 degrees or an alpha of 0.5.
TEST_F(Actors, FamilyTables) {
    for (const Case& c : family) {
        SCOPED_TRACE(c.name);
        starts = stops = 0;
        // The word alpha in a case name decides the colours used below, so renaming a case can
        // change what it tests. With it the colours differ only in alpha and the group should
        // fade; without it the image goes from red to blue.
        const bool alpha_case = std::string(c.name).find("alpha") != std::string::npos;
        make(c.type, [&](ActorData& d) {
            d.IsOnce = c.flags & once;
            d.IsLoop = c.flags & loop;
            d.LoopType = c.flags & start_over ? LoopType::StartOver : LoopType::PingPong;
            switch (c.type) {
            case ActingType::Scale: d.From = {1, 1, 1, 0}; d.To = {2, 2, 2, 0}; break;
            case ActingType::Rotation: d.From = {0, 0, 0, 0}; d.To = {0, 0, 90, 0}; break;
            // Positions in the record are fractions of the screen: on a 1280 by 720 screen, 0.25
            // and 0.75 give x 320 and 960, and 0.5 gives y 360.
            case ActingType::Position: d.From = {0.25f, 0.5f, 0, 0}; d.To = {0.75f, 0.5f, 0, 0}; break;
            case ActingType::Color:
                if (alpha_case) d.From = {1, 1, 1, 0}, d.To = {1, 1, 1, 1};
                else d.From = {1, 0, 0, 1}, d.To = {0, 0, 1, 1};
                break;
            }
        });
        // Set after make has returned, so these values are in place before the acting is asked for
        // and are not overwritten by the set-up.
        object->transform().set_euler_angles({0, 0, 45});
        object->transform().set_position({100, 360, 0});
        group->set_alpha(0.5f);
        const Color white = image->color();
        if (c.flags & reverse)
            actor->PerformReverseActing();
        else
            actor->PerformActing();
        run(0.25);
        // This is halfway through the first pass. IsActing does not mean that a tween is running:
        // the table expects false here for single passes that are still moving, and true for the
        // ping-pong scale, rotation and position actings.
        EXPECT_EQ(actor->ActorData.IsActing, c.acting_mid) << "a quarter second in";
        run(2.75);
        if (c.end_value >= 0) {
            EXPECT_NEAR(c.probe(*this), c.end_value, 1e-3f);
        }
        // An acting that starts over raises OnStart again on each 0.5 s pass, about six times in 3
        // s; asking for more than three leaves room for frame rounding.
        if (c.starts >= 0)
            EXPECT_EQ(starts, c.starts);
        else
            EXPECT_GT(starts, 3) << "each pass starts the acting again";
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(actor->ActorData.IsActing, c.acting_end);
        if (alpha_case) {
            EXPECT_EQ(image->color(), white) << "the image is left alone";
        }
        world.destroy(*object);
        world.step(frame);
    }
}

TEST_F(Actors, EndlessActingsKeepGoing) {
    // The endless cases of the table: still moving after three seconds.
    make(ActingType::Scale, [](ActorData& d) { d.IsLoop = true; d.From = {1, 1, 1, 0}; d.To = {2, 2, 2, 0}; });
    actor->PerformActing();
    // Samples 0.3 s apart fall on changing points of the 0.5 s passes, so values near both ends of
    // the range from 1 to 2 turn up, and their spread must exceed half of that range.
    std::vector<float> seen;
    for (int i = 0; i < 12; ++i) {
        run(0.3);
        seen.push_back(scale().x);
    }
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()) - *std::min_element(seen.begin(), seen.end()), 0.5f);
}

// The first enabling leaves the start to the first run, which plays once and clears the pending
// flag. From then on enabling plays by itself, so the second start is counted before any frame has
// been stepped.
TEST_F(Actors, AutoPlayWaitsForTheFirstRunThenPlaysOnEveryLaterEnabling) {
    make(ActingType::Scale, [](ActorData& d) {
        d.IsAutoPlay = true;
        d.IsOnce = true;
        d.From = {0.5f, 0.5f, 0.5f, 0};
        d.To = {1, 1, 1, 0};
    });
    EXPECT_EQ(starts, 0) << "the first enabling does not play";
    EXPECT_TRUE(actor->on_first_run_pending());
    run(1);
    EXPECT_EQ(starts, 1) << "the first run does, once";
    EXPECT_FALSE(actor->on_first_run_pending());
    EXPECT_NEAR(scale().x, 1, 1e-4f);
    object->set_active(false);
    object->set_active(true);
    EXPECT_EQ(starts, 2);
    world.step(frame);
    // One frame of the 0.5 s pass raises the scale from 0.5 to about 0.517, whereas an acting that
    // went on from the old end would be at 1.
    EXPECT_LT(scale().x, 0.6f) << "starting from From again";
    run(1);
    EXPECT_EQ(stops, 2);
}

TEST_F(Actors, InactiveRecordIgnoresEverythingAndAnUnknownKindOnlyClearsTheFirstRun) {
    make(ActingType::Scale, [](ActorData& d) {
        d.IsActive = false;
        d.IsAutoPlay = true;
        d.IsOnce = true;
        d.To = {2, 2, 2, 0};
    });
    run(1);
    actor->PerformActing();
    actor->PerformReverseActing();
    object->set_active(false);
    object->set_active(true);
    run(1);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(actor->on_first_run_pending());
    EXPECT_FLOAT_EQ(scale().x, 1);

    // Once the record is active the call gets past that check but finds no kind to match 7. The
    // only trace it leaves is the cleared first-run flag: no event is raised and the scale stays
    // as it was.
    actor->ActorData.IsActive = true;
    actor->Type = static_cast<ActingType>(7);
    actor->PerformActing();
    run(1);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(actor->on_first_run_pending());
    EXPECT_FLOAT_EQ(scale().x, 1);
}

// For a looping rotation that starts over, the z of From is the number of turns in each pass as
// well as a small starting angle in degrees. With 1 s passes, half a second turns the element by
// -180 degrees for one turn and by -90 for half a turn.
TEST_F(Actors, SpinTurnsFromZWholeTurnsPerPass) {
    for (float turns : {1.0f, 0.5f}) {
        SCOPED_TRACE(turns);
        make(ActingType::Rotation, [&](ActorData& d) {
            d.IsLoop = true;
            d.LoopType = LoopType::StartOver;
            d.Time = 1;
            d.From = {0, 0, turns, 0};
        });
        actor->PerformActing();
        run(0.5);
        EXPECT_TRUE(actor->ActorData.IsActing);
        // Half a pass: half of -360 x turns, on top of the start rotation (From as angles).
        const glm::quat expected = quat_from_euler({0, 0, turns}) * quat_from_euler({0, 0, -180.f * turns});
        // At one turn a second a single frame is 6 degrees, so this limit also catches a spin that
        // is one frame early or late.
        EXPECT_LT(angle_between(object->transform().rotation(), expected), 0.5f);
        run(3);
        EXPECT_TRUE(actor->ActorData.IsActing) << "a spin never ends by itself";
        EXPECT_EQ(stops, 0);
        world.destroy(*object);
        world.step(frame);
    }
}

// Only a completion clears IsActing, and disabling stops the tweens without completing them. After
// a disable the flag can therefore be true although nothing moves.
TEST_F(Actors, DisablingStopsEveryTweenAndLeavesIsActingSet) {
    make(ActingType::Position, [](ActorData& d) {
        d.IsLoop = true;
        d.From = {0, 0.5f, 0, 0};
        d.To = {1, 0.5f, 0, 0};
    });
    actor->PerformActing();
    run(0.2);
    ASSERT_TRUE(actor->ActorData.IsActing);
    object->set_active(false);
    const float x = position().x;
    run(1);
    EXPECT_FLOAT_EQ(position().x, x) << "nothing moves any more";
    EXPECT_TRUE(actor->ActorData.IsActing) << "no completion ran";
    EXPECT_EQ(stops, 0);
}

// A forward position acting remembers where it started, here 0.5 x 1280 and 0.25 x 720 with z
// taken over unscaled, and the reverse goes back there. Before any forward acting that point is
// zero, which is why the table expects such a reverse to end at the origin.
TEST_F(Actors, ReversePositionOnceReturnsToWhereTheLastForwardStarted) {
    make(ActingType::Position, [](ActorData& d) {
        d.IsOnce = true;
        d.From = {0.5f, 0.25f, 3, 0};
        d.To = {1, 1, 3, 0};
    });
    actor->PerformActing();
    run(1);
    EXPECT_NEAR(glm::distance(position(), glm::vec3(1280, 720, 3)), 0, 1e-3f);
    EXPECT_EQ(actor->last_position_start(), glm::vec3(640, 180, 3));
    actor->PerformReverseActing();
    run(1);
    EXPECT_NEAR(glm::distance(position(), glm::vec3(640, 180, 3)), 0, 1e-3f);
    EXPECT_EQ(stops, 1) << "the reverse once reports nothing";
}

// The direct call takes world positions and its own time, delay and easing, so it works although
// the record is inactive and its time is 0. It also leaves the remembered start position alone,
// which stays at zero.
TEST_F(Actors, PositionTweenWorksOnACodeMadeActorWithAnEmptyRecord) {
    GameObject* made = nullptr;
    Actor* added = nullptr;
    {
        World::ConstructionScope scope(world);
        made = &world.create_object("Coin", nullptr, true);
        added = &made->add_component<Actor>();
    }
    GameObject& coin = *made;
    Actor& a = *added;
    EXPECT_FALSE(a.ActorData.IsActive);
    EXPECT_EQ(a.ActorData.Time, 0.f);
    EXPECT_EQ(a.ActorData.TweenType, tween::TweenEase::notUsed);
    int done = 0;
    a.OnStop.add_listener([&] { ++done; });
    a.DoPositionTween({10, 20, 0}, {110, 20, 0}, 0.5f, 0.25f, tween::TweenEase::linear);
    EXPECT_EQ(coin.transform().position(), glm::vec3(10, 20, 0)) << "placed at once";
    // After 0.5 s the 0.25 s delay has passed and half of the 0.5 s pass is done, which puts x
    // midway between 10 and 110.
    run(0.5);
    EXPECT_NEAR(coin.transform().position().x, 60, 2) << "half way after the delay and half a pass";
    run(0.5);
    EXPECT_NEAR(coin.transform().position().x, 110, 1e-3f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(a.ActorData.IsActing);
    EXPECT_EQ(a.last_position_start(), glm::vec3(0));
}

TEST_F(Actors, CallbacksOutliveNothing) {
    // The tween belongs to the transform; the actor going first must not leave its callbacks
    // pointing at freed memory.
    make(ActingType::Scale, [](ActorData& d) { d.IsOnce = true; d.To = {2, 2, 2, 0}; });
    actor->PerformActing();
    world.step(frame);
    world.destroy(*actor);
    // One second outlasts the 0.5 s pass, so the moment at which OnStop would have been raised
    // falls inside this run.
    run(1);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(object->get_component<Actor>(), nullptr);
}

} // namespace
