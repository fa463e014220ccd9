#pragma once

#include <cstdint>
#include <random>

// Draws on raw std::mt19937_64 outputs. Standard-library distributions differ
// between implementations, so every draw of the package is spelled out here:
// a seed then gives the same packing on every platform, to the last bit.
namespace brindle {

__extension__ typedef unsigned __int128 uint128;

// v converted to the nearest double, ties to even, exactly as
// static_cast<double>(v). Both halves convert exactly and the one rounding is
// the final addition; unlike the cast, this has no branch on the top bit,
// which mispredicts on half of all random outputs.
inline double to_double(std::uint64_t v) {
    const double high = static_cast<double>(static_cast<std::uint32_t>(v >> 32)) * 0x1p32;
    return high + static_cast<double>(static_cast<std::uint32_t>(v));
}

// One raw engine output as a number in [0, 1).
inline double unit_interval(std::uint64_t v) {
    const double u = to_double(v) * 0x1p-64;
    // v close to 2^64 rounds up to 2^64, which would make u exactly 1.
    return u >= 1.0 ? 0x1.fffffffffffffp-1 : u;
}

// Uniform real number in [lo, hi) from exactly one engine output.
inline double uniform_real(std::mt19937_64& engine, double lo, double hi) {
    return (hi - lo) * unit_interval(engine()) + lo;
}

// Uniform index in [0, n - 1], n >= 1: multiply-and-reject on a 64-bit engine
// (Lemire's nearly divisionless method); usually one output, never biased.
inline std::uint64_t uniform_index(std::mt19937_64& engine, std::uint64_t n) {
    uint128 product = static_cast<uint128>(engine()) * n;
    std::uint64_t low = static_cast<std::uint64_t>(product);
    if (low < n) {
        const std::uint64_t threshold = (0 - n) % n;
        while (low < threshold) {
            product = static_cast<uint128>(engine()) * n;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

// Two distinct indices of 0 .. n-1: i, then j, both drawn again while
// equal. Requires n >= 2.
inline void draw_distinct_pair(std::uint64_t n, std::mt19937_64& engine, std::uint64_t& i,
                               std::uint64_t& j) {
    do {
        i = uniform_index(engine, n);
        j = uniform_index(engine, n);
    } while (i == j);
}

}  // namespace brindle
