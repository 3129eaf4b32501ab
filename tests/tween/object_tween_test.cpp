/*
 * Object tweens are started on real objects in a small world, the world is stepped by hand, and
 * the driven property is compared with the value worked out for that moment. The steps are 1/4 or
 * 1/64 of a second, both exact in binary, so a given number of steps lands exactly on a half-way
 * point or an end. The checks also cover what surrounds a value: delays, repeats, completions,
 * tweens that compete for one property, cancelling and destruction. Because tweens act in the
 * order they were started, the order of the calls in a test is often part of what it checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/engine.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "tween/tween.hpp"

using tween::TweenHandle;

namespace {

// A 3D object under an offset parent, and a canvas element with an image and a canvas group.
struct Scene {
    // Stays the first member: the references below are initialised from it in declaration order,
    // and it is destroyed after them.
    engine::World world;
    engine::GameObject& parent = world.create_object("Parent");
    engine::GameObject& body = world.create_object("Body", &parent.transform());
    engine::GameObject& button = world.create_object("Button", nullptr, true);
    engine::Image& image = button.add_component<engine::Image>();
    engine::CanvasGroup& group = button.add_component<engine::CanvasGroup>();

    // The offset makes world and local positions differ by 1 in x, so a tween that mixed the two
    // up would show.
    Scene() { parent.transform().set_position({1, 0, 0}); }
    // With the default step a one-second tween takes four frames: two reach half-way and four the
    // end.
    void frames(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

// q and -q are the same rotation, so the sign of the dot product is dropped. For unit quaternions
// 1 - |dot| is about the square of the angle over 8, so 1e-5 lets through roughly half a degree
// and 1e-6 about 0.16 of one. A quaternion whose length has drifted can fail too.
bool same_rotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-5f) {
    return std::abs(std::abs(glm::dot(a, b)) - 1) < tolerance;
}

glm::quat degrees_about(float degrees, const glm::vec3& axis) { return glm::angleAxis(glm::radians(degrees), axis); }

// Takes off one turn at most, so 359 becomes -1; it expects angles no larger than a single turn.
float signed_degrees(float d) { return d > 180 ? d - 360 : d; }

// A row of the table: start only creates the tween, and the loop adds the linear ease and the
// completion count, so check can be written for plain linear progress.
struct KindCase {
    const char* name;
    std::function<TweenHandle(Scene&)> start;
    std::function<void(Scene&, float /*progress*/)> check;
};

TEST(ObjectTweens, EachKindDrivesItsPropertyToItsTarget) {
    const KindCase cases[] = {
        {"move: world position",
         [](Scene& s) { return tween::move(s.body, {11, 0, 0}, 1.0); },
         [](Scene& s, float p) {
             // The body starts at its parent's x of 1, so half-way is 6 in the world and 5
             // locally.
             EXPECT_NEAR(s.body.transform().position().x, 1 + 10 * p, 1e-5f);
             EXPECT_NEAR(s.body.transform().local_position().x, 10 * p, 1e-5f);
         }},
        {"scale: local scale of a rectangle",
         [](Scene& s) { return tween::scale(s.button, {1.4f, 1.4f, 1.4f}, 1.0); },
         [](Scene& s, float p) { EXPECT_NEAR(s.button.transform().local_scale().y, 1 + 0.4f * p, 1e-6f); }},
        {"rotate: to Euler angles",
         [](Scene& s) { return tween::rotate(s.body, {0, 90, 0}, 1.0); },
         [](Scene& s, float p) {
             EXPECT_TRUE(same_rotation(s.body.transform().rotation(), engine::quat_from_euler({0, 90 * p, 0})));
         }},
        {"rotate_around: a local axis by degrees",
         [](Scene& s) {
             // The turn starts from a yaw of 90 degrees, so a local x axis and the parent's x axis
             // point different ways and the two readings give different results.
             s.body.transform().set_local_euler_angles({0, 90, 0});
             return tween::rotate_around(s.body, {1, 0, 0}, 90, 1.0);
         },
         [](Scene& s, float p) {
             // Multiplying the turn on the right applies it about the body's own axis; on the left
             // it would be about the parent's.
             glm::quat expected = engine::quat_from_euler({0, 90, 0}) * degrees_about(90 * p, {1, 0, 0});
             EXPECT_TRUE(same_rotation(s.body.transform().local_rotation(), expected));
         }},
        {"color: an image's colour",
         [](Scene& s) { return tween::color(s.image, engine::Color(1, 0, 0, 1), 1.0); },
         [](Scene& s, float p) {
             // The image goes from white to red, so green falls from 1 through 0.5 to 0 while red,
             // equal at both ends, must stay exactly 1.
             EXPECT_NEAR(s.image.color().g, 1 - p, 1e-6f);
             EXPECT_EQ(s.image.color().r, 1.f);
         }},
        {"alpha: a canvas group's alpha",
         [](Scene& s) { return tween::alpha(s.group, 0, 1.0); },
         [](Scene& s, float p) { EXPECT_NEAR(s.group.alpha(), 1 - p, 1e-6f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each row, so no tween or changed property carries over to the next.
        Scene s;
        int completions = 0;
        TweenHandle h = c.start(s).set_ease(tween::TweenEase::linear).set_on_complete([&] { ++completions; });
        s.frames(2);
        c.check(s, 0.5f);
        s.frames(2);
        c.check(s, 1);
        EXPECT_EQ(completions, 1);
        // Once the last pass has completed, the handle must report that nothing is running.
        EXPECT_FALSE(h.active());
    }
}

TEST(ObjectTweens, RotatingToEulerAnglesTurnsTheShortWay) {
    Scene s;
    s.body.transform().set_euler_angles({0, 350, 0});
    tween::rotate(s.body, {0, 10, 0}, 1.0).set_ease(tween::Curve::linear);
    s.frames(2);
    // From 350 to 10 the short way is 20 degrees through 0, so half-way is no rotation at all;
    // blending the plain numbers would give 180.
    EXPECT_TRUE(same_rotation(s.body.transform().rotation(), glm::quat(1, 0, 0, 0)));
}

TEST(ObjectTweens, ARotationShakeStaysWithinItsStrengthDiesDownAndEndsOnTheStart) {
    Scene s;
    engine::Transform& t = s.body.transform();
    t.set_local_euler_angles({10, 20, 0});
    const glm::quat start = t.local_rotation();
    TweenHandle h = tween::shake_rotation(s.body, {3, 5, 0}, 0.5);
    // 32 steps of 1/64 add up to exactly the half second, so the loop stops one frame short and
    // the step after it is the last.
    const double dt = 1.0 / 64; // 32 frames
    float largest_y = 0;
    for (int frame = 1; frame < 32; ++frame) {
        s.world.step(dt);
        // Undoing the start rotation first leaves only the shake's own offset, as angles in the
        // start's frame.
        glm::vec3 off = engine::euler_from_quat(glm::inverse(start) * t.local_rotation());
        const float left = 1 - frame / 32.f; // what is left of the strength
        // The bound shrinks linearly: at frame 16 half is left, so x may be off by 1.5 degrees and
        // y by 2.5. The z strength is 0, so z must not move at all.
        EXPECT_LE(std::abs(signed_degrees(off.x)), 3 * left + 1e-3f) << "frame " << frame;
        EXPECT_LE(std::abs(signed_degrees(off.y)), 5 * left + 1e-3f) << "frame " << frame;
        EXPECT_LT(std::abs(signed_degrees(off.z)), 1e-3f) << "frame " << frame;
        largest_y = std::max(largest_y, std::abs(signed_degrees(off.y)));
    }
    EXPECT_GT(largest_y, 1.f); // it did shake
    EXPECT_TRUE(h.active());
    s.world.step(dt);
    EXPECT_FALSE(h.active());
    const glm::quat end = t.local_rotation();
    // Compared number by number, which is stricter than same_rotation: a flipped sign would fail
    // here.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(end[i], start[i], 1e-6f);
}

TEST(ObjectTweens, RepeatingATurnSpinsOnWhileClampingRestartsIt) {
    // Two scenes with the same turn, differing only in set_repeat and set_clamp; -1 makes either
    // endless.
    Scene spin, clamp;
    tween::rotate_around(spin.body, {0, 0, 1}, 90, 1.0).set_ease(tween::Curve::linear).set_repeat(-1);
    tween::rotate_around(clamp.body, {0, 0, 1}, 90, 1.0).set_ease(tween::Curve::linear).set_clamp(-1);
    spin.frames(10); // two and a half passes
    clamp.frames(10);
    // Each repeat carries on from where the last pass ended: 2.5 passes of 90 degrees make 225.
    // The clamped one goes back to the start each pass, so only the half pass of 45 shows.
    EXPECT_TRUE(same_rotation(spin.body.transform().local_rotation(), degrees_about(225, {0, 0, 1})));
    EXPECT_TRUE(same_rotation(clamp.body.transform().local_rotation(), degrees_about(45, {0, 0, 1})));
}

TEST(ObjectTweens, APingPongEndsExactlyWhereItStarted) {
    Scene s;
    s.button.transform().set_local_scale({0.5f, 0.5f, 0.5f});
    bool done = false;
    tween::scale(s.button, {1.3f, 1.3f, 1.3f}, 1.0).set_ping_pong(2).set_on_complete([&] { done = true; });
    // Two ping-pongs are four one-second passes, 16 frames, so after 15 the tween must still be
    // running.
    s.frames(15);
    EXPECT_FALSE(done);
    s.frames(1);
    EXPECT_TRUE(done);
    // Exact equality on purpose: the end must be the stored start value, not one reached by
    // arithmetic close to it.
    EXPECT_EQ(s.button.transform().local_scale(), glm::vec3(0.5f));
}

TEST(ObjectTweens, AStartActionAfterTheDelayCanPlaceWhatTheTweenStartsFrom) {
    Scene s;
    engine::Transform& rect = s.button.transform();
    tween::scale(rect, {2, 2, 2}, 1.0)
        .set_delay(0.5)
        .set_ease(tween::TweenEase::linear)
        .set_on_start([&rect] { rect.set_local_scale({0.5f, 0.5f, 0.5f}); });
    s.frames(1);
    EXPECT_EQ(rect.local_scale(), glm::vec3(1));
    s.frames(1);
    // The delay of 0.5 runs out on this second frame: the action has placed the scale and the
    // tween has not yet moved it.
    EXPECT_EQ(rect.local_scale(), glm::vec3(0.5f));
    s.frames(2);
    // Half-way from 0.5 to 2. Had the tween read its start before the action ran, it would be
    // going from 1 and show 1.5 here.
    EXPECT_FLOAT_EQ(rect.local_scale().x, 1.25f);
    s.frames(2);
    EXPECT_EQ(rect.local_scale(), glm::vec3(2));
}

// The level-selection case: a button scaled to 1.2, then to 1.4 while the first still runs.
TEST(ObjectTweens, ALaterTweenOfTheSamePropertyWinsEveryFrame) {
    struct Case {
        const char* name;
        int frames_between;
        float later_from; // what the earlier tween has written in the later one's first frame
    };
    // The first tween adds 0.05 a frame. Started together, it has written 1.05 when the later one
    // reads its start; with two frames between, it stands at 1.1 and writes 1.15 first.
    for (const Case c : {Case{"both in one frame", 0, 1.05f}, Case{"the second half-way", 2, 1.15f}}) {
        SCOPED_TRACE(c.name);
        Scene s;
        engine::Transform& rect = s.button.transform();
        tween::scale(rect, glm::vec3(1.2f), 1.0).set_ease(tween::Curve::linear);
        s.frames(c.frames_between);
        tween::scale(rect, glm::vec3(1.4f), 1.0).set_ease(tween::Curve::linear);
        for (int k = 1; k <= 4; ++k) {
            s.frames(1);
            // In the first case frame 1 gives 1.05 + 0.35 / 4 = 1.1375. The earlier tween still
            // writes in that frame, but the later one writes after it.
            EXPECT_NEAR(rect.local_scale().x, c.later_from + (1.4f - c.later_from) * k / 4, 1e-6f) << "frame " << k;
        }
        // Runs on past the end of both tweens, to show that nothing pulls the scale back to 1.2.
        s.frames(4);
        EXPECT_EQ(rect.local_scale(), glm::vec3(1.4f));
    }
}

// Rotations are written a few at a time; whatever comes after one in the same frame must
// still see it: a child's move and rotation go through the parent's turn, a step callback
// reads it, a later rotation of the same transform wins, and rotations past a batch's worth
// each land where their own tween puts them.
TEST(ObjectTweens, WhatFollowsARotationInTheSameFrameSeesIt) {
    Scene s;
    engine::Transform& parent = s.parent.transform();
    engine::Transform& body = s.body.transform();
    // All zeros is no rotation, so the comparison below fails if the callback never runs.
    glm::quat parent_seen{0, 0, 0, 0};
    std::vector<engine::GameObject*> spinners;
    for (int i = 0; i < 40; ++i) spinners.push_back(&s.world.create_object("Spinner"));
    for (int i = 0; i < 40; ++i) {
        // Placed among the spinners so that rotations come both before and after the parent's turn
        // and the tweens that depend on it.
        if (i == 20) {
            tween::rotate_around(parent, {0, 1, 0}, 90, 1.0).set_ease(tween::Curve::linear);
            tween::value(s.parent, 0.f, 1.f, 1.0, [&](float) { parent_seen = parent.rotation(); });
            tween::move(body, {1, 0, 5}, 1.0).set_ease(tween::Curve::linear); // from (1, 0, 0)
        }
        // Each spinner has its own target, so a result landing on the wrong one is noticed:
        // half-way, neighbours are 2 degrees apart in y. The largest angle, 156, is under 180, so
        // the short way is the plain one.
        tween::rotate(*spinners[std::size_t(i)], {0, float(4 * i), float(i)}, 1.0).set_ease(tween::Curve::linear);
    }
    // It starts from the parent's first turn of 22.5 degrees, written before it in that frame.
    tween::rotate(body, {0, 0, 60}, 1.0).set_ease(tween::Curve::linear);
    tween::rotate(*spinners[0], {30, 0, 0}, 1.0).set_ease(tween::Curve::linear); // overrides the first
    s.frames(2);
    const glm::quat parent_now = degrees_about(45, {0, 1, 0});
    EXPECT_TRUE(same_rotation(parent.rotation(), parent_now));
    EXPECT_TRUE(same_rotation(parent_seen, parent_now));
    const glm::vec3 at = body.position();
    // The target is a world position, so the body must stay on x = 1 although its parent has
    // turned 45 degrees. A move worked out from an out-of-date parent rotation would miss it.
    EXPECT_NEAR(at.x, 1, 1e-5f);
    EXPECT_NEAR(at.z, 2.5f, 1e-5f);
    // World yaw goes from the 22.5 it started with to 0, so 11.25 half-way, and z from 0 to 60, so
    // 30. Had the start missed the parent's turn, the yaw would be 0.
    EXPECT_TRUE(same_rotation(body.rotation(), engine::quat_from_euler({0, 11.25f, 30})));
    EXPECT_TRUE(same_rotation(spinners[0]->transform().rotation(), engine::quat_from_euler({15, 0, 0})));
    for (int i = 1; i < 40; ++i)
        EXPECT_TRUE(same_rotation(spinners[std::size_t(i)]->transform().rotation(),
                                  engine::quat_from_euler({0, 2.f * float(i), 0.5f * float(i)})))
            << "spinner " << i;
}

// Unlike same_rotation this tells q from -q, so a cycle must repeat the stored numbers themselves,
// not just the rotation they mean.
float largest_difference(const glm::quat& a, const glm::quat& b) {
    float d = 0;
    for (int i = 0; i < 4; ++i) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

// Endless ping-pong spins on a root (the rotation stored as written), over a thousand cycles
// of 64 frames that land exactly on the pass ends: each cycle writes what the first did, which
// is where the library puts it, at unit length throughout.
TEST(ObjectTweens, LongPingPongSpinsComeBackToTheSameRotationsEveryCycle) {
    struct Case {
        const char* name;
        glm::vec3 start_degrees;
        std::function<TweenHandle(engine::GameObject&)> start;
        std::function<glm::quat(const glm::quat& start, float progress)> expected;
    };
    // The tween is handed (1, 2, 3) as it is, while the expected turn needs a unit axis, so the
    // row also checks that the axis length does not affect the angle.
    const glm::vec3 tilted = glm::normalize(glm::vec3(1, 2, 3));
    const Case cases[] = {
        {"a turn about z from no rotation", {0, 0, 0},
         [](engine::GameObject& o) { return tween::rotate_around(o, {0, 0, 1}, 90, 0.5); },
         [](const glm::quat& q, float p) { return q * degrees_about(90 * p, {0, 0, 1}); }},
        {"a turn about a tilted axis from a tilted start", {20, 35, 10},
         [](engine::GameObject& o) { return tween::rotate_around(o, {1, 2, 3}, 130, 0.5); },
         [tilted](const glm::quat& q, float p) { return q * degrees_about(130 * p, tilted); }},
        {"Euler angles about y alone", {0, 0, 0},
         [](engine::GameObject& o) { return tween::rotate(o, {0, 90, 0}, 0.5); },
         [](const glm::quat&, float p) { return engine::quat_from_euler({0, 90 * p, 0}); }},
        {"Euler angles about all three axes", {0, 0, 0},
         [](engine::GameObject& o) { return tween::rotate(o, {40, 100, -70}, 0.5); },
         [](const glm::quat&, float p) { return engine::quat_from_euler(glm::vec3(40, 100, -70) * p); }},
    };
    constexpr int cycle = 64;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::GameObject& spinner = world.create_object("Spinner");
        spinner.transform().set_local_euler_angles(c.start_degrees);
        const glm::quat start = spinner.transform().local_rotation();
        // Each pass lasts 0.5 seconds, 32 frames, so there and back takes the 64 of one cycle.
        c.start(spinner).set_ease(tween::Curve::linear).set_ping_pong(-1);
        glm::quat first[cycle];
        float worst_repeat = 0, worst_length = 0;
        for (int frame = 0; frame < 1000 * cycle; ++frame) {
            world.step(1.0 / 64);
            const glm::quat q = spinner.transform().local_rotation();
            const int phase = frame % cycle;
            if (frame < cycle) {
                // The rotation is read after the step, so phase 0 is already one frame in.
                // Progress climbs to 1 at k = 32 and falls again: k = 48 gives 0.5 and k = 64
                // gives 0.
                const int k = phase + 1;
                const float p = float(k <= cycle / 2 ? k : cycle - k) / (cycle / 2);
                EXPECT_TRUE(same_rotation(q, c.expected(start, p), 1e-6f)) << "frame " << frame;
                first[phase] = q;
            } else {
                // Later cycles are held against the first, not the one before, so a slow drift
                // adds up instead of hiding in small differences. Only the worst is kept, giving
                // one failure instead of thousands.
                worst_repeat = std::max(worst_repeat, largest_difference(q, first[phase]));
            }
            worst_length = std::max(worst_length, std::abs(glm::length(q) - 1));
        }
        EXPECT_LT(worst_repeat, 1e-6f);
        EXPECT_LT(worst_length, 1e-6f);
    }
}

// A turn cut off half-way and a new one started from there, thousands of times: however long
// the chain, the rotation stays at unit length and on its axis, and 250 whole turns later it is
// back where it began.
TEST(ObjectTweens, TurnsEachStartedWhereTheLastWasStoppedDoNotDrift) {
    engine::World world;
    engine::GameObject& spinner = world.create_object("Spinner");
    spinner.transform().set_local_euler_angles({20, 35, 10});
    const glm::quat start = spinner.transform().local_rotation();
    float worst_length = 0;
    for (int link = 0; link < 2000; ++link) {
        // Each link covers 45 of its 90 degrees before it is stopped, so eight links make a turn
        // and 2000 make 90000 degrees. The next link takes its start from whatever the last one
        // left, so rounding errors could build up.
        TweenHandle h = tween::rotate_around(spinner, {0, 1, 0}, 90, 1.0).set_ease(tween::Curve::linear);
        world.step(0.25);
        world.step(0.25);
        // Without the stop the old tween would go on turning the same object alongside the next
        // one.
        h.stop();
        worst_length = std::max(worst_length, std::abs(glm::length(spinner.transform().local_rotation()) - 1));
    }
    EXPECT_LT(worst_length, 1e-6f);
    EXPECT_TRUE(same_rotation(spinner.transform().local_rotation(), start, 1e-6f));
}

TEST(ObjectTweens, CancelAllStopsEveryTweenOnTheObjectWithoutCompletions) {
    Scene s;
    int completions = 0;
    auto count = [&completions] { ++completions; };
    tween::scale(s.button, glm::vec3(2), 1.0).set_ease(tween::Curve::linear).set_on_complete(count);
    // This tween drives a component, not the object itself, and must still count as the button's
    // when everything on it is cancelled.
    tween::alpha(s.group, 0, 1.0).set_ease(tween::Curve::linear).set_on_complete(count);
    tween::value(s.button, 0.f, 1.f, 1.0).set_on_complete(count);
    tween::move(s.body, {5, 0, 0}, 1.0).set_on_complete(count);
    s.frames(2);
    tween::cancel_all(s.button);
    // Four more frames take the move on the other object past its end and give any surviving
    // button tween time to complete and be counted.
    s.frames(4);
    EXPECT_EQ(s.button.transform().local_scale(), glm::vec3(1.5f)); // keeps what it had
    EXPECT_FLOAT_EQ(s.group.alpha(), 0.5f);
    EXPECT_EQ(completions, 1); // only the other object's
    EXPECT_EQ(s.world.system<tween::TweenSystem>().count(), 0u);
}

TEST(ObjectTweens, DestroyingTheDrivenComponentEndsTheTween) {
    Scene s;
    bool done = false;
    TweenHandle h = tween::color(s.image, engine::Color::black(), 1.0).set_on_complete([&] { done = true; });
    s.frames(1);
    // Only the image goes; the button that held it stays, so the tween has to follow the life of
    // the component it drives.
    s.world.destroy(s.image);
    s.frames(1);
    EXPECT_FALSE(h.active());
    // Goes past the second the tween would have taken, so a late completion would be caught.
    s.frames(4);
    EXPECT_FALSE(done);
    EXPECT_EQ(s.world.system<tween::TweenSystem>().count(), 0u);
}

} // namespace
