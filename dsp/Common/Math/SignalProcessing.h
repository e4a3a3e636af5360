#pragma once

// Whole-array arithmetic for the audio path. Every operation applies one formula
// element by element for i = 0 ... n - 1; inputs and outputs may alias (callers
// rely on in-place use). Nothing here checks its arguments or allocates.
class SignalProcessing
{
public:
    static void add(const float* a, const float* b, float* out, unsigned long n);
    static void add_s(const float* a, float s, float* out, unsigned long n);
    static void add_s_D(const double* a, double s, double* out, unsigned long n);
    static void sub(const float* a, const float* b, float* out, unsigned long n);
    static void mul(const float* a, const float* b, float* out, unsigned long n);
    static void mul_s(const float* a, float s, float* out, unsigned long n);
    // out = (a + b) * c
    static void add_mul(const float* a, const float* b, const float* c, float* out, unsigned long n);
    // out = a * b + c
    static void mul_add(const float* a, const float* b, const float* c, float* out, unsigned long n);
    static void mul_add_s(const float* a, const float* b, float s, float* out, unsigned long n);
    static void mul_s_add(const float* a, float s, const float* c, float* out, unsigned long n);
    static void mul_s_add_s(const float* a, float s1, float s2, float* out, unsigned long n);
    // out = a * b + c * d
    static void mul_mul_add(const float* a, const float* b, const float* c, const float* d, float* out,
                            unsigned long n);
    static void div(const float* a, const float* b, float* out, unsigned long n);
    static void s_div(float s, const float* b, float* out, unsigned long n);
    static void div_s(const float* a, float s, float* out, unsigned long n);

    static void truncToInt(const float* a, float* out, unsigned long n);
    static void roundToInt(const float* a, float* out, unsigned long n);
    static void squareRoot(const float* a, float* out, unsigned long n);
    static void powTwo(float* a, unsigned long n);
    // out = base ^ exponent
    static void pow(float* out, const float* exponent, const float* base, unsigned long n);
    static void clip(const float* a, float low, float high, float* out, unsigned long n);
    // out[i] = start + i * step, computed from i rather than by repeated addition.
    static void ramp(float start, float step, float* out, unsigned long n);
    static void ramp(double start, double step, double* out, unsigned long n);
    // a = a - trunc(a): keeps the sign, -1.25 gives -0.25.
    static void frac(float* a, unsigned long n);
    static void abs(const float* a, float* out, unsigned long n);
    static void fill(float* a, float value, unsigned long n);
    static void fill(double* a, double value, unsigned long n);
    static void clear(float* a, unsigned long n);
    static void clear(double* a, unsigned long n);
    // Linear interpolation into table at index[i], clamped to 0 ... tableLength - 1.
    static void tableRead(const float* index, const float* table, unsigned long tableLength, float* out,
                          unsigned long n);

    // cos, sin and tanh are this library's own vectorised versions, within 2 ulp of the exact value
    // (sin and cos hand arguments beyond 8192 in magnitude to the C library); exp and the logarithms are
    // the C library's.
    static void cos(const float* a, float* out, unsigned long n);
    static void sin(const float* a, float* out, unsigned long n);
    static void tanh(const float* a, float* out, unsigned long n);
    static void exp(const float* a, float* out, unsigned long n);
    static void log(const float* a, float* out, unsigned long n);
    static void log_ten(const float* a, float* out, unsigned long n);

    // Reductions. NaN elements are ignored (an all-NaN array gives 0 for peak, -inf for max, +inf for
    // min). With n = 0 every result is 0 and every index 0.
    static void peak(const float* a, float& result, unsigned long n);
    static void minMax(const float* a, float& minimum, float& maximum, unsigned long n);
    static void max(const float* a, float& result, unsigned long n);
    static void min(const float* a, float& result, unsigned long n);
    static void max_index(const float* a, float& result, unsigned long& index, unsigned long n);
    static void min_index(const float* a, float& result, unsigned long& index, unsigned long n);
    static void max_compare(const float* a, const float* b, float* out, unsigned long n);
    static void min_compare(const float* a, const float* b, float* out, unsigned long n);
    // Counts sign changes between neighbours, stopping after `wanted`; `last` is the index of the
    // element after the last change found.
    static void zero_crossings_index(const float* a, unsigned long wanted, unsigned long& last,
                                     unsigned long& found, unsigned long n);
    static void rms(const float* a, float& result, unsigned long n);

    // out = value when a >= threshold, else -value
    static void limit(const float* a, float threshold, float value, float* out, unsigned long n);
    // out = a when a >= t, else 0
    static void threshold(const float* a, float t, float* out, unsigned long n);
    static void mod(const float* a, const float* b, float* out, unsigned long n);
    static void interleaveStereo(const float* left, const float* right, float* out, unsigned long n);
    static void doubleToFloat(const double* a, float* out, unsigned long n);
    static void reverse(float* a, unsigned long n);
};
