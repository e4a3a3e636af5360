#include "Common/Math/RandomSource.h"

#include <atomic>
#include <chrono>

std::uint64_t RandomSource::freshSeed()
{
    static std::atomic<std::uint64_t> issued{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // Spread the count over the word so that consecutive seeds do not merely differ in low bits.
    return now ^ ((issued.fetch_add(1, std::memory_order_relaxed) + 1) * 0xd1b54a32d192ed03ull);
}
