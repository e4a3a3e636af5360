#include "Common/Math/ElementMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// The approximations keep the error each one states, over the ranges the synthesis uses and beyond,
// and pass NaN and the ends of the range through.
TEST(ElementMath, ApproximationsStayWithinTheirStatedError)
{
    struct Case
    {
        const char* name;
        float (*approximate)(float);
        double (*exact)(double);
        float from, to;
        double bound; // absolute
    };
    const Case cases[] = {
        {"tanhNear", ElementMath::tanhNear, [](double x) { return std::tanh(x); }, -60.0f, 60.0f, 2e-7},
        {"cosNear", ElementMath::cosNear, [](double x) { return std::cos(x); }, -64.0f, 64.0f, 1.5e-7},
    };
    for (const auto& c : cases)
    {
        double worst = 0.0;
        for (float x = c.from; x <= c.to; x += 7.3e-4f)
            worst = std::max(worst, std::fabs(static_cast<double>(c.approximate(x)) - c.exact(x)));
        EXPECT_LE(worst, c.bound) << c.name;
    }
    EXPECT_TRUE(std::isnan(ElementMath::tanhNear(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(ElementMath::tanhNear(-0.0f), 0.0f);
    EXPECT_EQ(ElementMath::tanhNear(1e30f), 1.0f);
    EXPECT_EQ(ElementMath::tanhNear(-std::numeric_limits<float>::infinity()), -1.0f);
}
