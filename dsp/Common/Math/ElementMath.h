#pragma once

#include <bit>
#include <cstdint>

// Per-element building blocks of the whole-array arithmetic, inline so that loops over them
// vectorise (GCC and Clang at -O3, no fast-math flags): no branches, selects through integer masks.
//
// The approximate functions at the end trade the last bits for speed. They serve synthesis whose
// output need not be the exact function's to the bit: each states its error.
namespace ElementMath
{
constexpr std::uint32_t kSignBit = 0x80000000u;
constexpr std::uint32_t kMagnitudeBits = 0x7fffffffu;

// Bitwise select: a where mask is all ones, b where it is 0. Selecting through integers instead of a
// float ?: keeps GCC's vectoriser willing when the arms hold float arithmetic.
inline float selectBits(std::uint32_t mask, float a, float b)
{
    return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & mask) |
                                (std::bit_cast<std::uint32_t>(b) & ~mask));
}

inline std::uint32_t maskIf(bool condition)
{
    return condition ? ~0u : 0u;
}

inline std::uint32_t isNanMask(float x)
{
    return maskIf((std::bit_cast<std::uint32_t>(x) & kMagnitudeBits) > 0x7f800000u);
}

// 2^n for integral n in -126 ... 127, written straight into the exponent field.
inline float powerOfTwo(std::int32_t n)
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(n + 127) << 23);
}

// e^r for r = x - n ln2, n the integer nearest x / ln2 (so |r| <= ln2 / 2): ln2 in two parts, so
// that n ln2 is exact for the n the callers reach, then Cephes' degree-6 polynomial. The callers
// scale by 2^n themselves, each in the way its range needs.
inline float expOfRemainder(float x, float n)
{
    float r = x - n * 0.693359375f;
    r = r - n * -2.12194440e-4f;
    float p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    return p * (r * r) + r + 1.0f;
}

// Cephes' polynomials for sin and cos on |r| <= pi/4, with z = r * r.
inline float sinPolynomial(float r, float z)
{
    float p = -1.9515295891e-4f;
    p = p * z + 8.3321608736e-3f;
    p = p * z - 1.6666654611e-1f;
    return p * z * r + r;
}

inline float cosPolynomial(float z)
{
    float p = 2.443315711809948e-5f;
    p = p * z - 1.388731625493765e-3f;
    p = p * z + 4.166664568298827e-2f;
    return p * z * z - 0.5f * z + 1.0f;
}

// tanh within 2e-7 of the exact value (absolute, not relative: near 0 the cancellation in
// 1 - 2 / (e^2|x| + 1) costs the relative accuracy), with the sign of x; NaN stays NaN.
inline float tanhNear(float x)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const float magnitude = std::bit_cast<float>(bits & kMagnitudeBits);
    // Beyond 44 the result is 1 in float anyway; the clamp also turns NaN into a finite value, which
    // the last select puts back.
    float twice = 2.0f * magnitude;
    twice = selectBits(maskIf(twice < 88.0f), twice, 88.0f);
    // e^twice within 1 ulp: twice = n ln2 + r, then 2^n (n <= 127).
    const float n = static_cast<float>(static_cast<std::int32_t>(twice * 1.44269504088896341f + 0.5f));
    const float e = expOfRemainder(twice, n) * powerOfTwo(static_cast<std::int32_t>(n));
    const float t = 1.0f - 2.0f / (e + 1.0f);
    const float signedT = std::bit_cast<float>(std::bit_cast<std::uint32_t>(t) | (bits & kSignBit));
    return selectBits(isNanMask(x), x, signedT);
}

// cos within 1.5e-7 of the exact value (absolute) for |x| <= 64, the angles of an oscillator's phase;
// the reduction is done in float with pi/4 in three parts instead of in double. Beyond that the error
// grows with |x|, and infinities and NaN give a meaningless value.
inline float cosNear(float x)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    // Clamped so that the integer conversion below never overflows (it sees 0 for NaN).
    float magnitude = std::bit_cast<float>(bits & kMagnitudeBits & ~isNanMask(x));
    magnitude = selectBits(maskIf(magnitude < 8192.0f), magnitude, 8192.0f);
    // Nearest even multiple j of pi/4 (in octants), so that |r| <= pi/4.
    const std::int32_t j = (static_cast<std::int32_t>(magnitude * 1.27323954473516f) + 1) & ~1;
    const float octants = static_cast<float>(j);
    float r = magnitude - octants * 0.78515625f;
    r = r - octants * 2.4187564849853515625e-4f;
    r = r - octants * 3.77489497744594108e-8f;
    const float z = r * r;
    const auto octant = static_cast<std::uint32_t>(j);
    // j mod 8 = 0: cos r, 2: -sin r, 4: -cos r, 6: sin r.
    const std::uint32_t sign = ((octant + 2) & 4u) << 29;
    const float value = selectBits(maskIf((octant & 2u) == 0), cosPolynomial(z), sinPolynomial(r, z));
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) ^ sign);
}
} // namespace ElementMath
