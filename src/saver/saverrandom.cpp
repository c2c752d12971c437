/*
 * Advances one shared 64-bit state to produce the saver's random numbers; seeding and drawing both
 * go through Step, so the order of calls alone decides which number comes next.
 */
#include "saver/saverrandom.h"

#include <chrono>

TSaverRandom SaverRandom;

namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

std::uint32_t Step() {
    const std::uint64_t old = SaverRandom.State;
    SaverRandom.State = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<std::uint32_t>(old >> 59);
    // The mask keeps the left shift below 32. With rot 0 it turns 32 into 0, where shifting a
    // 32-bit value by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

} // namespace

void SeedSaverRandom(std::uint32_t seed) {
    SaverRandom.State = 0;
    Step();
    SaverRandom.State += seed;
    Step();
}

std::int32_t NextSaverRandom() {
    // Dropping the lowest bit leaves 31 bits, so the signed result is never negative.
    return static_cast<std::int32_t>(Step() >> 1);
}

std::int32_t RandomBelow(std::int32_t n) {
    if (n == 0) return 0;
    // The value is never negative, so the remainder is not either, and
    // INT32_MIN as n cannot overflow.
    return NextSaverRandom() % n;
}

std::uint32_t TimeOfDaySeed() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    constexpr long long kDay = 86'400'000;
    return static_cast<std::uint32_t>(((ms % kDay) + kDay) % kDay);
}
