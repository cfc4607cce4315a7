#include "engine/core/Random.h"

#include <algorithm>
#include <random>

namespace engine {
namespace {

// std::mt19937's output is fixed by the standard; the std distributions are
// not, which is why the mapping below is our own.
std::mt19937& Engine() {
    static std::mt19937 engine(Random::kDefaultSeed);
    return engine;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    Engine().seed(seed);
}

float Random::value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 lets 1 come out.
    constexpr float kMax24 = 16777215.0f;
    return static_cast<float>(Engine()() >> 8) / kMax24;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(minInclusive));
    // Reject the low values that would make `raw % span` favour small results.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
    std::uint32_t raw = Engine()();
    while (raw < threshold) raw = Engine()();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + raw % span);
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Double arithmetic keeps max - min finite for any pair of floats; the clamp
    // keeps the rounding of the final float inside the bounds. The multiply and
    // the add are separate statements so no compiler fuses them into an fma,
    // which would round differently on some CPUs.
    const double low = minInclusive;
    const double scaled = (static_cast<double>(maxInclusive) - low) * value();
    const double result = low + scaled;
    return std::clamp(static_cast<float>(result), std::min(minInclusive, maxInclusive),
                      std::max(minInclusive, maxInclusive));
}

}  // namespace engine
