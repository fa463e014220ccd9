/*
 * Tests the pair-correlation helpers and the Result method that fills bin centres and values. They
 * cover the distance limit and the clamping of a requested distance, and check nearest-image
 * arithmetic bit for bit against the domain's own rule. They also cover method-name parsing, error
 * messages, which state survives a failed call, NaN inputs, and building a result from coordinate
 * rows. Most tests start from two fixture particles and call compute_pair_correlation_function
 * with a bin count, a requested maximum distance, a method name, a pair count and two further
 * arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/pair_correlation.hpp"
#include "analysis/result_construction.hpp"
#include "core/result.hpp"
#include "packing_fixtures.hpp"

namespace {

using fixtures::box;
// Serves as a box edge and as a requested distance, so both paths are checked for how NaN
// propagates.
const double nan = std::numeric_limits<double>::quiet_NaN();

// The two centres are one unit apart along x, well inside every box used here.
Result two_particles(const Domain& b) { return fixtures::packing_of({{1, 1, 1}, {2, 1, 1}}, b); }

// Periodic boxes give half the smallest edge, so (4, 2, 6) gives 1; walled boxes give the
// diagonal, so sqrt(9 + 16 + 144) = 13. A NaN edge after the first is passed over and gives 2, but
// a NaN first edge carries through.
TEST(DistanceLimit, HalfSmallestPeriodicEdgeOrWalledDiagonal) {
    EXPECT_EQ(brindle::distance_limit(box(10, 10, 10, true)), 5.0);
    EXPECT_EQ(brindle::distance_limit(box(4, 2, 6, true)), 1.0);
    EXPECT_EQ(brindle::distance_limit(box(3, 4, 12, false)), 13.0);
    EXPECT_EQ(brindle::distance_limit(box(4, nan, 6, true)), 2.0);
    EXPECT_TRUE(std::isnan(brindle::distance_limit(box(nan, 4, 6, true))));
}

// A request above the limit, or zero or negative, falls back to the limit, while 2 and exactly 13
// are kept. A NaN request stays NaN instead of being clamped.
TEST(DistanceLimit, RequestedDistanceIsClamped) {
    const struct { double requested, expected; } cases[] = {
        {20.0, 13.0}, {0.0, 13.0}, {-1.0, 13.0}, {2.0, 2.0}, {13.0, 13.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(brindle::effective_maximum_distance(c.requested, 13.0), c.expected) << c.requested;
    }
    EXPECT_TRUE(std::isnan(brindle::effective_maximum_distance(nan, 13.0)));
}

// Comparing raw bit patterns lets EXPECT_EQ tell -0.0 from 0.0 and treat NaN results as equal,
// which a comparison of doubles would not.
std::uint64_t bits(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof v);
    return b;
}

// Negative, zero, infinite and NaN edges are included so the two routines must agree even where
// the result is not meaningful.
TEST(NearestImage, MatchesTheBoxRuleBitForBit) {
    const double inf = std::numeric_limits<double>::infinity();
    const double lengths[] = {10.0, 3.0, -4.0, 0.0, inf, nan};
    const double differences[] = {0.0, -0.0, 5.0, -5.0, 7.0, -7.0, 16.0, -16.0, 1.5, -1.5,
                                  2.0, -2.0, 1e-300, inf, -inf, nan};
    for (const double length : lengths) {
        const Domain periodic = box(length, length, length, true);
        for (const double d : differences) {
            EXPECT_EQ(bits(brindle::nearest_image(d, length)), bits(periodic.minimum_image(d, length)))
                << "d=" << d << " L=" << length;
        }
    }
    // Against an edge of 10, 7 and -7 become -3 and 3, but 16 becomes 6, not -4. On the next line
    // -2.5 against an edge of 4 becomes 1.5.
    EXPECT_EQ(brindle::minimum_image_vector({7, -7, 5}, {10, 10, 10}), (Vector3d{-3, 3, 5}));
    EXPECT_EQ(brindle::minimum_image_vector({16, 0.5, -2.5}, {10, 1, 4}), (Vector3d{6, 0.5, 1.5}));
}

// A request of 0 falls back to the limit 5, so 5 bins are 1 wide with centres 0.5 to 4.5. One bin
// up to 3.0 has its centre at 1.5. Neither call fills the mean or standard-deviation sequences.
TEST(PairCorrelationFunction, StoresBinCentres) {
    Result r = two_particles(box(10, 10, 10, true));
    r.compute_pair_correlation_function(5, 0.0, "grid", 100000000, 0, 0.0);
    EXPECT_EQ(r.pair_correlation_centers, (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5}));
    EXPECT_EQ(r.pair_correlation_values.size(), 5u);
    r.compute_pair_correlation_function(1, 3.0, "grid", 1, 0, 0.0);
    EXPECT_EQ(r.pair_correlation_centers, (std::vector<double>{1.5}));
    EXPECT_EQ(r.pair_correlation_values.size(), 1u);
    EXPECT_TRUE(r.pair_correlation_mean_values.empty());
    EXPECT_TRUE(r.pair_correlation_std_values.empty());
}

// Each accepted spelling must reproduce the result of calling the grid or Monte Carlo routine
// directly with the same arguments.
TEST(PairCorrelationFunction, MethodNamesIgnoreCase) {
    const Result r = two_particles(box(10, 10, 10, false));
    const std::vector<double> grid = r.compute_pair_correlation_grid(10, 5.0, 0.0);
    const std::vector<double> mc = r.compute_pair_correlation_monte_carlo(10, 500, 3, 5.0);
    for (const std::string name : {"grid", "GRID", "Grid", "gRiD"}) {
        Result copy = r;
        copy.compute_pair_correlation_function(10, 5.0, name, 500, 3, 0.0);
        EXPECT_EQ(copy.pair_correlation_values, grid) << name;
    }
    for (const std::string name : {"mc", "MC", "mC", "monte-carlo", "Monte-Carlo", "MONTE-CARLO"}) {
        Result copy = r;
        copy.compute_pair_correlation_function(10, 5.0, name, 500, 3, 0.0);
        EXPECT_EQ(copy.pair_correlation_values, mc) << name;
    }
}

// Returns the exception message, or an empty string if the call succeeds. It always asks for 4
// bins and the default distance.
std::string failure(Result& r, const std::string& method, std::uint64_t pairs) {
    try {
        r.compute_pair_correlation_function(4, 0.0, method, pairs, 0, 0.0);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// After every failure the four centres are already written, while values preset to {1, 2} are
// cleared. Names with a trailing space or an embedded NUL are rejected, and a pair count of 0
// fails only for Monte Carlo.
TEST(PairCorrelationFunction, ErrorsKeepTheCentresOfTheFailedCall) {
    const std::string unknown = "method must be 'grid' or 'monte-carlo'.";
    const std::string no_pairs =
        "maximum_number_of_pairs must be positive when method is monte-carlo.";
    const struct {
        std::string method;
        std::uint64_t pairs;
        Domain domain;
        std::string message;
    } cases[] = {
        {"monte_carlo", 10, box(10, 10, 10, true), unknown},
        {"montecarlo", 10, box(10, 10, 10, true), unknown},
        {"g", 10, box(10, 10, 10, true), unknown},
        {"grid ", 10, box(10, 10, 10, true), unknown},
        {std::string("grid\0", 5), 10, box(10, 10, 10, true), unknown},
        {"", 10, box(10, 10, 10, true), unknown},
        {"mc", 0, box(10, 10, 10, true), no_pairs},
        {"Monte-Carlo", 0, box(10, 10, 10, true), no_pairs},
        {"grid", 10, box(10, 10, 0, false), "Box lengths must be positive."},
    };
    for (const auto& c : cases) {
        Result r = two_particles(c.domain);
        r.pair_correlation_values = {1.0, 2.0};
        EXPECT_EQ(failure(r, c.method, c.pairs), c.message) << c.method;
        EXPECT_EQ(r.pair_correlation_centers.size(), 4u);
        EXPECT_TRUE(r.pair_correlation_values.empty());
    }
    Result grid_without_pairs = two_particles(box(10, 10, 10, true));
    EXPECT_EQ(failure(grid_without_pairs, "grid", 0), "") << "the grid method ignores the count";
}

// With zero or one particle even an unknown method raises no error, and stale centres are cleared.
// Zero bins with "mc" and zero pairs is also accepted.
TEST(PairCorrelationFunction, NothingToComputeIsNoError) {
    const std::vector<Vector3d> none;
    const std::vector<Vector3d> one = {{1, 1, 1}};
    for (const auto& points : {none, one}) {
        Result r = fixtures::packing_of(points, box(10, 10, 10, true));
        r.pair_correlation_centers = {1.0};
        EXPECT_EQ(failure(r, "neither", 0), "");
        EXPECT_TRUE(r.pair_correlation_centers.empty());
        EXPECT_TRUE(r.pair_correlation_values.empty());
    }
    Result r = two_particles(box(10, 10, 10, true));
    r.compute_pair_correlation_function(0, 0.0, "mc", 0, 0, 0.0);
    EXPECT_TRUE(r.pair_correlation_centers.empty());
}

// 2^60 bins makes the vector resize throw. The expected message is the one the GNU standard
// library gives.
TEST(PairCorrelationFunction, TooManyBinsFailWithBothSequencesEmpty) {
    Result r = two_particles(box(10, 10, 10, true));
    // Leaves three centres in place, so the emptiness checked after the failure shows that the
    // failed call cleared them.
    r.compute_pair_correlation_function(3, 0.0, "grid", 1, 0, 0.0);
    try {
        r.compute_pair_correlation_function(std::uint64_t{1} << 60, 0.0, "grid", 1, 0, 0.0);
        FAIL() << "no length_error";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "vector::_M_default_append");
    }
    EXPECT_TRUE(r.pair_correlation_centers.empty());
    EXPECT_TRUE(r.pair_correlation_values.empty());
}

// A NaN request gives NaN centres and all-zero values for both methods.
TEST(PairCorrelationFunction, NaNInputsGiveZerosNotErrors) {
    for (const std::string method : {"grid", "mc"}) {
        Result r = two_particles(box(10, 10, 10, true));
        r.compute_pair_correlation_function(4, nan, method, 100, 0, 0.0);
        for (const double c : r.pair_correlation_centers) {
            EXPECT_TRUE(std::isnan(c));
        }
        EXPECT_EQ(r.pair_correlation_values, std::vector<double>(4, 0.0)) << method;

        // The NaN y edge is passed over, giving limit 2, so 4 bins are 0.5 wide with centres 0.25
        // to 1.75.
        Result unknown_edge = two_particles(box(4, nan, 6, true));
        unknown_edge.compute_pair_correlation_function(4, 0.0, method, 100, 0, 0.0);
        EXPECT_EQ(unknown_edge.pair_correlation_centers,
                  (std::vector<double>{0.25, 0.75, 1.25, 1.75}));
        EXPECT_EQ(unknown_edge.pair_correlation_values, std::vector<double>(4, 0.0)) << method;
    }
}

// A single radius for two positions is kept as given.
TEST(CoordinateLists, EveryRowHoldsExactlyThreeValues) {
    const Domain b = box(1, 2, 3, true);
    const auto r = brindle::from_coordinate_lists({{0, 0, 0}, {1, 2, 3}}, {0.5}, b);
    EXPECT_EQ(r->positions, (std::vector<Vector3d>{{0, 0, 0}, {1, 2, 3}}));
    EXPECT_EQ(r->radii, (std::vector<double>{0.5}));
    EXPECT_EQ(r->domain.lengths, b.lengths);
    // Rows of two values, a row of four after a valid row, and an empty row must all be rejected.
    for (const std::vector<std::vector<double>>& rows :
         {std::vector<std::vector<double>>{{1, 2}}, {{1, 2, 3}, {1, 2, 3, 4}}, {{}}}) {
        EXPECT_THROW(
            {
                try {
                    // The inner catch checks the message and then rethrows, so EXPECT_THROW still
                    // sees the exception type.
                    brindle::from_coordinate_lists(rows, {}, b);
                } catch (const std::invalid_argument& e) {
                    EXPECT_STREQ(e.what(), "Each position entry must contain exactly three values.");
                    throw;
                }
            },
            std::invalid_argument);
    }
}

}  // namespace
