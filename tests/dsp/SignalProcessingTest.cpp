/*
 * Checks the SignalProcessing block routines and Memory::copy against scalar C library formulas
 * and hand-worked values. One parameterised suite runs each element-wise operation over the
 * 37-element series kA and kB, both out of place and in place. A second suite measures the ulp
 * error of tanh, sin and cos over a strided sweep of every float bit pattern, and a plain test
 * compares truncToInt, roundToInt and frac bit for bit with the library over the same kind of
 * sweep. The remaining tests pin edge values, reductions, empty input, zero-crossing counting,
 * interleaving, reversal and copying.
 */
#include "Common/Math/SignalProcessing.h"
#include "Common/Math/Memory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using SP = SignalProcessing;
using Floats = std::vector<float>;

// 37 elements: long enough for the vector body and a scalar tail after it.
constexpr unsigned long kN = 37;

// Each value is computed from its index rather than by repeated addition, so every element is
// exact for these quarter and eighth steps: for kA, element 36 is -4.5 + 0.25 x 36 = 4.5.
Floats series(float start, float step, unsigned long n = kN)
{
    Floats v(n);
    for (unsigned long i = 0; i < n; ++i)
        v[i] = start + step * static_cast<float>(i);
    return v;
}

const Floats kA = series(-4.5f, 0.25f);  // -4.5 ... 4.5, with negative, zero and positive values
// Runs 0.75 ... 5.25, since 0.75 + 0.125 x 36 = 5.25; every element is positive, so the cases that
// divide by it, take its root or log, or use it as the pow base or mod divisor have defined
// results.
const Floats kB = series(0.75f, 0.125f); // positive, no zeros

// One named element-wise case: an adapter that calls the SignalProcessing routine, plus the scalar
// formula that each output element must match.
struct ElementwiseCase
{
    // Becomes the test name suffix through the name generator of the instantiation, so it must
    // stay unique and use only letters, digits and underscores.
    std::string name;
    // Writes the operation of (a, b) into out.
    std::function<void(const float* a, const float* b, float* out, unsigned long n)> run;
    // Receives the untouched operand pair; cases with a single input ignore the other argument.
    std::function<float(float a, float b)> expected;
};

class ElementwiseTest : public ::testing::TestWithParam<ElementwiseCase>
{
};

// Every operation is checked out of place and in place on the first operand, against its formula.
TEST_P(ElementwiseTest, MatchesFormulaOutOfPlaceAndInPlace)
{
    const ElementwiseCase& c = GetParam();
    // Prefilled with 123 so that an element the routine fails to write shows up as a mismatch.
    Floats out(kN, 123.0f);
    c.run(kA.data(), kB.data(), out.data(), kN);
    // A copy of kA serves as both the first operand and the output, so the routine reads each
    // element while overwriting it.
    Floats inPlace = kA;
    c.run(inPlace.data(), kB.data(), inPlace.data(), kN);
    for (unsigned long i = 0; i < kN; ++i)
    {
        // The expected value comes from the constant kA and kB, not from inPlace, which the
        // in-place run has already overwritten; EXPECT_FLOAT_EQ then allows four ulps of
        // difference.
        const float want = c.expected(kA[i], kB[i]);
        EXPECT_FLOAT_EQ(out[i], want) << c.name << " at " << i;
        EXPECT_FLOAT_EQ(inPlace[i], want) << c.name << " in place at " << i;
    }
}

// Each adapter maps the routine's own argument order onto (a, b, out, n). The pow case passes out
// first and expects the second operand raised to the first. mul_mul_add with (a, b, b, a) gives
// 2ab. limit maps values at or above 0.5 to +2 and all others to -2.
INSTANTIATE_TEST_SUITE_P(
    Operations, ElementwiseTest,
    ::testing::Values(
        ElementwiseCase{"add", [](auto a, auto b, auto o, auto n) { SP::add(a, b, o, n); },
                        [](float a, float b) { return a + b; }},
        ElementwiseCase{"add_s", [](auto a, auto, auto o, auto n) { SP::add_s(a, 1.5f, o, n); },
                        [](float a, float) { return a + 1.5f; }},
        ElementwiseCase{"sub", [](auto a, auto b, auto o, auto n) { SP::sub(a, b, o, n); },
                        [](float a, float b) { return a - b; }},
        ElementwiseCase{"mul", [](auto a, auto b, auto o, auto n) { SP::mul(a, b, o, n); },
                        [](float a, float b) { return a * b; }},
        ElementwiseCase{"mul_s", [](auto a, auto, auto o, auto n) { SP::mul_s(a, -3.0f, o, n); },
                        [](float a, float) { return a * -3.0f; }},
        ElementwiseCase{"add_mul", [](auto a, auto b, auto o, auto n) { SP::add_mul(a, b, b, o, n); },
                        [](float a, float b) { return (a + b) * b; }},
        ElementwiseCase{"mul_add", [](auto a, auto b, auto o, auto n) { SP::mul_add(a, b, b, o, n); },
                        [](float a, float b) { return a * b + b; }},
        ElementwiseCase{"mul_add_s", [](auto a, auto b, auto o, auto n) { SP::mul_add_s(a, b, 2.0f, o, n); },
                        [](float a, float b) { return a * b + 2.0f; }},
        ElementwiseCase{"mul_s_add", [](auto a, auto b, auto o, auto n) { SP::mul_s_add(a, 0.5f, b, o, n); },
                        [](float a, float b) { return a * 0.5f + b; }},
        ElementwiseCase{"mul_s_add_s",
                        [](auto a, auto, auto o, auto n) { SP::mul_s_add_s(a, 2.0f, -1.0f, o, n); },
                        [](float a, float) { return a * 2.0f - 1.0f; }},
        ElementwiseCase{"mul_mul_add",
                        [](auto a, auto b, auto o, auto n) { SP::mul_mul_add(a, b, b, a, o, n); },
                        [](float a, float b) { return a * b + b * a; }},
        ElementwiseCase{"div", [](auto a, auto b, auto o, auto n) { SP::div(a, b, o, n); },
                        [](float a, float b) { return a / b; }},
        ElementwiseCase{"s_div", [](auto, auto b, auto o, auto n) { SP::s_div(3.0f, b, o, n); },
                        [](float, float b) { return 3.0f / b; }},
        ElementwiseCase{"div_s", [](auto a, auto, auto o, auto n) { SP::div_s(a, 4.0f, o, n); },
                        [](float a, float) { return a / 4.0f; }},
        ElementwiseCase{"clip", [](auto a, auto, auto o, auto n) { SP::clip(a, -1.0f, 2.0f, o, n); },
                        [](float a, float) { return std::fmin(std::fmax(a, -1.0f), 2.0f); }},
        ElementwiseCase{"abs", [](auto a, auto, auto o, auto n) { SP::abs(a, o, n); },
                        [](float a, float) { return std::fabs(a); }},
        ElementwiseCase{"truncToInt", [](auto a, auto, auto o, auto n) { SP::truncToInt(a, o, n); },
                        [](float a, float) { return std::trunc(a); }},
        ElementwiseCase{"roundToInt", [](auto a, auto, auto o, auto n) { SP::roundToInt(a, o, n); },
                        [](float a, float) { return std::nearbyint(a); }},
        ElementwiseCase{"squareRoot", [](auto, auto b, auto o, auto n) { SP::squareRoot(b, o, n); },
                        [](float, float b) { return std::sqrt(b); }},
        ElementwiseCase{"pow", [](auto a, auto b, auto o, auto n) { SP::pow(o, a, b, n); },
                        [](float a, float b) { return std::pow(b, a); }},
        ElementwiseCase{"exp", [](auto a, auto, auto o, auto n) { SP::exp(a, o, n); },
                        [](float a, float) { return std::exp(a); }},
        ElementwiseCase{"log", [](auto, auto b, auto o, auto n) { SP::log(b, o, n); },
                        [](float, float b) { return std::log(b); }},
        ElementwiseCase{"log_ten", [](auto, auto b, auto o, auto n) { SP::log_ten(b, o, n); },
                        [](float, float b) { return std::log10(b); }},
        ElementwiseCase{"cos", [](auto a, auto, auto o, auto n) { SP::cos(a, o, n); },
                        [](float a, float) { return std::cos(a); }},
        ElementwiseCase{"sin", [](auto a, auto, auto o, auto n) { SP::sin(a, o, n); },
                        [](float a, float) { return std::sin(a); }},
        ElementwiseCase{"tanh", [](auto a, auto, auto o, auto n) { SP::tanh(a, o, n); },
                        [](float a, float) { return std::tanh(a); }},
        ElementwiseCase{"max_compare", [](auto a, auto b, auto o, auto n) { SP::max_compare(a, b, o, n); },
                        [](float a, float b) { return std::fmax(a, b); }},
        ElementwiseCase{"min_compare", [](auto a, auto b, auto o, auto n) { SP::min_compare(a, b, o, n); },
                        [](float a, float b) { return std::fmin(a, b); }},
        ElementwiseCase{"limit", [](auto a, auto, auto o, auto n) { SP::limit(a, 0.5f, 2.0f, o, n); },
                        [](float a, float) { return a >= 0.5f ? 2.0f : -2.0f; }},
        ElementwiseCase{"threshold", [](auto a, auto, auto o, auto n) { SP::threshold(a, -1.0f, o, n); },
                        [](float a, float) { return a >= -1.0f ? a : 0.0f; }},
        ElementwiseCase{"mod", [](auto a, auto b, auto o, auto n) { SP::mod(a, b, o, n); },
                        [](float a, float b) { return std::fmod(a, b); }}),
    [](const ::testing::TestParamInfo<ElementwiseCase>& param) { return param.param.name; });

// The in-place forms and the edge values called out for clip, frac and limit.
TEST(SignalProcessingTest, EdgeValuesOfClipFracLimit)
{
    Floats clipped = {1.5f, -0.2f, 0.3f};
    // In place, with one element above and one below the range, so both bounds are exercised.
    SP::clip(clipped.data(), 0.0f, 1.0f, clipped.data(), 3);
    EXPECT_EQ(clipped, (Floats{1.0f, 0.0f, 0.3f}));

    // frac is x - trunc(x), so the fraction keeps the sign of its input: -1.25 gives -0.25, where
    // a floor-based fraction would give 0.75.
    Floats fraction = {2.75f, -1.25f, 3.0f, -0.5f};
    SP::frac(fraction.data(), 4);
    EXPECT_EQ(fraction, (Floats{0.75f, -0.25f, 0.0f, -0.5f}));

    // 0.5 equals the threshold and maps to +1; 0.49 falls just below it and maps to -1.
    const Floats levels = {0.5f, 0.49f, -3.0f};
    Floats limited(3);
    SP::limit(levels.data(), 0.5f, 1.0f, limited.data(), 3);
    EXPECT_EQ(limited, (Floats{1.0f, -1.0f, -1.0f}));

    Floats squared = {-3.0f, 0.5f};
    SP::powTwo(squared.data(), 2);
    EXPECT_EQ(squared, (Floats{9.0f, 0.25f}));
}

// Ties go to the even neighbour, as nearbyint does; truncation goes toward zero.
TEST(SignalProcessingTest, RoundingOfHalvesAndNegatives)
{
    // 8388607.5 is 2^23 - 0.5, a half-way case between the odd 8388607 and the even 8388608, so
    // rounding picks 8388608.
    const Floats in = {0.5f, 1.5f, 2.5f, -2.5f, -0.5f, -1.7f, 1.7f, 8388607.5f};
    Floats rounded(in.size());
    Floats truncated(in.size());
    SP::roundToInt(in.data(), rounded.data(), in.size());
    SP::truncToInt(in.data(), truncated.data(), in.size());
    EXPECT_EQ(rounded, (Floats{0.0f, 2.0f, 2.0f, -2.0f, -0.0f, -2.0f, 2.0f, 8388608.0f}));
    EXPECT_EQ(truncated, (Floats{0.0f, 1.0f, 2.0f, -2.0f, -0.0f, -1.0f, 1.0f, 8388607.0f}));
}

// The integer tricks behind truncToInt, roundToInt and frac must agree bit for bit with the C library
// over the whole float range, NaN and infinities included; a sweep with a prime stride samples every
// exponent and both signs.
TEST(SignalProcessingTest, TruncRoundAndFracAgreeWithTheLibraryAcrossTheFloatRange)
{
    // The prime stride gives about 1.05 million inputs out of the 2^32 patterns. The counter is
    // 64-bit because a 32-bit one would wrap past 2^32 and the loop would never end.
    constexpr std::uint64_t stride = 4093;
    Floats in;
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += stride)
        in.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    // The infinities and a quiet NaN are appended explicitly, because the stride is not guaranteed
    // to land on those exact bit patterns.
    for (const float special :
         {0.0f, -0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN()})
        in.push_back(special);

    Floats truncated(in.size());
    Floats rounded(in.size());
    // frac works in place, so it gets its own copy of the inputs.
    Floats fraction = in;
    SP::truncToInt(in.data(), truncated.data(), in.size());
    SP::roundToInt(in.data(), rounded.data(), in.size());
    SP::frac(fraction.data(), fraction.size());

    unsigned long mismatches = 0;
    // Any NaN matches any NaN, regardless of sign or payload. All other values must match bit for
    // bit, so -0 and +0 count as different.
    const auto same = [](float x, float y)
    {
        return std::isnan(x) ? std::isnan(y)
                             : std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
    };
    for (unsigned long i = 0; i < in.size(); ++i)
    {
        const float x = in[i];
        if (!same(truncated[i], std::trunc(x)) || !same(rounded[i], std::nearbyint(x)) ||
            !same(fraction[i], x - std::trunc(x)))
        {
            // Every mismatch is counted, but only the first five are reported, which keeps the
            // failure output short over a million inputs.
            if (++mismatches <= 5)
                ADD_FAILURE() << "mismatch for " << x;
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

struct AccuracyCase
{
    std::string name;
    std::function<void(const float* a, float* out, unsigned long n)> run;
    // The double-precision library value serves as the reference that the float result is measured
    // against.
    std::function<double(double)> exact;
};

class AccuracyTest : public ::testing::TestWithParam<AccuracyCase>
{
};

// tanh, sin and cos are computed without the C library (which would be a call per element): they must
// stay within 2 ulp of the exact value over the whole float range, sampled with a prime stride that
// reaches every exponent and both signs.
TEST_P(AccuracyTest, StaysWithinTwoUlpAcrossTheFloatRange)
{
    Floats in;
    // Only finite inputs go in; infinities and NaN are covered by TanhSinAndCosSpecialValues.
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 4093)
    {
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (std::isfinite(x))
            in.push_back(x);
    }
    Floats out(in.size());
    GetParam().run(in.data(), out.data(), in.size());
    double worst = 0.0;
    float worstAt = 0.0f;
    for (unsigned long i = 0; i < in.size(); ++i)
    {
        const double exact = GetParam().exact(static_cast<double>(in[i]));
        // The ulp is the gap from the float nearest the exact value to the next float up in
        // magnitude. For an exact value of 1.0 that gap is 2^-23, about 1.19e-7, so an output off
        // by 2.4e-7 scores 2.
        const float rounded = static_cast<float>(exact);
        const double ulp =
            std::nextafter(std::fabs(rounded), std::numeric_limits<float>::infinity()) - std::fabs(rounded);
        // The error is measured against the double value, not the rounded float, so a correctly
        // rounded result scores at most 0.5.
        const double error = std::fabs(static_cast<double>(out[i]) - exact) / ulp;
        if (error > worst)
        {
            worst = error;
            worstAt = in[i];
        }
    }
    // The worst input is reported along with the failure, so the argument range that needs work
    // can be found.
    EXPECT_LE(worst, 2.0) << GetParam().name << " at " << worstAt;
}

INSTANTIATE_TEST_SUITE_P(
    Functions, AccuracyTest,
    ::testing::Values(AccuracyCase{"tanh", [](auto a, auto o, auto n) { SP::tanh(a, o, n); },
                                   [](double x) { return std::tanh(x); }},
                      AccuracyCase{"sin", [](auto a, auto o, auto n) { SP::sin(a, o, n); },
                                   [](double x) { return std::sin(x); }},
                      AccuracyCase{"cos", [](auto a, auto o, auto n) { SP::cos(a, o, n); },
                                   [](double x) { return std::cos(x); }}),
    [](const ::testing::TestParamInfo<AccuracyCase>& param) { return param.param.name; });

// tanh must saturate to exactly ±1 at 20 and -9.5, keep the sign of -0, return the tiny 1e-30
// unchanged and pass NaN through.
TEST(SignalProcessingTest, TanhSinAndCosSpecialValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Floats in = {inf, -inf, 20.0f, -9.5f, -0.0f, 1e-30f, nan};
    Floats out(in.size());
    SP::tanh(in.data(), out.data(), in.size());
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(out[2], 1.0f);
    EXPECT_EQ(out[3], -1.0f);
    EXPECT_TRUE(out[4] == 0.0f && std::signbit(out[4])) << "tanh(-0) is -0";
    EXPECT_EQ(out[5], 1e-30f);
    EXPECT_TRUE(std::isnan(out[6]));

    // In place, with arguments beyond the vector range (and infinities, NaN) among ordinary ones in the
    // same block: each element must match the library's value for its own input.
    Floats mixed = {0.5f, 1e5f, -2.0f, inf, 3e4f, nan, -8192.5f, 8191.0f, -0.0f};
    // The inputs are saved because the sin call overwrites mixed in place.
    const Floats original = mixed;
    SP::sin(mixed.data(), mixed.data(), mixed.size());
    for (unsigned long i = 0; i < mixed.size(); ++i)
    {
        // The library's sin of an infinity is NaN, so that input and the NaN input both expect
        // NaN; every other element must match within an absolute 2e-7.
        if (std::isnan(std::sin(original[i])))
            EXPECT_TRUE(std::isnan(mixed[i])) << original[i];
        else
            EXPECT_NEAR(mixed[i], std::sin(original[i]), 2e-7f) << original[i];
    }
    EXPECT_TRUE(std::signbit(mixed[8])) << "sin(-0) is -0";
    // Reads the saved inputs and writes into mixed. 1e5 checks argument reduction far from zero,
    // and cos(-0) must be exactly 1.
    SP::cos(original.data(), mixed.data(), mixed.size());
    EXPECT_NEAR(mixed[1], std::cos(1e5f), 2e-7f);
    EXPECT_EQ(mixed[8], 1.0f);
}

// Each element comes from start + i * step; repeated addition would drift by many ulps after 4096 steps.
TEST(SignalProcessingTest, RampIsComputedFromTheIndex)
{
    Floats out(4096);
    // The exact equalities below hold only if each element is formed as start + i x step, not by
    // accumulating the step.
    SP::ramp(0.1f, 0.001f, out.data(), out.size());
    for (unsigned long i : {0ul, 1ul, 7ul, 8ul, 1000ul, 4095ul})
        EXPECT_EQ(out[i], 0.1f + static_cast<float>(i) * 0.001f) << i;

    std::vector<double> outD(1001);
    // The double overload must follow the same per-index rule.
    SP::ramp(-1.0, 0.002, outD.data(), outD.size());
    EXPECT_EQ(outD[1000], -1.0 + 1000.0 * 0.002);
    EXPECT_EQ(outD[3], -1.0 + 3.0 * 0.002);
}

TEST(SignalProcessingTest, FillClearAndDoublePrecisionForms)
{
    Floats f(kN, 5.0f);
    // Writes only the first kN - 1 elements, so the last one keeps its 5.
    SP::fill(f.data(), -2.0f, kN - 1);
    EXPECT_EQ(f[0], -2.0f);
    EXPECT_EQ(f[kN - 2], -2.0f);
    EXPECT_EQ(f[kN - 1], 5.0f) << "n bounds the write";
    SP::clear(f.data(), kN);
    EXPECT_EQ(f, Floats(kN, 0.0f));

    std::vector<double> d(5, 1.0);
    // The double form of add_s, run in place.
    SP::add_s_D(d.data(), 0.25, d.data(), 5);
    EXPECT_EQ(d, std::vector<double>(5, 1.25));
    SP::fill(d.data(), 7.0, 2);
    SP::clear(d.data() + 2, 3);
    EXPECT_EQ(d, (std::vector<double>{7.0, 7.0, 0.0, 0.0, 0.0}));

    // -1e40 lies beyond the float range and must narrow to -infinity; the other two must round to
    // their nearest floats.
    const std::vector<double> precise = {0.1, -1.0e40, 1.0 / 3.0};
    Floats narrowed(3);
    SP::doubleToFloat(precise.data(), narrowed.data(), 3);
    EXPECT_EQ(narrowed, (Floats{0.1f, -std::numeric_limits<float>::infinity(), 1.0f / 3.0f}));
}

TEST(SignalProcessingTest, TableReadInterpolatesAndClamps)
{
    // Position 1.5 falls halfway between 10 and 20, giving 15, and 0.25 gives 2.5. Positions 7 and
    // 2.0 clamp to the last entry, while -3 and NaN give the first.
    const Floats table = {0.0f, 10.0f, 20.0f};
    const Floats positions = {1.5f, 7.0f, -3.0f, 0.25f, 2.0f, std::numeric_limits<float>::quiet_NaN()};
    Floats out(positions.size());
    SP::tableRead(positions.data(), table.data(), table.size(), out.data(), positions.size());
    EXPECT_EQ(out, (Floats{15.0f, 20.0f, 0.0f, 2.5f, 20.0f, 0.0f}));
}

// Reductions are checked with the deciding element in the vector body and in the scalar tail.
TEST(SignalProcessingTest, ReductionsFindExtremesAnywhere)
{
    // The -9 is placed first, inside the body, at index 16, and last, so each of these reductions
    // sees it in every region.
    for (unsigned long at : {0ul, 5ul, 16ul, kN - 1})
    {
        Floats v = kB; // 0.75 ... 5.25
        // The -9 also becomes the largest magnitude, so peak must report 9.
        v[at] = -9.0f;
        float peak = 0.0f;
        float lowest = 0.0f;
        float highest = 0.0f;
        SP::peak(v.data(), peak, kN);
        SP::minMax(v.data(), lowest, highest, kN);
        EXPECT_EQ(peak, 9.0f) << at;
        EXPECT_EQ(lowest, -9.0f) << "minMax writes the minimum first, at " << at;
        // When the -9 replaces the last element, the largest remaining value is kB[35] = 5.125
        // instead of 5.25.
        EXPECT_EQ(highest, at == kN - 1 ? v[kN - 2] : 5.25f) << at;

        float value = 0.0f;
        // Preset to 99 so that an index the routine never writes fails the check.
        unsigned long index = 99;
        SP::min_index(v.data(), value, index, kN);
        EXPECT_EQ(value, -9.0f);
        EXPECT_EQ(index, at);
        SP::min(v.data(), value, kN);
        EXPECT_EQ(value, -9.0f);
    }

    // The first of equal maxima is reported.
    Floats twice(kN, 0.0f);
    // Two equal maxima, at 9 and 30; max_index must report index 9.
    twice[9] = 3.0f;
    twice[30] = 3.0f;
    float value = 0.0f;
    unsigned long index = 0;
    SP::max_index(twice.data(), value, index, kN);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(index, 9u);
    SP::max(twice.data(), value, kN);
    EXPECT_EQ(value, 3.0f);

    // NaN elements are skipped, in the vector body and the tail alike.
    Floats withNan = kB;
    // NaN sits at the first, a middle and the last index, so the minimum becomes kB[1] = 0.875 and
    // the maximum and peak become kB[35] = 5.125.
    withNan[0] = withNan[20] = withNan[kN - 1] = std::numeric_limits<float>::quiet_NaN();
    float lowest = 0.0f;
    float highest = 0.0f;
    SP::minMax(withNan.data(), lowest, highest, kN);
    SP::peak(withNan.data(), value, kN);
    EXPECT_EQ(lowest, kB[1]);
    EXPECT_EQ(highest, kB[kN - 2]);
    EXPECT_EQ(value, kB[kN - 2]);

    const Floats all = {3.0f, -4.0f};
    // The root mean square of 3 and -4 is sqrt((9 + 16) / 2) = sqrt(12.5).
    SP::rms(all.data(), value, 2);
    EXPECT_FLOAT_EQ(value, std::sqrt(12.5f));
}

TEST(SignalProcessingTest, EmptyReductionsGiveZero)
{
    // With n = 0 the input pointer must never be read, so the address of one constant serves as
    // every input.
    const float sentinel = 42.0f;
    float a = sentinel;
    float b = sentinel;
    unsigned long index = 7;
    SP::peak(&sentinel, a, 0);
    EXPECT_EQ(a, 0.0f);
    a = b = sentinel;
    SP::minMax(&sentinel, a, b, 0);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    SP::rms(&sentinel, a, 0);
    EXPECT_EQ(a, 0.0f);
    SP::max_index(&sentinel, a, index, 0);
    // An empty max_index must reset the index to 0 as well, and not leave the preset 7.
    EXPECT_EQ(index, 0u);

    // Element-wise operations with n = 0 leave the output alone.
    float out = sentinel;
    SP::add(&sentinel, &sentinel, &out, 0);
    SP::ramp(1.0f, 1.0f, &out, 0);
    EXPECT_EQ(out, sentinel);
}

TEST(SignalProcessingTest, ZeroCrossingsStopAfterTheWantedNumber)
{
    // Sign changes at indices 2, 4 and 7; touching zero (index 5) is not a change.
    const Floats v = {1.0f, 2.0f, -1.0f, -2.0f, 3.0f, 0.0f, 1.0f, -1.0f};
    unsigned long last = 99;
    unsigned long found = 99;
    // Asking for 10 changes when only 3 exist reports all 3, with the last one at index 7. Asking
    // for 2 stops at the second change, at index 4.
    SP::zero_crossings_index(v.data(), 10, last, found, v.size());
    EXPECT_EQ(found, 3u);
    EXPECT_EQ(last, 7u);
    SP::zero_crossings_index(v.data(), 2, last, found, v.size());
    EXPECT_EQ(found, 2u);
    EXPECT_EQ(last, 4u);
}

TEST(SignalProcessingTest, InterleaveReverseAndCopy)
{
    const Floats left = {1.0f, 2.0f, 3.0f};
    const Floats right = {-1.0f, -2.0f, -3.0f};
    Floats stereo(6);
    SP::interleaveStereo(left.data(), right.data(), stereo.data(), 3);
    EXPECT_EQ(stereo, (Floats{1.0f, -1.0f, 2.0f, -2.0f, 3.0f, -3.0f}));

    // Reverses only the first five elements, so -3 stays at the end.
    SP::reverse(stereo.data(), 5);
    EXPECT_EQ(stereo, (Floats{3.0f, -2.0f, 2.0f, -1.0f, 1.0f, -3.0f}));

    Floats copy(kN, 0.0f);
    // Copies kN - 1 elements, so the last stays 0 and shows that the count bounds the write.
    Memory::copy(kA.data(), copy.data(), kN - 1);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end() - 1, kA.begin()));
    EXPECT_EQ(copy[kN - 1], 0.0f);
}
} // namespace
