#pragma once

// The per-element loops are written for GCC's vectoriser. On x86-64 the hottest of them are also
// built for AVX2, and the processor's widest level, checked once, picks the build each call runs:
// twice the lanes, and the same results, since AVX2 brings no fused multiply-add and every lane
// still rounds each operation on its own. The choice is made here rather than by the loader
// (target_clones' ifunc), which Windows binaries do not have and which ThreadSanitizer cannot
// instrument; tests and benchmarks may lower the level (use) to run and compare every build.
//
//   BRIMVALE_VECTOR_PASS(tag, name, (parameters), (arguments)) { loop }
//
// defines `void name(parameters)` running the loop in the build the level allows; `tag` names the
// builds (tag##Loop, tag##Avx2, ...). BRIMVALE_WIDE_VECTOR_PASS does the same for loops that need
// not give the same bits on every machine (approximations with a stated error): they may use fused
// multiply-adds and AVX-512's sixteen lanes as well.

#include <atomic>

namespace VectorClones
{
// Each level includes the ones below it.
enum class Level
{
    Baseline,  // x86-64's SSE2, or any other processor
    Avx2,      // AVX2
    X86_64_V3, // AVX2, FMA, BMI2, ...
    X86_64_V4, // AVX-512 F, BW, CD, DQ, VL
};

namespace detail
{
// Defined beside the check (VectorClones.cpp), so that every program whose passes read it also runs
// the check when it starts.
extern std::atomic<Level> levelInUse;
} // namespace detail

// The widest level this processor and system run builds of; Baseline where the passes have no other
// builds (other compilers and processors, ThreadSanitizer).
Level supported();
// The level the passes run at: the supported one, unless lowered with use().
inline Level inUse()
{
    return detail::levelInUse.load(std::memory_order_relaxed);
}
// Runs the passes at `level`, or at the supported level where that is lower; returns the level in
// use. For tests and benchmarks: set it while no pass runs.
Level use(Level level);
} // namespace VectorClones

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define BRIMVALE_VECTOR_BUILDS 1

// The loop is one always-inlined function; each build is a function of its own compiled for its
// level, into which the loop is inlined and vectorised for that level.
#define BRIMVALE_VECTOR_PASS(tag, name, parameters, arguments)                                               \
    [[gnu::always_inline]] static inline void tag##Loop parameters;                                          \
    [[gnu::target("avx2")]] static void tag##Avx2 parameters                                                 \
    {                                                                                                        \
        tag##Loop arguments;                                                                                 \
    }                                                                                                        \
    static void tag##Baseline parameters                                                                     \
    {                                                                                                        \
        tag##Loop arguments;                                                                                 \
    }                                                                                                        \
    void name parameters                                                                                     \
    {                                                                                                        \
        (VectorClones::inUse() >= VectorClones::Level::Avx2 ? tag##Avx2 : tag##Baseline) arguments;          \
    }                                                                                                        \
    [[gnu::always_inline]] static inline void tag##Loop parameters

#define BRIMVALE_WIDE_VECTOR_PASS(tag, name, parameters, arguments)                                          \
    [[gnu::always_inline]] static inline void tag##Loop parameters;                                          \
    [[gnu::target("arch=x86-64-v4")]] static void tag##V4 parameters                                         \
    {                                                                                                        \
        tag##Loop arguments;                                                                                 \
    }                                                                                                        \
    [[gnu::target("arch=x86-64-v3")]] static void tag##V3 parameters                                         \
    {                                                                                                        \
        tag##Loop arguments;                                                                                 \
    }                                                                                                        \
    static void tag##Baseline parameters                                                                     \
    {                                                                                                        \
        tag##Loop arguments;                                                                                 \
    }                                                                                                        \
    void name parameters                                                                                     \
    {                                                                                                        \
        const auto level = VectorClones::inUse();                                                            \
        (level >= VectorClones::Level::X86_64_V4   ? tag##V4                                                 \
         : level >= VectorClones::Level::X86_64_V3 ? tag##V3                                                 \
                                                   : tag##Baseline) arguments;                               \
    }                                                                                                        \
    [[gnu::always_inline]] static inline void tag##Loop parameters
#else
#define BRIMVALE_VECTOR_BUILDS 0

#define BRIMVALE_VECTOR_PASS(tag, name, parameters, arguments)                                               \
    static inline void tag##Loop parameters;                                                                 \
    void name parameters                                                                                     \
    {                                                                                                        \
        tag##Loop arguments;                                                                                 \
    }                                                                                                        \
    static inline void tag##Loop parameters
#define BRIMVALE_WIDE_VECTOR_PASS BRIMVALE_VECTOR_PASS
#endif
