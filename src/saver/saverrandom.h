#pragma once

#include <cstdint>

// The saver's random numbers: one generator for the whole run, used only by the
// saver's handlers. A 64-bit permuted congruential generator (PCG32); its top 31
// bits are uniform over 0 to 2,147,483,647.
struct TSaverRandom {
    std::uint64_t State = 0x853C49E6748FEA9BULL;
};

extern TSaverRandom SaverRandom;

// Restarts the sequence; equal seeds give equal sequences.
void SeedSaverRandom(std::uint32_t seed);
// The next value, 0 to 2,147,483,647.
std::int32_t NextSaverRandom();
// 0 for n = 0 without drawing a number; otherwise the next value's remainder by
// n (truncating toward zero): 0 to n - 1 for a positive n, 0 to -n - 1 for a
// negative one.
std::int32_t RandomBelow(std::int32_t n);
// Milliseconds since midnight UTC: 0 to 86,399,999.
std::uint32_t TimeOfDaySeed();
