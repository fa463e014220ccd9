#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "samplers.hpp"
#include "simulator/simulator.hpp"

namespace {

constexpr std::uint64_t too_many = std::uint64_t{1} << 60;  // one past the largest vector

Simulator packed(const Domain& box, double radius, std::uint64_t attempts, std::uint64_t seed = 1) {
    Options options;
    options.random_seed = seed;
    options.maximum_attempts = attempts;
    Simulator simulator(box, test_samplers::constant(radius), options);
    simulator.run();
    return simulator;
}

bool empty(const std::pair<std::vector<double>, std::vector<double>>& estimate) {
    return estimate.first.empty() && estimate.second.empty();
}

TEST(PairCorrelationEstimate, NothingToEstimateGivesEmptySequences) {
    const Domain box{{10, 10, 10}, true};
    const Simulator none = packed(box, 0.5, 0);
    const Simulator one = packed(box, 0.5, 1);
    const Simulator many = packed(box, 0.5, 200);
    ASSERT_EQ(one.sphere_configuration().radii.size(), 1U);
    const struct {
        const Simulator* simulator;
        std::uint64_t bins, pairs;
    } cases[] = {
        {&none, 10, 1000},     {&one, 10, 1000},  {&one, too_many, too_many},
        {&many, 10, 0},        {&many, 0, 1000},  {&many, too_many, 0},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(empty(c.simulator->pair_correlation_monte_carlo(c.bins, c.pairs, 3)))
            << c.bins << " bins, " << c.pairs << " pairs";
    }
}

TEST(PairCorrelationEstimate, OversizedRequestsRaiseLengthErrors) {
    const Simulator simulator = packed(Domain{{10, 10, 10}, true}, 0.5, 200);
    EXPECT_THROW(simulator.pair_correlation_monte_carlo(10, too_many, 3), std::length_error);
    EXPECT_THROW(simulator.pair_correlation_monte_carlo(too_many, 10, 3), std::length_error);
}

TEST(PairCorrelationEstimate, BinsSpanHalfTheShortestEdgeWithOrWithoutWalls) {
    for (const bool periodic : {true, false}) {
        const Simulator simulator = packed(Domain{{10, 8, 6}, periodic}, 0.3, 500);
        const auto [centres, values] = simulator.pair_correlation_monte_carlo(4, 2000, 9);
        EXPECT_EQ(centres, (std::vector<double>{0.375, 1.125, 1.875, 2.625}));
        EXPECT_EQ(values.size(), 4U);
    }
}

TEST(PairCorrelationEstimate, RepeatableAndLeavesTheSimulationAlone) {
    Simulator simulator = packed(Domain{{10, 10, 10}, true}, 0.5, 300, 4);
    Simulator twin = packed(Domain{{10, 10, 10}, true}, 0.5, 300, 4);
    const auto first = simulator.pair_correlation_monte_carlo(20, 5000, 11);
    EXPECT_EQ(simulator.pair_correlation_monte_carlo(20, 5000, 11), first);
    EXPECT_NE(simulator.pair_correlation_monte_carlo(20, 5000, 12), first);
    EXPECT_EQ(simulator.random_engine, twin.random_engine);
    EXPECT_EQ(simulator.statistics.attempted_insertions, twin.statistics.attempted_insertions);
}

// Two spheres make one pair: every kept distance is theirs, in one bin.
TEST(PairCorrelationEstimate, TwoSpheresFillTheBinOfTheirDistance) {
    const Domain box{{10, 10, 10}, true};
    for (std::uint64_t seed = 1; seed < 50; ++seed) {
        Options options;
        options.random_seed = seed;
        options.maximum_spheres = 2;
        Simulator simulator(box, test_samplers::constant(0.5), options);
        simulator.run();
        const auto& p = simulator.sphere_configuration().positions;
        const double distance = std::sqrt(box.periodic_squared_distance(p[1], p[0]));
        if (!(distance < 5.0)) {
            continue;
        }
        const auto [centres, values] = simulator.pair_correlation_monte_carlo(10, 100, 1);
        const std::size_t bin = static_cast<std::size_t>(distance / 0.5);
        for (std::size_t k = 0; k < values.size(); ++k) {
            EXPECT_EQ(values[k] > 0.0, k == bin) << "bin " << k;
        }
        return;
    }
    FAIL() << "no seed put the two spheres closer than half the edge";
}

// Points that barely exclude one another are spread like an ideal gas: kept
// distances then fill each bin in proportion to its shell volume, so every
// bin gets the same value. That value follows from the normalisation, which
// scales the shell volume by density and sampled share of all pairs: the P
// kept pairs spread over the limit's sphere, against shell * (N / V) *
// (P / (N (N - 1) / 2)) expected, give (V (N - 1) / 2) / (4/3 pi limit^3).
TEST(PairCorrelationEstimate, IdealGasGivesTheSameValueInEveryBin) {
    const Simulator simulator = packed(Domain{{10, 10, 10}, true}, 0.001, 3000);
    const double n = static_cast<double>(simulator.sphere_configuration().radii.size());
    const double flat = (1000.0 * (n - 1.0) / 2.0) / (4.1887902047863905 * 125.0);
    const auto [centres, values] = simulator.pair_correlation_monte_carlo(8, 400000, 5);
    ASSERT_EQ(values.size(), 8U);
    for (std::size_t k = 1; k < values.size(); ++k) {
        EXPECT_NEAR(values[k] / flat, 1.0, 0.05) << "bin " << k;
    }
}

// With no pair of spheres closer than the limit the draws could never end,
// so the estimate refuses before drawing; asking for no pairs is still fine.
TEST(PairCorrelationEstimate, RefusesWhenNoPairLiesWithinTheLimit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        Domain box;
        double radius;
    } cases[] = {
        // Spheres of radius 0.3 lie 0.6 apart at least; the limit is 0.5.
        {"all pairs apart", Domain{{100, 1, 1}, false}, 0.3},
        // Centres with a NaN coordinate have no distance at all.
        {"NaN edge", Domain{{10, nan, 10}, true}, 0.3},
    };
    for (const auto& c : cases) {
        const Simulator simulator = packed(c.box, c.radius, 2000);
        ASSERT_GT(simulator.sphere_configuration().radii.size(), 10U) << c.name;
        try {
            simulator.pair_correlation_monte_carlo(10, 100, 1);
            ADD_FAILURE() << c.name << ": expected std::domain_error";
        } catch (const std::domain_error& e) {
            EXPECT_STREQ(e.what(),
                         "No pair of spheres lies closer than half the smallest box edge.");
        }
        EXPECT_TRUE(empty(simulator.pair_correlation_monte_carlo(10, 0, 1))) << c.name;
    }
}

}  // namespace
