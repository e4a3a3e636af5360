#include "Common/Math/SignalProcessing.h"

#include "Common/Math/ElementMath.h"
#include "Common/Math/VectorClones.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

// The loops below are written so that GCC and Clang vectorise them at -O3 without fast-math flags:
// one element per iteration, no early exits, and selects instead of branches. In-place calls are fine
// because every element is read before it is written at the same index; the compilers' alias checks
// accept that case and keep the vector path.

namespace
{
using namespace ElementMath;

// Bit pattern of 2^23: every float at or above this magnitude is already an integer.
constexpr std::uint32_t kTwoPow23Bits = 0x4b000000u;

// std::trunc and std::nearbyint become library calls on baseline x86-64 (no SSE4.1), which stops the
// vectoriser. These versions give the same bits for every input (NaN, infinities and -0 included) using
// an int conversion and integer masks only.
inline float truncFloat(float x)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t small = (bits & kMagnitudeBits) < kTwoPow23Bits ? ~0u : 0u;
    // Large values and NaN are zeroed before the conversion so it never overflows.
    const float truncated = static_cast<float>(static_cast<std::int32_t>(std::bit_cast<float>(bits & small)));
    const std::uint32_t signedBits =
        (std::bit_cast<std::uint32_t>(truncated) & kMagnitudeBits) | (bits & kSignBit);
    return std::bit_cast<float>((signedBits & small) | (bits & ~small));
}

// Rounds to nearest, ties to even, like nearbyint in the default rounding mode: adding 2^23 to a smaller
// magnitude leaves no fraction bits, so the FPU does the rounding.
inline float roundFloat(float x)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t small = (bits & kMagnitudeBits) < kTwoPow23Bits ? ~0u : 0u;
    const float magnitude = std::bit_cast<float>(bits & kMagnitudeBits & small);
    const float rounded = (magnitude + 8388608.0f) - 8388608.0f;
    const std::uint32_t signedBits = std::bit_cast<std::uint32_t>(rounded) | (bits & kSignBit);
    return std::bit_cast<float>((signedBits & small) | (bits & ~small));
}

// e^x within 1 ulp, vectorisable (the library's expf is a call per element). Range reduction
// x = n ln2 + r and e^r as ElementMath's expOfRemainder, then 2^n in two
// factors so that results in the subnormal range and overflow to infinity come out right.
inline float expFloat(float x)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t isNan = maskIf((bits & kMagnitudeBits) > 0x7f800000u);
    // Outside -104 ... 89 the result is 0 or infinity anyway; the clamp keeps n within the exponent range.
    float v = std::bit_cast<float>(bits & ~isNan);
    v = selectBits(maskIf(v < -104.0f), -104.0f, v);
    v = selectBits(maskIf(89.0f < v), 89.0f, v);
    const float n = roundFloat(v * 1.44269504088896341f);
    const float e = expOfRemainder(v, n);
    const auto k = static_cast<std::int32_t>(n);
    const std::int32_t half = k / 2;
    return selectBits(isNan, x, e * powerOfTwo(half) * powerOfTwo(k - half));
}

// tanh within 1.5 ulp, vectorisable; the library's tanhf costs several times more per element and the
// kick's saturator runs it on every sample. Small |x| use an odd polynomial, larger ones
// 1 - 2 / (e^2|x| + 1) with the sign of x (which reaches exactly 1 once e^2|x| overflows).
inline float tanhFloat(float x)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const float magnitude = std::bit_cast<float>(bits & kMagnitudeBits);
    const float e = expFloat(2.0f * magnitude);
    const float large =
        std::bit_cast<float>(std::bit_cast<std::uint32_t>(1.0f - 2.0f / (e + 1.0f)) | (bits & kSignBit));
    const float z = x * x;
    float p = -5.70498872745e-3f;
    p = p * z + 2.06390887954e-2f;
    p = p * z - 5.37397155531e-2f;
    p = p * z + 1.33314422036e-1f;
    p = p * z - 3.33332819422e-1f;
    // tanh keeps the sign of x, which the sum alone loses for -0.
    const float small = p * z * x + x;
    const float signedSmall =
        std::bit_cast<float>((std::bit_cast<std::uint32_t>(small) & kMagnitudeBits) | (bits & kSignBit));
    return selectBits(maskIf(magnitude > 0.625f), large, signedSmall);
}

// sin and cos within 2 ulp for |x| <= kTrigVectorLimit, vectorisable; the oscillators run them on every
// sample. Reduction by multiples of pi/4 in double (pi/4 split so that j * hi is exact for j < 2^14),
// which keeps the relative error small next to the zeros too; then the Cephes polynomials for sin and
// cos on |r| <= pi/4, chosen and signed by the octant. Larger, infinite and NaN inputs give a
// meaningless value here and are redone by the library (trigonometry() below).
constexpr float kTrigVectorLimit = 8192.0f;

template <bool cosine> inline float trigFloat(float x)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t inRange =
        maskIf((bits & kMagnitudeBits) <= std::bit_cast<std::uint32_t>(kTrigVectorLimit));
    const float magnitude = std::bit_cast<float>(bits & kMagnitudeBits & inRange);
    // Nearest even multiple j of pi/4 (in octants), so that |r| <= pi/4.
    const std::int32_t j = (static_cast<std::int32_t>(magnitude * 1.27323954473516f) + 1) & ~1;
    const double octants = static_cast<double>(j);
    const double reduced = static_cast<double>(magnitude) - octants * 0x1.921fb544p-1;
    const float r = static_cast<float>(reduced - octants * 3.038550253253096e-11);
    const float z = r * r;
    const auto octant = static_cast<std::uint32_t>(j);
    std::uint32_t sign = 0;
    std::uint32_t useCos = 0;
    if constexpr (cosine)
    {
        // j mod 8 = 0: cos r, 2: -sin r, 4: -cos r, 6: sin r.
        sign = ((octant + 2) & 4u) << 29;
        useCos = maskIf((octant & 2u) == 0);
    }
    else
    {
        // j mod 8 = 0: sin r, 2: cos r, 4: -sin r, 6: -cos r; sin is odd.
        sign = ((octant & 4u) << 29) ^ (bits & kSignBit);
        useCos = maskIf((octant & 2u) != 0);
    }
    const float value = selectBits(useCos, cosPolynomial(z), sinPolynomial(r, z));
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) ^ sign);
}

template <bool cosine>
[[gnu::always_inline]] inline void trigonometry(const float* a, float* out, unsigned long n)
{
    // Works in blocks whose input is saved first: an in-place call overwrites a before the rare
    // out-of-range elements are redone from it.
    constexpr unsigned long kBlock = 64;
    float saved[kBlock];
    for (unsigned long pos = 0; pos < n; pos += kBlock)
    {
        const unsigned long count = std::min(kBlock, n - pos);
        std::memcpy(saved, a + pos, count * sizeof(float));
        std::uint32_t outside = 0;
        for (unsigned long i = 0; i < count; ++i)
        {
            out[pos + i] = trigFloat<cosine>(saved[i]);
            outside |= (std::bit_cast<std::uint32_t>(saved[i]) & kMagnitudeBits) >
                               std::bit_cast<std::uint32_t>(kTrigVectorLimit)
                           ? 1u
                           : 0u;
        }
        if (outside == 0)
            continue;
        for (unsigned long i = 0; i < count; ++i)
        {
            if (!(std::fabs(saved[i]) <= kTrigVectorLimit))
                out[pos + i] = cosine ? std::cos(saved[i]) : std::sin(saved[i]);
        }
    }
}

// The reductions (peak, max, min) ignore NaN elements: a comparison with NaN is false, so a NaN never
// replaces the running result. An array of nothing but NaN gives the starting value (0 for peak, -inf
// for max, +inf for min).
enum class Reduction
{
    Peak,
    Max,
    Min
};

template <Reduction kind> constexpr float reductionStart()
{
    if constexpr (kind == Reduction::Peak)
        return 0.0f;
    else if constexpr (kind == Reduction::Max)
        return -std::numeric_limits<float>::infinity();
    else
        return std::numeric_limits<float>::infinity();
}

// The running result, replaced by x when x is larger (smaller for Min); a NaN x never replaces it.
template <Reduction kind> inline float pick(float result, float x)
{
    const bool better = kind == Reduction::Min ? x < result : result < x;
    return better ? x : result;
}

template <Reduction kind> inline float reduceScalar(float result, const float* a, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        result = pick<kind>(result, kind == Reduction::Peak ? std::fabs(a[i]) : a[i]);
    return result;
}

#if defined(__GNUC__)
// GCC's vectoriser leaves float max/min reductions scalar without fast-math (it cannot prove NaN and
// signed-zero behaviour unchanged). The meters search 1024 samples per 64-sample chunk, so these run
// on explicit 4-wide vectors (GCC and Clang vector extensions: SSE on x86, NEON on ARM) with four
// independent accumulators to hide the compare latency.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

inline Float4 load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

template <Reduction kind> inline float reduce(const float* a, unsigned long n)
{
    constexpr float start = reductionStart<kind>();
    const Float4 startVector = {start, start, start, start};
    const Int4 magnitudeMask = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    Float4 acc[4] = {startVector, startVector, startVector, startVector};
    unsigned long i = 0;
    for (; i + 16 <= n; i += 16)
    {
        for (unsigned long k = 0; k < 4; ++k)
        {
            Float4 x = load4(a + i + 4 * k);
            if constexpr (kind == Reduction::Peak)
                x = (Float4)((Int4)x & magnitudeMask);
            // Compiles to one maxps/minps (or NEON fmax/fmin), with the same NaN rule as the scalar form.
            if constexpr (kind == Reduction::Min)
                acc[k] = x < acc[k] ? x : acc[k];
            else
                acc[k] = acc[k] < x ? x : acc[k];
        }
    }
    // The accumulators never hold NaN, so they can be folded in any order: pairwise, which keeps the
    // dependency chain short for the short arrays the meters pass.
    const auto fold = [](Float4 x, Float4 y)
    {
        if constexpr (kind == Reduction::Min)
            return y < x ? y : x;
        else
            return x < y ? y : x;
    };
    const Float4 m = fold(fold(acc[0], acc[1]), fold(acc[2], acc[3]));
    const float folded = pick<kind>(pick<kind>(m[0], m[1]), pick<kind>(m[2], m[3]));
    return reduceScalar<kind>(folded, a + i, n - i);
}
#else
template <Reduction kind> inline float reduce(const float* a, unsigned long n)
{
    return reduceScalar<kind>(reductionStart<kind>(), a, n);
}
#endif

// First index holding `value`; 0 when no element equals it (an all-NaN array).
inline unsigned long firstIndexOf(const float* a, float value, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
    {
        if (a[i] == value)
            return i;
    }
    return 0;
}
} // namespace

BRIMVALE_VECTOR_PASS(add, SignalProcessing::add,
                     (const float* a, const float* b, float* out, unsigned long n), (a, b, out, n))
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] + b[i];
}

void SignalProcessing::add_s(const float* a, float s, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] + s;
}

void SignalProcessing::add_s_D(const double* a, double s, double* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] + s;
}

void SignalProcessing::sub(const float* a, const float* b, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] - b[i];
}

BRIMVALE_VECTOR_PASS(mul, SignalProcessing::mul,
                     (const float* a, const float* b, float* out, unsigned long n), (a, b, out, n))
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] * b[i];
}

BRIMVALE_VECTOR_PASS(mul_s, SignalProcessing::mul_s, (const float* a, float s, float* out, unsigned long n),
                     (a, s, out, n))
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] * s;
}

void SignalProcessing::add_mul(const float* a, const float* b, const float* c, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = (a[i] + b[i]) * c[i];
}

void SignalProcessing::mul_add(const float* a, const float* b, const float* c, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] * b[i] + c[i];
}

void SignalProcessing::mul_add_s(const float* a, const float* b, float s, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] * b[i] + s;
}

BRIMVALE_VECTOR_PASS(mul_s_add, SignalProcessing::mul_s_add,
                     (const float* a, float s, const float* c, float* out, unsigned long n),
                     (a, s, c, out, n))
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] * s + c[i];
}

BRIMVALE_VECTOR_PASS(mul_s_add_s, SignalProcessing::mul_s_add_s,
                     (const float* a, float s1, float s2, float* out, unsigned long n), (a, s1, s2, out, n))
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] * s1 + s2;
}

void SignalProcessing::mul_mul_add(const float* a, const float* b, const float* c, const float* d, float* out,
                                   unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] * b[i] + c[i] * d[i];
}

void SignalProcessing::div(const float* a, const float* b, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] / b[i];
}

void SignalProcessing::s_div(float s, const float* b, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = s / b[i];
}

void SignalProcessing::div_s(const float* a, float s, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] / s;
}

void SignalProcessing::truncToInt(const float* a, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = truncFloat(a[i]);
}

void SignalProcessing::roundToInt(const float* a, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = roundFloat(a[i]);
}

void SignalProcessing::squareRoot(const float* a, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = std::sqrt(a[i]);
}

BRIMVALE_VECTOR_PASS(powTwo, SignalProcessing::powTwo, (float* a, unsigned long n), (a, n))
{
    for (unsigned long i = 0; i < n; ++i)
        a[i] = a[i] * a[i];
}

void SignalProcessing::pow(float* out, const float* exponent, const float* base, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = std::pow(base[i], exponent[i]);
}

void SignalProcessing::clip(const float* a, float low, float high, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
    {
        float x = a[i];
        x = x < low ? low : x;
        x = high < x ? high : x;
        out[i] = x;
    }
}

// The index is converted from a 32-bit int: baseline x86-64 has a vector instruction for that conversion but
// none for 64-bit integers, and the loop would otherwise stay scalar. Longer arrays take the plain loop.
template <typename T> static void rampFromIndex(T start, T step, T* out, unsigned long n)
{
    if (n <= static_cast<unsigned long>(std::numeric_limits<std::int32_t>::max()))
    {
        const auto count = static_cast<std::int32_t>(n);
        for (std::int32_t i = 0; i < count; ++i)
            out[i] = start + static_cast<T>(i) * step;
        return;
    }
    for (unsigned long i = 0; i < n; ++i)
        out[i] = start + static_cast<T>(i) * step;
}

void SignalProcessing::ramp(float start, float step, float* out, unsigned long n)
{
    rampFromIndex(start, step, out, n);
}

void SignalProcessing::ramp(double start, double step, double* out, unsigned long n)
{
    rampFromIndex(start, step, out, n);
}

BRIMVALE_VECTOR_PASS(frac, SignalProcessing::frac, (float* a, unsigned long n), (a, n))
{
    for (unsigned long i = 0; i < n; ++i)
        a[i] = a[i] - truncFloat(a[i]);
}

void SignalProcessing::abs(const float* a, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = std::fabs(a[i]);
}

void SignalProcessing::fill(float* a, float value, unsigned long n)
{
    std::fill_n(a, n, value);
}

void SignalProcessing::fill(double* a, double value, unsigned long n)
{
    std::fill_n(a, n, value);
}

void SignalProcessing::clear(float* a, unsigned long n)
{
    std::fill_n(a, n, 0.0f);
}

void SignalProcessing::clear(double* a, unsigned long n)
{
    std::fill_n(a, n, 0.0);
}

void SignalProcessing::tableRead(const float* index, const float* table, unsigned long tableLength,
                                 float* out, unsigned long n)
{
    if (tableLength == 0)
        return;
    const float last = static_cast<float>(tableLength - 1);
    const unsigned long lastIndex = tableLength - 1;
    for (unsigned long i = 0; i < n; ++i)
    {
        // Written so that a NaN position lands on 0 instead of reaching the integer conversion.
        float position = index[i] > 0.0f ? index[i] : 0.0f;
        position = position < last ? position : last;
        const unsigned long below = static_cast<unsigned long>(position);
        const unsigned long above = below < lastIndex ? below + 1 : lastIndex;
        const float fraction = position - static_cast<float>(below);
        out[i] = table[below] + fraction * (table[above] - table[below]);
    }
}

BRIMVALE_VECTOR_PASS(cos, SignalProcessing::cos, (const float* a, float* out, unsigned long n), (a, out, n))
{
    trigonometry<true>(a, out, n);
}

BRIMVALE_VECTOR_PASS(sin, SignalProcessing::sin, (const float* a, float* out, unsigned long n), (a, out, n))
{
    trigonometry<false>(a, out, n);
}

BRIMVALE_VECTOR_PASS(tanh, SignalProcessing::tanh, (const float* a, float* out, unsigned long n), (a, out, n))
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = tanhFloat(a[i]);
}

void SignalProcessing::exp(const float* a, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = std::exp(a[i]);
}

void SignalProcessing::log(const float* a, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = std::log(a[i]);
}

void SignalProcessing::log_ten(const float* a, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = std::log10(a[i]);
}

void SignalProcessing::peak(const float* a, float& result, unsigned long n)
{
    result = n == 0 ? 0.0f : reduce<Reduction::Peak>(a, n);
}

void SignalProcessing::minMax(const float* a, float& minimum, float& maximum, unsigned long n)
{
    if (n == 0)
    {
        minimum = 0.0f;
        maximum = 0.0f;
        return;
    }
    minimum = reduce<Reduction::Min>(a, n);
    maximum = reduce<Reduction::Max>(a, n);
}

void SignalProcessing::max(const float* a, float& result, unsigned long n)
{
    result = n == 0 ? 0.0f : reduce<Reduction::Max>(a, n);
}

void SignalProcessing::min(const float* a, float& result, unsigned long n)
{
    result = n == 0 ? 0.0f : reduce<Reduction::Min>(a, n);
}

void SignalProcessing::max_index(const float* a, float& result, unsigned long& index, unsigned long n)
{
    if (n == 0)
    {
        result = 0.0f;
        index = 0;
        return;
    }
    // Two passes: the vectorised search for the value, then a short scan for its first position.
    result = reduce<Reduction::Max>(a, n);
    index = firstIndexOf(a, result, n);
}

void SignalProcessing::min_index(const float* a, float& result, unsigned long& index, unsigned long n)
{
    if (n == 0)
    {
        result = 0.0f;
        index = 0;
        return;
    }
    result = reduce<Reduction::Min>(a, n);
    index = firstIndexOf(a, result, n);
}

void SignalProcessing::max_compare(const float* a, const float* b, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] < b[i] ? b[i] : a[i];
}

void SignalProcessing::min_compare(const float* a, const float* b, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = b[i] < a[i] ? b[i] : a[i];
}

void SignalProcessing::zero_crossings_index(const float* a, unsigned long wanted, unsigned long& last,
                                            unsigned long& found, unsigned long n)
{
    // Zero counts as positive, so only a change across zero counts, not touching it.
    found = 0;
    last = 0;
    for (unsigned long i = 1; i < n && found < wanted; ++i)
    {
        if ((a[i - 1] < 0.0f) != (a[i] < 0.0f))
        {
            ++found;
            last = i;
        }
    }
}

void SignalProcessing::rms(const float* a, float& result, unsigned long n)
{
    if (n == 0)
    {
        result = 0.0f;
        return;
    }
    // Summed in double: a float running sum loses the quiet tail of a long loud block.
    double sum = 0.0;
    for (unsigned long i = 0; i < n; ++i)
        sum += static_cast<double>(a[i]) * static_cast<double>(a[i]);
    result = static_cast<float>(std::sqrt(sum / static_cast<double>(n)));
}

void SignalProcessing::limit(const float* a, float threshold, float value, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = a[i] >= threshold ? value : -value;
}

void SignalProcessing::threshold(const float* a, float t, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
    {
        const float x = a[i];
        out[i] = x >= t ? x : 0.0f;
    }
}

void SignalProcessing::mod(const float* a, const float* b, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = std::fmod(a[i], b[i]);
}

void SignalProcessing::interleaveStereo(const float* left, const float* right, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
    {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
}

void SignalProcessing::doubleToFloat(const double* a, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
        out[i] = static_cast<float>(a[i]);
}

void SignalProcessing::reverse(float* a, unsigned long n)
{
    std::reverse(a, a + n);
}
