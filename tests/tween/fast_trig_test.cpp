// The sines the rotation tweens use inside a pass: within a float's few steps of the
// library's in every quadrant, for angles of either sign up to thousands of radians, and the
// same whether worked out one at a time or four lanes at once.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tween/fast_trig.hpp"

namespace {

TEST(FastTrig, SinesAndCosinesMatchTheLibraryOneAtATimeAndSideBySide) {
    const struct {
        double from, to, step;
    } ranges[] = {
        {-7.0, 7.0, 0.00013},       // every quadrant, both signs, the right angles themselves
        {-3000.0, 3000.0, 0.0137},  // many turns: the reduction keeps its digits
        {-1e-6, 1e-6, 1e-8},        // near zero
    };
    for (const auto& range : ranges) {
        SCOPED_TRACE(range.from);
        std::vector<float> x;
        for (double a = range.from; a <= range.to; a += range.step) x.push_back(float(a));
        x.resize(x.size() & ~std::size_t(3));
        std::vector<float> s(x.size()), c(x.size());
        tween::detail::fast_sincos(x.data(), s.data(), c.data(), int(x.size()));
        double worst = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            float one_s = 0, one_c = 0;
            tween::detail::fast_sincos(x[i], one_s, one_c);
            ASSERT_EQ(one_s, s[i]) << x[i];
            ASSERT_EQ(one_c, c[i]) << x[i];
            worst = std::max({worst, std::abs(s[i] - std::sin(double(x[i]))), std::abs(c[i] - std::cos(double(x[i])))});
        }
        EXPECT_LT(worst, 2.5e-7);
    }
}

} // namespace
