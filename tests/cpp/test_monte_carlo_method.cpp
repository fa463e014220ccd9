/*
 * Checks the sampled estimates of the pair correlation. sample_pair_distance draws two distinct
 * particle indices and returns their distance, the Monte Carlo histogram is built from it, and the
 * random-pairs variant redraws only the second index. Each is compared exactly with a reference
 * loop that consumes the same engine outputs in the same order. Any change in how many outputs a
 * draw takes therefore shows up as a mismatch. Boxes without volume, seeds and oversized bin
 * counts are covered too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "analysis/pair_correlation.hpp"
#include "core/random.hpp"
#include "core/result.hpp"
#include "packing_fixtures.hpp"

namespace {

using Counts = std::vector<std::uint64_t>;
using fixtures::box;

// Three particles whose three pair distances differ: 1, 3 and sqrt(10).
const std::vector<Vector3d> triangle = {{1, 1, 1}, {2, 1, 1}, {1, 4, 1}};

// Sums x and y before z, as the domain's squared distance does, so the comparison can be exact.
double distance_between(std::uint64_t i, std::uint64_t j) {
    const Vector3d& a = triangle[i];
    const Vector3d& b = triangle[j];
    return std::sqrt(((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)) +
                     (b.z - a.z) * (b.z - a.z));
}

TEST(SamplePairDistance, DrawsBothIndicesAgainUntilTheyDiffer) {
    const Domain walled = box(10, 10, 10, false);
    for (const std::size_t n : {2, 3}) {
        std::mt19937_64 engine(42);
        std::mt19937_64 reference(42);
        for (int draw = 0; draw < 200; ++draw) {
            std::uint64_t i = 0;
            std::uint64_t j = 0;
            // On a collision both indices are drawn again, not only j. The final engine comparison
            // confirms that no extra output was used.
            do {
                i = brindle::uniform_index(reference, n);
                j = brindle::uniform_index(reference, n);
            } while (i == j);
            ASSERT_EQ(brindle::sample_pair_distance(n, triangle, engine, walled),
                      distance_between(i, j));
        }
        EXPECT_EQ(engine(), reference()) << "same number of engine outputs used";
    }
}

TEST(SamplePairDistance, UsesTheNearestImageInAPeriodicBox) {
    const std::vector<Vector3d> across = {{0.5, 9.5, 5}, {9.5, 0.5, 5}};
    std::mt19937_64 engine(1);
    // 0.5 and 9.5 on both x and y are 1 apart per axis through the faces, giving sqrt(2). Between
    // walls they are 9 apart per axis, giving sqrt(162).
    EXPECT_EQ(brindle::sample_pair_distance(2, across, engine, box(10, 10, 10, true)),
              std::sqrt(2.0));
    EXPECT_EQ(brindle::sample_pair_distance(2, across, engine, box(10, 10, 10, false)),
              std::sqrt(162.0));
}

TEST(MonteCarloMethod, SinglePairFillsItsBinOnEveryDraw) {
    const Result r = fixtures::packing_of({{1, 1, 1}, {2, 1, 1}}, box(10, 10, 10, false));
    // With one pair, every one of the 1000 draws returns distance 1, so bin 2 holds them all. It
    // is divided by that shell's expected share times 1000 draws.
    const std::vector<double> g = r.compute_pair_correlation_monte_carlo(10, 1000, 5, 5.0);
    std::vector<double> want(10, 0.0);
    want[2] = 1000.0 /
              ((((std::pow(1.5, 3.0) - std::pow(1.0, 3.0)) * 4.1887902047863905) / 1000.0) * 1000.0);
    EXPECT_EQ(g, want);
}

TEST(MonteCarloMethod, HistogramBinsEachSampledDistance) {
    // Counts from a reference loop over sample_pair_distance, binned by hand;
    // the histogram must agree whatever short cuts it takes.
    const Result r = fixtures::uniform_packing(500, box(9, 10, 11, true), 21);
    for (const double distance : {4.5, 1.0, 0.0}) {
        const double width = 0.3;
        Counts expected(17);
        std::mt19937_64 engine(77);
        for (int draw = 0; draw < 20000; ++draw) {
            const double d = brindle::sample_pair_distance(500, r.positions, engine, r.domain);
            // The same rule as the grid helper: below distance and a quotient below the bin count.
            // Distance 0 counts nothing.
            if (d < distance && d / width < 17) {
                ++expected[static_cast<std::size_t>(d / width)];
            }
        }
        // Three stray counts show that the histogram is resized to 17 bins and cleared first.
        Counts counts{1, 2, 3};
        r.accumulate_pair_histogram_monte_carlo(counts, 17, 20000, 77, distance, width);
        EXPECT_EQ(counts, expected) << distance;
    }
}

TEST(MonteCarloMethod, ReproducibleFromItsSeed) {
    const Result r = fixtures::uniform_packing(200, box(10, 10, 10, true), 4);
    const std::vector<double> first = r.compute_pair_correlation_monte_carlo(25, 50000, 0, 5.0);
    EXPECT_EQ(r.compute_pair_correlation_monte_carlo(25, 50000, 0, 5.0), first);
    EXPECT_NE(r.compute_pair_correlation_monte_carlo(25, 50000, 1, 5.0), first);

    int non_zero = 0;
    // One draw gives one distance, so at most one bin can be non-zero.
    for (const double v : r.compute_pair_correlation_monte_carlo(25, 1, 9, 5.0)) {
        non_zero += v != 0.0;
    }
    EXPECT_LE(non_zero, 1) << "a single draw fills at most one bin";
}

TEST(MonteCarloMethod, BoxWithoutVolumeGivesZerosWithoutError) {
    // A zero or negative edge gives all zeros here, whereas the grid method throws for such boxes.
    for (const Domain& b : {box(10, 10, 0, false), box(10, -1, 10, true)}) {
        const Result r = fixtures::packing_of({{1, 1, 1}, {2, 1, 1}, {1, 2, 3}}, b);
        const double x = brindle::distance_limit(b);
        EXPECT_EQ(r.compute_pair_correlation_monte_carlo(6, 1000, 3, x), std::vector<double>(6, 0.0));
    }
}

TEST(RandomPairs, RedrawsOnlyTheSecondIndexAndClampsItself) {
    const Result r = fixtures::packing_of(triangle, box(10, 10, 10, false));
    const std::uint64_t draws = 3000;
    for (const double maximum_distance : {0.0, 3.2, 40.0}) {
        const double x = brindle::effective_maximum_distance(maximum_distance,
                                                             brindle::distance_limit(r.domain));
        const double width = x / 8.0;
        Counts counts(8);
        std::mt19937_64 reference(13);
        for (std::uint64_t draw = 0; draw < draws; ++draw) {
            const std::uint64_t i = brindle::uniform_index(reference, 3);
            std::uint64_t j = brindle::uniform_index(reference, 3);
            // Only j is redrawn on a collision, so this loop consumes outputs differently from
            // sample_pair_distance. With seed 13 it must still match the method exactly.
            while (j == i) {
                j = brindle::uniform_index(reference, 3);
            }
            const double d = distance_between(i, j);
            if (d < x && d / width < 8) {
                ++counts[static_cast<std::size_t>(d / width)];
            }
        }
        std::vector<double> want(8);
        // The expected g comes from the library's own normalisation, so only the counting is under
        // test.
        brindle::normalise_pair_histogram(counts, width, 1000.0, static_cast<double>(draws), want);
        EXPECT_EQ(r.compute_pair_correlation_random_pairs(8, draws, 13, maximum_distance), want)
            << maximum_distance;
    }
    // Zero draws give zeros in every bin, and zero bins give an empty vector.
    EXPECT_EQ(r.compute_pair_correlation_random_pairs(8, 0, 13, 5.0), std::vector<double>(8, 0.0));
    EXPECT_TRUE(r.compute_pair_correlation_random_pairs(0, 10, 13, 5.0).empty());
}

TEST(PairCorrelationMethods, LengthErrorBeyondTheLargestSequence) {
    const Result r = fixtures::packing_of(triangle, box(10, 10, 10, false));
    // 2^60 bins exceed the largest vector that the methods can allocate, so each method throws
    // std::length_error.
    const std::uint64_t too_many = std::uint64_t{1} << 60;
    EXPECT_THROW(r.compute_pair_correlation_grid(too_many, 1.0, 0.0), std::length_error);
    EXPECT_THROW(r.compute_pair_correlation_monte_carlo(too_many, 1, 0, 1.0), std::length_error);
    EXPECT_THROW(r.compute_pair_correlation_random_pairs(too_many, 1, 0, 1.0), std::length_error);
}

}  // namespace
