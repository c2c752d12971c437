// Small deterministic random numbers. The standard distributions are implementation-defined,
// so everything here maps raw 64-bit values to numbers with our own arithmetic.
#pragma once

#include <cstdint>

namespace artwork {

// SplitMix64 (Steele, Lea, Flood 2014).
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        return Mix(state_);
    }

    // Uniform in [0, 1) with 53 random bits.
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

    // Roughly normal with mean 0 and deviation 1 (sum of four uniforms, scaled).
    double Gaussianish() {
        double s = Uniform() + Uniform() + Uniform() + Uniform() - 2.0;
        return s * 1.7320508075688772; // variance of the sum is 4/12
    }

    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

// A reproducible value in [0, 1) for an integer lattice point.
inline double LatticeValue(std::uint64_t seed, std::int64_t x, std::int64_t y) {
    std::uint64_t h = SplitMix64::Mix(
        seed ^ SplitMix64::Mix(static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL +
                               static_cast<std::uint64_t>(y)));
    return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

} // namespace artwork
