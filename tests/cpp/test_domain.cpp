/*
 * Checks the geometry and random helpers that the packing code builds on: minimum-image
 * differences, squared distances with and without periodic wrapping, folding positions into a
 * periodic box, and the mapping of raw 64-bit engine outputs to doubles, intervals and indices. It
 * also checks random placement in walled and periodic boxes. Several tests run a second engine
 * from the same seed as a reference and compare the engines afterwards. That checks the values
 * returned and also how many engine outputs each call consumes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/domain.hpp"
#include "core/random.hpp"

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();

Domain cube(double edge, bool periodic) { return Domain{{edge, edge, edge}, periodic}; }

TEST(MinimumImage, PeriodicShiftsOnceWithStrictBounds) {
    const Domain box = cube(10.0, true);
    // On a 10 edge, 7 becomes 7 - 10 = -3 and 16 becomes 6 after one shift, even though 6 is still
    // past half the edge. Exactly ±5 is not shifted, so the bound is strict.
    const struct { double in, out; } cases[] = {
        {5.0, 5.0}, {-5.0, -5.0}, {7.0, -3.0}, {-7.0, 3.0}, {16.0, 6.0}, {0.0, 0.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(box.minimum_image(c.in, 10.0), c.out) << c.in;
    }
    EXPECT_TRUE(std::isnan(box.minimum_image(nan, 10.0)));
}

TEST(MinimumImage, WalledBoxReturnsDifferenceUnchanged) {
    const Domain box = cube(10.0, false);
    for (const double d : {7.0, -7.0, 16.0, 123.5}) {
        EXPECT_EQ(box.minimum_image(d, 10.0), d);
    }
}

TEST(Distances, PeriodicUsesNearestImageWalledDoesNot) {
    const Vector3d a{0.5, 0.0, 0.0};
    const Vector3d b{9.5, 0.0, 0.0};
    // 0.5 and 9.5 are 9 apart directly but 1 apart through the periodic face. squared_distance
    // ignores periodicity even in a periodic box, so it gives 81.
    EXPECT_EQ(cube(10.0, true).periodic_squared_distance(a, b), 1.0);
    EXPECT_EQ(cube(10.0, false).periodic_squared_distance(a, b), 81.0);
    EXPECT_EQ(cube(10.0, true).squared_distance(a, b), 81.0);
}

TEST(Distances, SumsXAndYBeforeZ) {
    const Vector3d a{0.1, 0.2, 0.3};
    const Vector3d b{0.0, 0.0, 0.0};
    // The brackets fix the order of the additions. Summing in another order can differ in the last
    // bit and break the exact comparison.
    const double expected = (0.1 * 0.1 + 0.2 * 0.2) + 0.3 * 0.3;
    EXPECT_EQ(cube(10.0, false).squared_distance(a, b), expected);
    EXPECT_EQ(cube(10.0, true).periodic_squared_distance(a, b), expected);
}

TEST(WrapPosition, PeriodicFoldsIntoBox) {
    const Domain box = cube(10.0, true);
    const struct { double in, out; } cases[] = {
        {10.0, 0.0}, {25.0, 5.0}, {-2.5, 7.5}, {3.0, 3.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(box.wrap_position({c.in, c.in, c.in}), (Vector3d{c.out, c.out, c.out})) << c.in;
    }
    // -10 folds to zero with its negative sign kept, and -0.0 stays -0.0. The test therefore
    // checks signbit, since -0.0 compares equal to 0.0.
    const Vector3d minus_l = box.wrap_position({-10.0, 0.0, 0.0});
    EXPECT_EQ(minus_l.x, 0.0);
    EXPECT_TRUE(std::signbit(minus_l.x)) << "-L folds to -0.0";
    EXPECT_TRUE(std::signbit(box.wrap_position({-0.0, 0.0, 0.0}).x)) << "-0.0 is kept";
    // An infinite edge leaves finite coordinates unchanged and turns an infinite coordinate into
    // NaN. A zero or NaN edge, or a NaN coordinate, also gives NaN.
    const Domain endless{{INFINITY, 10.0, 10.0}, true};
    EXPECT_EQ(endless.wrap_position({1e300, 0.0, 0.0}).x, 1e300);
    EXPECT_TRUE(std::isnan(endless.wrap_position({INFINITY, 0.0, 0.0}).x));
    const Vector3d bad = Domain{{0.0, nan, 10.0}, true}.wrap_position({1.0, 1.0, nan});
    EXPECT_TRUE(std::isnan(bad.x) && std::isnan(bad.y) && std::isnan(bad.z));
}

TEST(WrapPosition, WalledBoxLeavesPointsOutside) {
    const Vector3d p{-3.0, 12.0, 5.0};
    EXPECT_EQ(cube(10.0, false).wrap_position(p), p);
}

TEST(UniformReal, RawOutputsMapOntoHalfOpenInterval) {
    // unit_interval maps an output onto [0, 1) in steps of 2^-53. Zero gives 0, the largest output
    // gives 1 - 2^-53, and 2^63 gives exactly one half.
    EXPECT_EQ(brindle::unit_interval(0), 0.0);
    EXPECT_EQ(brindle::unit_interval(~0ULL), 1.0 - 0x1p-53);
    EXPECT_EQ(brindle::unit_interval(1ULL << 63), 0.5);
}

TEST(UniformReal, ConversionRoundsLikeTheCastIncludingTies) {
    // to_double must match static_cast exactly, including ties such as 2^53 + 1, which lies
    // halfway between two doubles and rounds to even. The random loop shifts outputs right by 0 to
    // 63 bits so that every magnitude is covered.
    const std::uint64_t edges[] = {0,
                                   1,
                                   (1ULL << 53) + 1,  // tie, to even below
                                   (1ULL << 53) + 3,  // tie, to even above
                                   (1ULL << 63) + 1024,
                                   (1ULL << 63) + 1025,
                                   0xFFFFFFFFFFFFFC00ULL,  // tie between 2^64 - 2048 and 2^64
                                   ~0ULL};
    for (const std::uint64_t v : edges) {
        EXPECT_EQ(brindle::to_double(v), static_cast<double>(v)) << v;
    }
    std::mt19937_64 engine(17);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t v = engine() >> (i % 64);
        ASSERT_EQ(brindle::to_double(v), static_cast<double>(v)) << v;
    }
}

TEST(UniformReal, OneOutputPerDrawScaledAsDifferenceTimesUPlusLo) {
    std::mt19937_64 engine(42);
    std::mt19937_64 reference(42);
    const double lo = 1.5;
    const double hi = 4.25;
    for (int i = 0; i < 100; ++i) {
        // Each draw takes exactly one engine output, scaled as (hi - lo) * u + lo in that order,
        // so the two sides agree bit for bit.
        const double u = brindle::unit_interval(reference());
        EXPECT_EQ(brindle::uniform_real(engine, lo, hi), (hi - lo) * u + lo);
    }
}

TEST(RandomPosition, WalledMarginTooLargeThrowsWithoutDrawing) {
    const Domain box{{10.0, 4.0, 10.0}, false};
    std::mt19937_64 engine(7);
    std::mt19937_64 untouched(7);
    try {
        // A margin of 2.0 on each side leaves no room on the 4.0 edge. The engine comparison
        // afterwards shows that the check happens before any output is drawn.
        box.random_position(engine, 2.0);
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Margin is too large for the domain size.");
    }
    EXPECT_EQ(engine, untouched);
}

TEST(RandomPosition, WalledPointKeepsMarginFromWalls) {
    const Domain box{{10.0, 4.0, 10.0}, false};
    std::mt19937_64 engine(3);
    for (int i = 0; i < 1000; ++i) {
        // With margin 1.9, the 4.0 edge leaves only [1.9, 2.1) for y, and the 10.0 edge leaves
        // [1.9, 8.1) for x.
        const Vector3d p = box.random_position(engine, 1.9);
        EXPECT_GE(p.y, 1.9);
        EXPECT_LT(p.y, 2.1);
        EXPECT_GE(p.x, 1.9);
        EXPECT_LT(p.x, 8.1);
    }
}

TEST(RandomPosition, NonPositiveOrNanMarginActsAsZeroInWalledBox) {
    const Domain box = cube(10.0, false);
    // Negative, NaN and zero margins all draw exactly as a zero margin does: each axis from [0,
    // 10).
    for (const double margin : {-1.0, nan, 0.0}) {
        std::mt19937_64 engine(11);
        std::mt19937_64 reference(11);
        const Vector3d p = box.random_position(engine, margin);
        EXPECT_EQ(p.x, brindle::uniform_real(reference, 0.0, 10.0));
        EXPECT_EQ(p.y, brindle::uniform_real(reference, 0.0, 10.0));
        EXPECT_EQ(p.z, brindle::uniform_real(reference, 0.0, 10.0));
    }
}

TEST(RandomPosition, PeriodicIgnoresMarginAndTakesThreeOutputs) {
    const Domain box{{10.0, 8.0, 6.0}, true};
    // In a periodic box the margin has no effect, even when it is NaN or 1e300, and the engine
    // advances by exactly three outputs.
    for (const double margin : {0.0, nan, 1e300}) {
        std::mt19937_64 engine(5);
        std::mt19937_64 reference(5);
        const Vector3d p = box.random_position(engine, margin);
        EXPECT_EQ(p.x, brindle::uniform_real(reference, 0.0, 10.0));
        EXPECT_EQ(p.y, brindle::uniform_real(reference, 0.0, 8.0));
        EXPECT_EQ(p.z, brindle::uniform_real(reference, 0.0, 6.0));
        EXPECT_EQ(engine, reference);
    }
}

TEST(UniformIndex, StaysInRangeAndIsReproducible) {
    std::mt19937_64 a(9);
    std::mt19937_64 b(9);
    // The ranges go up to just above 2^63, close to the full 64-bit width. Two engines with one
    // seed must return the same indices.
    for (std::uint64_t n : {1ULL, 2ULL, 3ULL, 7ULL, 1000ULL, (1ULL << 63) + 5}) {
        for (int i = 0; i < 200; ++i) {
            const std::uint64_t k = brindle::uniform_index(a, n);
            EXPECT_LT(k, n);
            EXPECT_EQ(k, brindle::uniform_index(b, n));
        }
    }
}

TEST(UniformIndex, HighWordOfProductWhenNotRejected) {
    std::mt19937_64 engine(1);
    std::mt19937_64 reference(1);
    const std::uint64_t n = 10;
    const std::uint64_t x = reference();
    // The index is the high 64 bits of x * n. When the low word is at least n, the first output is
    // accepted without a redraw, which the assertion confirms for seed 1.
    const brindle::uint128 product = static_cast<brindle::uint128>(x) * n;
    ASSERT_GE(static_cast<std::uint64_t>(product), n) << "seed chosen so no rejection happens";
    EXPECT_EQ(brindle::uniform_index(engine, n), static_cast<std::uint64_t>(product >> 64));
}

}  // namespace
