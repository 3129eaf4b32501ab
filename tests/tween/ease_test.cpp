/*
 * Checks the tween library's easing curves against closed forms written out in double precision.
 * These functions share one signature, so the references table can pair each with its Curve. The
 * first two tests walk that table: one samples tween::ease at five points, the other plays a real
 * tween through World::step. The remaining tests send EaseCurve and TweenEase numbers through
 * curve_of, including numbers outside the known range. A new curve needs a function and a table
 * row, and a place in an expected list if it has a number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "tween/tween.hpp"

using tween::Curve;

namespace {

// Penner's formulas as published: time t, start b, change c, duration d.
constexpr double pi = std::numbers::pi;

double linear(double t, double b, double c, double d) { return c * t / d + b; }
double in_quad(double t, double b, double c, double d) { t /= d; return c * t * t + b; }
double out_quad(double t, double b, double c, double d) { t /= d; return -c * t * (t - 2) + b; }
double in_out_quad(double t, double b, double c, double d) {
    // Time now runs from 0 to 2, one unit for each half, as in the other in_out forms. With b = 0
    // and c = d = 1, t = 0.25 becomes 0.5 and gives 0.125; t = 0.75 becomes 1.5 and gives 0.875.
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
double in_cubic(double t, double b, double c, double d) { t /= d; return c * t * t * t + b; }
double out_cubic(double t, double b, double c, double d) { t = t / d - 1; return c * (t * t * t + 1) + b; }
double in_out_cubic(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}
double in_quart(double t, double b, double c, double d) { t /= d; return c * t * t * t * t + b; }
// An even power loses the sign of t - 1, so this form is negated where cubic and quint are not: at
// a quarter of the time it gives 1 - 0.75^4, about 0.684.
double out_quart(double t, double b, double c, double d) { t = t / d - 1; return -c * (t * t * t * t - 1) + b; }
double in_out_quart(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}
double in_quint(double t, double b, double c, double d) { t /= d; return c * t * t * t * t * t + b; }
double out_quint(double t, double b, double c, double d) { t = t / d - 1; return c * (t * t * t * t * t + 1) + b; }
double in_out_quint(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}
double in_sine(double t, double b, double c, double d) { return -c * std::cos(t / d * (pi / 2)) + c + b; }
double out_sine(double t, double b, double c, double d) { return c * std::sin(t / d * (pi / 2)) + b; }
double in_out_sine(double t, double b, double c, double d) { return -c / 2 * (std::cos(pi * t / d) - 1) + b; }
// The power never reaches zero: at t = 0 it would still add c / 1024, far beyond the test's
// tolerance, so the start is returned outright. out_expo needs the same at its end.
double in_expo(double t, double b, double c, double d) { return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b; }
double out_expo(double t, double b, double c, double d) { return t == d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b; }
double in_out_expo(double t, double b, double c, double d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    t /= d / 2;
    if (t < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
    t -= 1;
    return c / 2 * (-std::pow(2, -10 * t) + 2) + b;
}
// t must not pass d, or the square root gets a negative argument and gives NaN.
double in_circ(double t, double b, double c, double d) { t /= d; return -c * (std::sqrt(1 - t * t) - 1) + b; }
double out_circ(double t, double b, double c, double d) { t = t / d - 1; return c * std::sqrt(1 - t * t) + b; }
double in_out_circ(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}
double in_back(double t, double b, double c, double d) {
    double s = 1.70158;
    t /= d;
    // The bracket is negative while t is below s / (s + 1), about 0.63, so the curve first dips
    // under its start: -0.064 at t = 0.25 for a change of 1.
    return c * t * t * ((s + 1) * t - s) + b;
}
double out_back(double t, double b, double c, double d) {
    double s = 1.70158;
    t = t / d - 1;
    return c * (t * t * ((s + 1) * t + s) + 1) + b;
}
double in_out_back(double t, double b, double c, double d) {
    double s = 1.70158 * 1.525;
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}
// Four parabolas that meet at the full change. Since 7.5625 is 2.75 squared, the first reaches
// exactly 1 at t = 1 / 2.75; the later ones dip to 0.75, 0.9375 and 0.984375 and climb back to 1.
// At t = 0.5 the second applies: t - 1.5 / 2.75 is -0.125 / 2.75, giving 0.015625 + 0.75 =
// 0.765625.
double out_bounce(double t, double b, double c, double d) {
    t /= d;
    if (t < 1 / 2.75) return c * (7.5625 * t * t) + b;
    if (t < 2 / 2.75) { t -= 1.5 / 2.75; return c * (7.5625 * t * t + .75) + b; }
    if (t < 2.5 / 2.75) { t -= 2.25 / 2.75; return c * (7.5625 * t * t + .9375) + b; }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + .984375) + b;
}
// out_bounce run backwards and upside down. It is called with a start of 0 and b is added
// afterwards, so that the subtraction does not cancel the start.
double in_bounce(double t, double b, double c, double d) { return c - out_bounce(d - t, 0, c, d) + b; }
double in_out_bounce(double t, double b, double c, double d) {
    // Each half plays a whole bounce at double speed and half height: t = 0.25 gives
    // in_bounce(0.5) / 2 = 0.1171875.
    if (t < d / 2) return in_bounce(t * 2, 0, c, d) * .5 + b;
    return out_bounce(t * 2 - d, 0, c, d) * .5 + c * .5 + b;
}
double in_elastic(double t, double b, double c, double d) {
    // Without this return the start would be off by about 0.0005 of the change, because the swing
    // has only faded to 1/1024 of its size there.
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    // p is the period of the swing, and s shifts it by a quarter period, so that at the end the
    // sine is at its peak and the value is b + c.
    double p = d * .3, a = c, s = p / 4;
    t -= 1;
    return -(a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * pi) / p)) + b;
}
double out_elastic(double t, double b, double c, double d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    double p = d * .3, a = c, s = p / 4;
    // The swing fades around the end value: for a change of 1, t = 0.5 gives 2^-5 * 0.5 + 1 =
    // 1.015625, slightly past the end.
    return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * pi) / p) + c + b;
}
double in_out_elastic(double t, double b, double c, double d) {
    if (t == 0) return b;
    t /= d / 2;
    // t has been scaled to run up to 2 here, so the end is 2 and not 1.
    if (t == 2) return b + c;
    double p = d * (.3 * 1.5), a = c, s = p / 4;
    if (t < 1) {
        t -= 1;
        return -.5 * (a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * pi) / p)) + b;
    }
    t -= 1;
    return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * pi) / p) * .5 + c + b;
}
// The package's own extras, as its header states them.
double spring(double t, double b, double c, double d) {
    t /= d;
    // The cosine makes one and a half turns while the cubic factor fades to 0, so the value
    // overshoots and settles at b + c: about 1.298 at t = 0.25, and 1 at t = 0.5.
    return b + c * (1 - std::cos(3 * pi * t) * std::pow(1 - t, 3));
}
double punch(double t, double b, double c, double d) {
    t /= d;
    // Swings to both sides of the start and fades out there, so c is a strength and not a distance
    // to travel: about -0.398 at t = 0.25 and 0.25 at t = 0.5.
    return b + c * std::sin(5 * pi * t) * std::pow(1 - t, 2);
}
double shake(double t, double b, double c, double d) {
    t /= d;
    // Four and a half swings against punch's two and a half, with a linear fade: 0.5 at t = 0.5.
    return b + c * std::sin(9 * pi * t) * (1 - t);
}

struct Reference {
    Curve curve;
    // Used only to name the curve in failure messages.
    const char* name;
    double (*closed_form)(double, double, double, double);
};

const std::vector<Reference> references = {
    {Curve::linear, "linear", linear},
    {Curve::in_quad, "in_quad", in_quad}, {Curve::out_quad, "out_quad", out_quad},
    {Curve::in_out_quad, "in_out_quad", in_out_quad},
    {Curve::in_cubic, "in_cubic", in_cubic}, {Curve::out_cubic, "out_cubic", out_cubic},
    {Curve::in_out_cubic, "in_out_cubic", in_out_cubic},
    {Curve::in_quart, "in_quart", in_quart}, {Curve::out_quart, "out_quart", out_quart},
    {Curve::in_out_quart, "in_out_quart", in_out_quart},
    {Curve::in_quint, "in_quint", in_quint}, {Curve::out_quint, "out_quint", out_quint},
    {Curve::in_out_quint, "in_out_quint", in_out_quint},
    {Curve::in_sine, "in_sine", in_sine}, {Curve::out_sine, "out_sine", out_sine},
    {Curve::in_out_sine, "in_out_sine", in_out_sine},
    {Curve::in_expo, "in_expo", in_expo}, {Curve::out_expo, "out_expo", out_expo},
    {Curve::in_out_expo, "in_out_expo", in_out_expo},
    {Curve::in_circ, "in_circ", in_circ}, {Curve::out_circ, "out_circ", out_circ},
    {Curve::in_out_circ, "in_out_circ", in_out_circ},
    {Curve::in_back, "in_back", in_back}, {Curve::out_back, "out_back", out_back},
    {Curve::in_out_back, "in_out_back", in_out_back},
    {Curve::in_bounce, "in_bounce", in_bounce}, {Curve::out_bounce, "out_bounce", out_bounce},
    {Curve::in_out_bounce, "in_out_bounce", in_out_bounce},
    {Curve::in_elastic, "in_elastic", in_elastic}, {Curve::out_elastic, "out_elastic", out_elastic},
    {Curve::in_out_elastic, "in_out_elastic", in_out_elastic},
    {Curve::spring, "spring", spring}, {Curve::punch, "punch", punch}, {Curve::shake, "shake", shake},
};

TEST(Ease, EveryCurveMatchesItsClosedForm) {
    // Fails when a curve is added to the library without a row in the table.
    ASSERT_EQ(references.size(), std::size_t(tween::curve_count));
    for (const auto& ref : references) {
        // Quarters are exact in binary, so the cast to float below loses nothing, and 0 and 1 hit
        // the forms' exact end cases.
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            double expected = ref.closed_form(t, 0, 1, 1);
            // punch and shake come back to the start by design, not by the sine's rounding.
            if (t == 1 && tween::returns_to_start(ref.curve)) expected = 0;
            EXPECT_NEAR(tween::ease(ref.curve, float(t)), expected, 2e-6) << ref.name << " at t = " << t;
        }
    }
}

// A real tween from 2 to 5 on each curve: exactly the start before it moves, exactly the end
// (or the start again, for punch and shake) when it completes.
TEST(Ease, EveryCurveStartsAtTheStartAndEndsAtTheEnd) {
    engine::World world;
    engine::GameObject& owner = world.create_object("owner");
    for (const auto& ref : references) {
        std::vector<float> steps;
        bool done = false;
        tween::value(owner, 2.f, 5.f, 1.0, [&steps](float v) { steps.push_back(v); })
            .set_ease(ref.curve)
            .set_on_complete([&done] { done = true; });
        world.step(0.0); // no time passes: nothing moves
        EXPECT_TRUE(steps.empty()) << ref.name;
        // Four steps of 0.25 add up to exactly 1.0, so the tween completes on the fourth and not a
        // step later through rounding.
        for (int i = 0; i < 4; ++i) world.step(0.25);
        // This has to stop the test: a tween still running would hold references to this round's
        // steps and done, and the next round would step it after they are gone.
        ASSERT_TRUE(done) << ref.name;
        ASSERT_EQ(steps.size(), 4u) << ref.name;
        // Compared exactly, with no tolerance: the last value must be the end itself, not a
        // rounded sum close to it.
        EXPECT_EQ(steps.back(), tween::returns_to_start(ref.curve) ? 2.f : 5.f) << ref.name;
        EXPECT_EQ(tween::ease(ref.curve, 0), 0.f) << ref.name;
    }
}

TEST(Ease, EaseCurveNumbersNameTheirCurves) {
    // The position in the list is the enum's number: 0 is in_quad, 21 is linear and 32 is punch.
    // Shake has no number here.
    const Curve expected[] = {
        Curve::in_quad,    Curve::out_quad,    Curve::in_out_quad,  Curve::in_cubic,    Curve::out_cubic,
        Curve::in_out_cubic, Curve::in_quart,  Curve::out_quart,    Curve::in_out_quart, Curve::in_quint,
        Curve::out_quint,  Curve::in_out_quint, Curve::in_sine,     Curve::out_sine,    Curve::in_out_sine,
        Curve::in_expo,    Curve::out_expo,    Curve::in_out_expo,  Curve::in_circ,     Curve::out_circ,
        Curve::in_out_circ, Curve::linear,     Curve::spring,       Curve::in_bounce,   Curve::out_bounce,
        Curve::in_out_bounce, Curve::in_back,  Curve::out_back,     Curve::in_out_back, Curve::in_elastic,
        Curve::out_elastic, Curve::in_out_elastic, Curve::punch,
    };
    ASSERT_EQ(std::size(expected), 33u);
    for (int n = 0; n < 33; ++n) EXPECT_EQ(tween::curve_of(tween::EaseCurve(n)), expected[n]) << "EaseCurve " << n;
    EXPECT_EQ(tween::curve_of(tween::EaseCurve::easeInOutExpo), Curve::in_out_expo);
    EXPECT_EQ(tween::curve_of(tween::EaseCurve::punch), Curve::punch);
}

TEST(Ease, TweenEaseNumbersNameTheirCurves) {
    // Numbered differently from EaseCurve: 0 and 1 are both linear, and the quad curves come out
    // first, then in. Reordering a row changes which number it checks.
    const Curve expected[] = {
        Curve::linear,       Curve::linear,       Curve::out_quad,     Curve::in_quad,     Curve::in_out_quad,
        Curve::in_cubic,     Curve::out_cubic,    Curve::in_out_cubic, Curve::in_quart,    Curve::out_quart,
        Curve::in_out_quart, Curve::in_quint,     Curve::out_quint,    Curve::in_out_quint, Curve::in_sine,
        Curve::out_sine,     Curve::in_out_sine,  Curve::in_expo,      Curve::out_expo,    Curve::in_out_expo,
        Curve::in_circ,      Curve::out_circ,     Curve::in_out_circ,  Curve::in_bounce,   Curve::out_bounce,
        Curve::in_out_bounce, Curve::in_back,     Curve::out_back,     Curve::in_out_back, Curve::in_elastic,
        Curve::out_elastic,  Curve::in_out_elastic, Curve::spring,     Curve::shake,       Curve::punch,
        Curve::linear,       Curve::linear,       Curve::linear,       Curve::linear, // once, clamp, pingPong, animationCurve
    };
    ASSERT_EQ(std::size(expected), 39u);
    for (int n = 0; n < 39; ++n) EXPECT_EQ(tween::curve_of(tween::TweenEase(n)), expected[n]) << "TweenEase " << n;
    EXPECT_EQ(tween::curve_of(tween::TweenEase::easeInExpo), Curve::in_expo);
    EXPECT_EQ(tween::curve_of(tween::TweenEase::easeOutBounce), Curve::out_bounce);
}

TEST(Ease, UnknownNumbersEaseLinearlyWithOneWarningEach) {
    engine::MemoryLogSink sink;
    // 33 is the first number past EaseCurve's last, and -4 tries the negative side. Three rounds
    // show that repeats add no further warning.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tween::curve_of(tween::EaseCurve(33)), Curve::linear);
        EXPECT_EQ(tween::curve_of(tween::TweenEase(-4)), Curve::linear);
    }
    EXPECT_EQ(sink.count("EaseCurve 33 is not a known value: easing linearly"), 1);
    EXPECT_EQ(sink.count("TweenEase -4 is not a known value: easing linearly"), 1);
    EXPECT_EQ(sink.lines().size(), 2u); // 0 and 35-38 are known: no warning for them
    tween::curve_of(tween::TweenEase::notUsed);
    tween::curve_of(tween::TweenEase::animationCurve);
    EXPECT_EQ(sink.lines().size(), 2u);
}

} // namespace
