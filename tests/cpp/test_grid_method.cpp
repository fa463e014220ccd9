/*
 * Checks the grid-based pair correlation of a Result against simpler counts written out here: a
 * loop over every pair, and a per-particle neighbour search on a SpatialGrid. The helpers repeat
 * the exact binning rule and the exact order of floating-point operations, so whole histograms and
 * g(r) vectors are compared with EXPECT_EQ rather than within a tolerance. Further tests cover
 * packings with no pair or one pair, bin edges, requested cell sizes, and boxes with zero or
 * negative lengths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/pair_correlation.hpp"
#include "core/result.hpp"
#include "core/spatial_grid.hpp"
#include "packing_fixtures.hpp"

namespace {

using Counts = std::vector<std::uint64_t>;
using fixtures::box;
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Bins one pair distance as the pair correlation does: d < distance, bin
// trunc(d / width) below bins; NaN never counted.
void count_distance(Counts& counts, double d, double distance, double width) {
    // Written as !(d < distance) so that a NaN distance, which fails every comparison, is dropped
    // here.
    if (!(d < distance)) {
        return;
    }
    const double q = d / width;
    // The quotient is compared before the cast because a d just under distance can still round to
    // q equal to the bin count. BinBoundaries shows such a case, and the pair is then dropped.
    if (q < static_cast<double>(counts.size())) {
        ++counts[static_cast<std::size_t>(q)];
    }
}

double pair_distance(const Result& r, std::size_t j, std::size_t k) {
    const Domain& b = r.domain;
    // Each axis difference goes through minimum_image, which leaves it unchanged in a walled box.
    // The sum adds x and y before z.
    const double dx = b.minimum_image(r.positions[k].x - r.positions[j].x, b.lengths[0]);
    const double dy = b.minimum_image(r.positions[k].y - r.positions[j].y, b.lengths[1]);
    const double dz = b.minimum_image(r.positions[k].z - r.positions[j].z, b.lengths[2]);
    return std::sqrt((dx * dx + dy * dy) + dz * dz);
}

// Every pair tested, no grid.
Counts all_pair_counts(const Result& r, std::uint64_t bins, double distance, double width) {
    Counts counts(bins);
    for (std::size_t j = 0; j < r.positions.size(); ++j) {
        // Starting k at j + 1 counts each unordered pair once and never pairs a particle with
        // itself.
        for (std::size_t k = j + 1; k < r.positions.size(); ++k) {
            count_distance(counts, pair_distance(r, j, k), distance, width);
        }
    }
    return counts;
}

// The grid search as first designed: one neighbour query per particle,
// keeping partners of higher index.
Counts per_particle_grid_counts(const Result& r, std::uint64_t bins, double distance,
                                double width, double grid_cell_size) {
    // The requested cell size is raised to at least a quarter of distance, then capped at
    // distance_limit when that is smaller. Without a request, the cell equals distance. For
    // example, distance 3 with a request of 0.5 gives max(0.75, 0.5) = 0.75 before the cap.
    const double limit = brindle::distance_limit(r.domain);
    double cell = distance;
    if (grid_cell_size > 0.0) {
        const double t = 0.25 * distance > grid_cell_size ? 0.25 * distance : grid_cell_size;
        cell = limit < t ? limit : t;
    }
    SpatialGrid grid(cell, r.domain);
    for (std::size_t i = 0; i < r.positions.size(); ++i) {
        grid.insert(i, r.positions[i]);
    }
    // range is the number of cells the search reaches on each side; ceil(3 / 0.75) = 4. A NaN
    // reach, as from 0 / 0 when distance is zero, or a reach outside the int64 range becomes
    // INT64_MIN.
    const double reach = std::ceil(distance / cell);
    const std::int64_t range =
        reach >= -0x1p63 && reach < 0x1p63 ? static_cast<std::int64_t>(reach) : INT64_MIN;
    Counts counts(bins);
    std::vector<std::size_t> candidates;
    for (std::size_t j = 0; j < r.positions.size(); ++j) {
        // candidates is reused across particles, so it must be cleared before each query.
        candidates.clear();
        grid.collect_neighbours(r.positions[j], range, candidates);
        for (const std::size_t k : candidates) {
            // Only partners of higher index are kept, so a pair found from both of its particles
            // is counted once.
            if (k > j) {
                count_distance(counts, pair_distance(r, j, k), distance, width);
            }
        }
    }
    return counts;
}

// g(r) written out from its definition.
std::vector<double> ideal_gas_ratio(const Counts& counts, double width, const Domain& b,
                                    double pairs) {
    std::vector<double> g;
    // The product order is fixed because g is compared exactly.
    const double volume = (b.lengths[1] * b.lengths[0]) * b.lengths[2];
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double hi = static_cast<double>(i + 1) * width;
        const double lo = static_cast<double>(i) * width;
        // The expected count in a shell is the shell's cube difference times the constant factor,
        // over the box volume, times the number of pairs. A non-positive expectation gives 0
        // instead of a division.
        const double e =
            (((std::pow(hi, 3.0) - std::pow(lo, 3.0)) * 4.1887902047863905) / volume) * pairs;
        g.push_back(e > 0.0 ? static_cast<double>(counts[i]) / e : 0.0);
    }
    return g;
}

std::uint64_t total(const Counts& counts) {
    std::uint64_t sum = 0;
    for (const auto c : counts) {
        sum += c;
    }
    return sum;
}

TEST(GridMethod, MatchesABruteForceCountBinForBin) {
    // Each box, bin count and maximum distance gets one brute-force reference, and every cell size
    // must then reproduce it exactly.
    const Domain boxes[] = {box(10, 10, 10, true), box(8, 10, 12, true), box(10, 6, 8, false)};
    const std::uint64_t bin_counts[] = {1, 7, 50};
    const double maximum_distances[] = {0.0, 2.5, 3.7};
    const double cell_sizes[] = {0.0, 1.0, 0.1, 100.0};
    for (const Domain& b : boxes) {
        const Result r = fixtures::uniform_packing(400, b, 7);
        const double n = static_cast<double>(r.positions.size());
        for (const std::uint64_t bins : bin_counts) {
            for (const double maximum_distance : maximum_distances) {
                // The requested distance is first turned into the one actually used, given the
                // box's distance_limit. The bin width follows from that distance.
                const double x = brindle::effective_maximum_distance(
                    maximum_distance, brindle::distance_limit(b));
                const double width = x / static_cast<double>(bins);
                const Counts expected = all_pair_counts(r, bins, x, width);
                // Requiring more than 100 counted pairs keeps the comparison from passing
                // trivially on empty histograms.
                ASSERT_GT(total(expected), 100u);
                const std::vector<double> g =
                    ideal_gas_ratio(expected, width, b, ((n - 1) * n) * 0.5);
                for (const double cell : cell_sizes) {
                    // A copy is used because compute_pair_correlation_function stores into the
                    // Result's pair_correlation_values, which the const r cannot take.
                    Result copy = r;
                    copy.compute_pair_correlation_function(bins, maximum_distance, "grid", 1, 0,
                                                           cell);
                    EXPECT_EQ(copy.pair_correlation_values, g)
                        << "periodic=" << b.periodic << " bins=" << bins
                        << " maximum_distance=" << maximum_distance << " cell=" << cell;
                }
            }
        }
    }
}

TEST(GridMethod, CellPairingFindsThePairsOfAPerParticleSearch) {
    // Points outside the box, far away, coincident, infinite and NaN: cases
    // in which only the grid decides which pairs are examined.
    std::vector<Vector3d> points = fixtures::uniform_packing(150, box(10, 10, 10, false), 3).positions;
    const std::vector<Vector3d> odd = {{-0.5, 1, 1}, {-3, 2, 2},    {10.2, 9, 9}, {31, 5, 5},
                                       {1, 1, 1},    {1, 1, 1},     {9.9, -0.2, 5},
                                       {nan, 1, 1},  {inf, 2, 2},   {5, 5, -inf}};
    // The odd points are inserted at index 40, so they sit among ordinary indices rather than only
    // at the end of the index order.
    points.insert(points.begin() + 40, odd.begin(), odd.end());
    const struct {
        double distance;
        double cell;
    } searches[] = {{3.0, 0.0}, {3.0, 1.0}, {3.0, 0.5}, {12.0, 1.5}, {2.0, 7.0}, {40.0, 0.0}};
    for (const bool periodic : {true, false}) {
        const Result r = fixtures::packing_of(points, box(10, 10, 10, periodic));
        for (const auto& s : searches) {
            const Counts expected = per_particle_grid_counts(r, 13, s.distance, 0.25, s.cell);
            // counts starts with a stray 99, so equality shows that the accumulator resizes and
            // zeroes it before counting.
            Counts counts{99};
            r.accumulate_pair_histogram_grid(counts, 13, s.distance, 0.25, s.cell);
            EXPECT_EQ(counts, expected)
                << "periodic=" << periodic << " distance=" << s.distance << " cell=" << s.cell;
        }
    }
}

TEST(GridMethod, AccumulateWithoutPairsGivesZeros) {
    for (const std::size_t n : {0, 1}) {
        const Result r = fixtures::uniform_packing(n, box(10, 10, 10, true), 1);
        // Both n = 0 and n = 1 have no pair. The stray fives must be replaced by exactly four
        // zeros.
        Counts counts{5, 5};
        r.accumulate_pair_histogram_grid(counts, 4, 2.0, 0.5, 0.0);
        EXPECT_EQ(counts, Counts(4, 0));
    }
}

TEST(GridMethod, SinglePairLandsInItsBinWithTheIdealGasRatio) {
    const double volume = 1000.0;
    // A pair 1 apart with bin width 0.5 lands in bin 2, the shell [1, 1.5). One pair in a box of
    // volume 1000 gives about 100.5.
    const double expected = 1.0 / (((std::pow(1.5, 3.0) - std::pow(1.0, 3.0)) * 4.1887902047863905) /
                                   volume);
    const Result walled = fixtures::packing_of({{1, 1, 1}, {2, 1, 1}}, box(10, 10, 10, false));
    // These points are 9 apart directly but 1 apart through the periodic face, so both packings
    // give the same single distance.
    const Result across = fixtures::packing_of({{0.5, 5, 5}, {9.5, 5, 5}}, box(10, 10, 10, true));
    for (const Result& r : {walled, across}) {
        const std::vector<double> g = r.compute_pair_correlation_grid(10, 5.0, 0.0);
        std::vector<double> want(10, 0.0);
        want[2] = expected;
        EXPECT_EQ(g, want) << "periodic=" << r.domain.periodic;
        EXPECT_NEAR(g[2], 100.5, 0.05);
    }
}

TEST(GridMethod, BinBoundaries) {
    // This is the largest double below 1. Divided by a width of 1/3 the quotient reaches 3, one
    // past the last bin, so the pair is dropped; with width 0.5 it falls in bin 1.
    const double below_one = 0.9999999999999999;
    const struct {
        std::vector<Vector3d> points;
        double x;
        std::uint64_t bins;
        Counts expected;
    } cases[] = {
        {{{1, 1, 1}, {3, 1, 1}}, 2.0, 4, {0, 0, 0, 0}},         // exactly x: left out
        {{{1, 1, 1}, {1, 1, 1}}, 2.0, 4, {1, 0, 0, 0}},         // coincident: bin 0
        {{{0, 0, 0}, {below_one, 0, 0}}, 1.0, 3, {0, 0, 0}},     // d / w rounds to bins
        {{{0, 0, 0}, {below_one, 0, 0}}, 1.0, 2, {0, 1}},        // just below x: counted
        {{{0, 0, 0}, {0.5, 0, 0}}, 1.0, 2, {0, 1}},              // lower edge is in the bin
    };
    for (const auto& c : cases) {
        const Result r = fixtures::packing_of(c.points, box(10, 10, 10, false));
        Counts counts;
        r.accumulate_pair_histogram_grid(counts, c.bins, c.x, c.x / static_cast<double>(c.bins),
                                         0.0);
        EXPECT_EQ(counts, c.expected) << c.points[1].x;
    }
}

TEST(GridMethod, CellSizeRequestDoesNotChangeTheResult) {
    const Result r = fixtures::uniform_packing(300, box(12, 12, 12, true), 11);
    // The requested cell size must not change the result: every request gives the automatic
    // vector. A NaN request, however, collects no pair.
    const std::vector<double> automatic = r.compute_pair_correlation_grid(20, 4.0, 0.0);
    for (const double cell : {0.01, 0.9, 2.5, 6.0, 50.0}) {
        EXPECT_EQ(r.compute_pair_correlation_grid(20, 4.0, cell), automatic) << cell;
    }
    EXPECT_EQ(r.compute_pair_correlation_grid(20, 4.0, nan), std::vector<double>(20, 0.0))
        << "a NaN cell size collects no pair";
}

// Returns what() of the std::invalid_argument that the grid throws for this box. Other exception
// types propagate to the caller.
std::string grid_error(const Domain& b) {
    const Result r = fixtures::packing_of({{0, 0, 0}, {1, 1, 1}}, b);
    try {
        r.compute_pair_correlation_grid(4, brindle::distance_limit(b), 0.0);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

TEST(GridMethod, RefusesBoxesWithoutVolume) {
    // The expected message depends on periodicity and on which lengths are zero or negative, so
    // each text is pinned per box.
    EXPECT_EQ(grid_error(box(10, 0, 10, true)), "cell_size must be positive.");
    EXPECT_EQ(grid_error(box(10, 10, -1, true)), "cell_size must be positive.");
    EXPECT_EQ(grid_error(box(10, 10, 0, false)), "Box lengths must be positive.");
    EXPECT_EQ(grid_error(box(0, 0, 0, false)), "cell_size must be positive.");
}

}  // namespace
