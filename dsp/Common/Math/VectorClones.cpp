#include "Common/Math/VectorClones.h"

namespace
{
VectorClones::Level detect()
{
#if BRIMVALE_VECTOR_BUILDS
    // The checks GCC's own dispatch makes: each asks the processor and, through XGETBV, whether the
    // system saves the wider registers.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("x86-64-v4"))
        return VectorClones::Level::X86_64_V4;
    if (__builtin_cpu_supports("x86-64-v3"))
        return VectorClones::Level::X86_64_V3;
    if (__builtin_cpu_supports("avx2"))
        return VectorClones::Level::Avx2;
#endif
    return VectorClones::Level::Baseline;
}
} // namespace

namespace VectorClones
{
// Constant-initialised to the baseline, which runs everywhere and gives the narrow passes' bits: a
// pass called while the program is still being loaded, before the check below, is right too, only
// narrower.
std::atomic<Level> detail::levelInUse{Level::Baseline};

namespace
{
const Level detected = []
{
    const Level level = detect();
    detail::levelInUse.store(level, std::memory_order_relaxed);
    return level;
}();
} // namespace

Level supported()
{
    return detected;
}

Level use(Level level)
{
    const Level allowed = level < detected ? level : detected;
    detail::levelInUse.store(allowed, std::memory_order_relaxed);
    return allowed;
}
} // namespace VectorClones
