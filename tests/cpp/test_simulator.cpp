/*
 * Tests for a sphere-insertion Simulator built from a Domain, a shared radius sampler and Options,
 * whose public fields (statistics, spatial_grid, random_engine, attempted_positions) are read
 * directly. Each attempt_single_insertion asks the sampler for a radius and then for its maximum,
 * sizes or grows the spatial grid from those, and only then draws a centre from random_engine and
 * accepts or rejects it. run() repeats attempts until the first configured limit is hit, then
 * computes final statistics and stops the timer. reset() clears spheres, grid and counters but
 * keeps box, options, sampler and the engine's position in its stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "samplers.hpp"
#include "simulator/simulator.hpp"

namespace {

using test_samplers::Cycle;

// A quiet NaN used to probe padding, coordinates and radius bounds.
const double nan = std::numeric_limits<double>::quiet_NaN();

Domain cube(double edge, bool periodic) { return Domain{{edge, edge, edge}, periodic}; }

Options seeded(std::uint64_t seed) {
    Options options;
    options.random_seed = seed;
    return options;
}

// Returns the message of any std::exception the call throws, or an empty string when it returns
// normally, so comparing with a message checks both that it threw and what it said.
template <class Call>
std::string error_of(Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Every sphere filed exactly once in the simulator's spatial grid, under the
// cell of its centre.
void expect_grid_holds_every_sphere_once(const Simulator& simulator) {
    // The grid has to exist before its cells can be read; a fatal assertion here returns from this
    // helper only.
    ASSERT_TRUE(simulator.spatial_grid);
    const auto& positions = simulator.sphere_configuration().positions;
    std::vector<std::size_t> filed;
    for (const auto& [key, indices] : simulator.spatial_grid->cells) {
        for (const std::size_t i : indices) {
            ASSERT_LT(i, positions.size());
            // Each filed index must sit under the key cell_of computes for its centre now, so a
            // sphere left under a stale key after the grid was rebuilt would fail here.
            EXPECT_EQ(simulator.spatial_grid->cell_of(positions[i]), key) << "sphere " << i;
            filed.push_back(i);
        }
    }
    // Sorting and comparing with 0..n-1 catches both a sphere filed twice and one never filed in a
    // single check.
    std::sort(filed.begin(), filed.end());
    std::vector<std::size_t> expected(positions.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expected[i] = i;
    }
    EXPECT_EQ(filed, expected);
}

TEST(SimulatorSetup, RefusesAnEmptySamplerWhateverTheSeed) {
    // Seed 0 and a non-zero seed take different seeding paths, and the null sampler must be
    // refused on both.
    for (const std::uint64_t seed : {0ULL, 7ULL}) {
        EXPECT_EQ(error_of([&] { Simulator(cube(10, true), nullptr, seeded(seed)); }),
                  "radius_sampler must be valid.");
    }
}

TEST(SimulatorSetup, StartsEmptyWithOnlyTheTimerStarted) {
    const Simulator simulator(cube(10, true), test_samplers::constant(0.5), seeded(3));
    const Statistics& s = simulator.statistics;
    // start_time must already hold a real clock reading, not the zero of a default Statistics.
    EXPECT_GT(s.start_time, 1.5e9);
    Statistics zero;
    zero.start_time = s.start_time;
    // Byte-for-byte comparison with a default Statistics carrying the same start_time: every
    // counter and result field must still be zero.
    EXPECT_EQ(std::memcmp(&zero, &s, sizeof(Statistics)), 0);
    EXPECT_TRUE(simulator.sphere_configuration().positions.empty());
    EXPECT_FALSE(simulator.spatial_grid_ready);
    EXPECT_FALSE(simulator.spatial_grid);
    EXPECT_EQ(simulator.maximum_sampled_radius, 0.0);
}

// Sets a fresh 300-attempt budget, so the same Simulator can be run again after reset.
std::vector<Vector3d> first_run(Simulator& simulator) {
    simulator.options.maximum_attempts = 300;
    return simulator.run().positions;
}

TEST(SimulatorSetup, SeedFixesTheStreamAndResetContinuesIt) {
    Simulator a(cube(10, true), test_samplers::constant(0.5), seeded(42));
    Simulator b(cube(10, true), test_samplers::constant(0.5), seeded(42));
    const std::vector<Vector3d> first = first_run(a);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first_run(b), first);
    a.reset();
    // The engine continues from where the first run left it, so the second run differs; reseeding
    // on reset would make it repeat.
    EXPECT_NE(first_run(a), first) << "the engine is not reseeded";

    // Two simulators seeded with 0 give different runs, so 0 is not used as a literal seed.
    Simulator from_device_1(cube(10, true), test_samplers::constant(0.5), seeded(0));
    Simulator from_device_2(cube(10, true), test_samplers::constant(0.5), seeded(0));
    EXPECT_NE(first_run(from_device_1), first_run(from_device_2));
}

TEST(SimulatorSetup, ResetClearsTheSimulationButNotBoxOptionsOrSampler) {
    Options options = seeded(5);
    options.store_attempt_positions = true;
    options.maximum_attempts = 200;
    const Domain box{{10, 9, 8}, false};
    auto sampler = test_samplers::constant(0.5);
    Simulator simulator(box, sampler, options);
    simulator.run();
    // Recorded so the check below can show that reset empties attempted_positions but keeps its
    // storage, unlike the sphere vectors, whose capacity drops to zero.
    const auto candidates_capacity = simulator.attempted_positions.capacity();
    simulator.reset();

    const SphereConfiguration& spheres = simulator.sphere_configuration();
    EXPECT_TRUE(spheres.positions.empty() && spheres.radii.empty());
    EXPECT_EQ(spheres.positions.capacity(), 0U);
    EXPECT_EQ(spheres.radii.capacity(), 0U);
    EXPECT_TRUE(simulator.attempted_positions.empty());
    EXPECT_EQ(simulator.attempted_positions.capacity(), candidates_capacity);
    EXPECT_EQ(simulator.statistics.attempted_insertions, 0U);
    EXPECT_EQ(simulator.statistics.total_runtime, 0.0);
    EXPECT_FALSE(simulator.spatial_grid);
    EXPECT_FALSE(simulator.spatial_grid_ready);
    EXPECT_EQ(simulator.maximum_sampled_radius, 0.0);
    EXPECT_EQ(simulator.domain.lengths, box.lengths);
    EXPECT_EQ(simulator.options.maximum_attempts, 200U);
    EXPECT_EQ(simulator.radius_sampler, sampler);
}

TEST(Attempt, SamplerDrawsComeFirstThenXYZWithRadiusPlusPaddingAsMargin) {
    const struct {
        Domain box;
        double padding;
        double margin;
    } cases[] = {
        {Domain{{10, 8, 6}, true}, 0.25, 0.0},
        {Domain{{10, 8, 6}, false}, 0.25, 0.75},
        {Domain{{10, 8, 6}, false}, -1.0, 0.5},
    };
    for (const auto& c : cases) {
        auto sampler = std::make_shared<Cycle>(std::vector<double>{0.5}, 0.5, 2);
        Options options = seeded(11);
        options.store_attempt_positions = true;
        options.containment_padding = c.padding;
        Simulator simulator(c.box, sampler, options);
        std::mt19937_64 reference(11);
        for (int attempt = 0; attempt < 3; ++attempt) {
            simulator.attempt_single_insertion();
            // Skips the two engine draws the sampler consumes in each attempt, so the reference
            // then draws the same centre the simulator does.
            reference.discard(2);
            const Vector3d expected = c.box.random_position(reference, c.margin);
            EXPECT_EQ(simulator.attempted_positions.back(), expected);
        }
        EXPECT_EQ(simulator.random_engine, reference);
        // Each attempt calls sample before maximum, with nothing else in between.
        EXPECT_EQ(sampler->calls, (std::vector<std::string>{"sample", "maximum", "sample",
                                                             "maximum", "sample", "maximum"}));
    }
}

TEST(Attempt, CountersFollowEveryAcceptanceAndRejection) {
    Options options = seeded(8);
    options.store_attempt_positions = true;
    Simulator simulator(cube(6, true), test_samplers::constant(1.0), options);
    std::uint64_t accepted = 0;
    std::uint64_t trailing_rejections = 0;
    const int attempts = 400;
    // trailing_rejections restarts at zero on every acceptance, matching what
    // consecutive_rejections must hold after the last attempt.
    for (int i = 0; i < attempts; ++i) {
        const bool ok = simulator.attempt_single_insertion();
        accepted += ok ? 1 : 0;
        trailing_rejections = ok ? 0 : trailing_rejections + 1;
    }
    const Statistics& s = simulator.statistics;
    ASSERT_GT(accepted, 5U);
    ASSERT_GT(trailing_rejections, 0U);
    EXPECT_EQ(s.attempted_insertions, static_cast<std::uint64_t>(attempts));
    EXPECT_EQ(s.accepted_insertions, accepted);
    EXPECT_EQ(s.rejected_insertions, attempts - accepted);
    EXPECT_EQ(s.consecutive_rejections, trailing_rejections);
    EXPECT_EQ(s.sphere_count, accepted);
    EXPECT_EQ(simulator.sphere_configuration().radii.size(), accepted);
    EXPECT_EQ(simulator.attempted_positions.size(), static_cast<std::size_t>(attempts));
    // The packing fraction is refreshed on every acceptance as total sphere volume over box
    // volume, 216 here; the multiplication order matches the simulator's so exact double equality
    // holds.
    EXPECT_EQ(s.packing_fraction_simulator,
              simulator.sphere_configuration().total_sphere_volume() / ((6.0 * 6.0) * 6.0));
    // An attempt alone neither stops the timer nor computes final statistics.
    EXPECT_EQ(s.total_runtime, 0.0);
    EXPECT_EQ(s.radius_median, 0.0);
}

TEST(Attempt, AcceptedCentresAreWrappedIntoAPeriodicBox) {
    Options options = seeded(21);
    options.maximum_attempts = 500;
    Simulator simulator(Domain{{4, 5, 6}, true}, test_samplers::constant(0.3), options);
    const Result result = simulator.run();
    ASSERT_FALSE(result.positions.empty());
    for (const Vector3d& p : result.positions) {
        // In a periodic box accepted centres are wrapped into [0, L) on each axis, with L being 4,
        // 5 and 6 here.
        EXPECT_TRUE(p.x >= 0 && p.x < 4 && p.y >= 0 && p.y < 5 && p.z >= 0 && p.z < 6);
    }
}

// Radius 1 in a cube of edge 10: a centre is contained when every coordinate lies in [1 + p, 9 -
// p]. The bounds themselves pass and the next double beyond fails; negative or NaN padding counts
// as 0, a NaN coordinate fails, and a periodic box contains every centre, NaN included.
TEST(WallTest, NonStrictDistanceOfRadiusPlusPaddingFromEveryWall) {
    const struct {
        bool periodic;
        double padding;
        Vector3d centre;
        bool contained;
    } cases[] = {
        {false, 0.0, {1.0, 1.0, 1.0}, true},
        {false, 0.0, {9.0, 9.0, 9.0}, true},
        {false, 0.0, {std::nextafter(1.0, 0.0), 5, 5}, false},
        {false, 0.0, {5, 5, std::nextafter(9.0, 10.0)}, false},
        {false, 0.5, {1.5, 8.5, 5}, true},
        {false, 0.5, {5, 5, 1.4}, false},
        {false, -3.0, {1.0, 5, 5}, true},  // negative padding counts as 0
        {false, nan, {1.0, 5, 5}, true},
        {false, 0.0, {nan, 5, 5}, false},
        {true, 0.0, {-5, 50, nan}, true},
    };
    for (const auto& c : cases) {
        Options options;
        options.containment_padding = c.padding;
        const Simulator simulator(cube(10, c.periodic), test_samplers::constant(1.0), options);
        EXPECT_EQ(simulator.is_contained(c.centre, 1.0), c.contained)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z << " p=" << c.padding;
    }
}

// Pairs an options tweak that sets one stopping limit with a check of the state that limit should
// leave.
struct StoppingCase {
    const char* name;
    std::function<void(Options&)> configure;
    std::function<void(const Simulator&)> check;
};

TEST(Run, StopsAtTheFirstLimitReachedAndStaysStopped) {
    // Stopping at the first sphere that meets the target keeps the overshoot below
    // sphere_fraction, the share one sphere of radius 0.5 adds in this box.
    const double sphere_fraction = 4.1887902047863905 * 0.125 / 1000.0;
    const StoppingCase cases[] = {
        {"sphere limit",
         [](Options& o) { o.maximum_spheres = 5; },
         [](const Simulator& s) { EXPECT_EQ(s.statistics.sphere_count, 5U); }},
        {"target packing fraction",
         [](Options& o) { o.target_packing_fraction = 0.05; },
         [&](const Simulator& s) {
             const double reached = s.statistics.packing_fraction_simulator;
             EXPECT_GE(reached, 0.05);
             EXPECT_LT(reached - sphere_fraction, 0.05);
             EXPECT_EQ(s.statistics.consecutive_rejections, 0U);
         }},
        {"consecutive rejections",
         [](Options& o) { o.maximum_consecutive_rejections = 50; },
         [](const Simulator& s) { EXPECT_EQ(s.statistics.consecutive_rejections, 50U); }},
    };
    for (const auto& c : cases) {
        Options options = seeded(13);
        // Zero must switch this limit off, or the other cases would stop at once; the large budget
        // must never be used up, as checked below.
        options.maximum_consecutive_rejections = 0;
        options.maximum_attempts = 1000000;
        c.configure(options);
        Simulator simulator(cube(10, true), test_samplers::constant(0.5), options);
        simulator.run();
        c.check(simulator);
        const Statistics after_first = simulator.statistics;
        EXPECT_LT(after_first.attempted_insertions, options.maximum_attempts) << c.name;

        // A second run on a stopped simulator makes no attempt but still refreshes its timing, so
        // runtime cannot shrink.
        const Result again = simulator.run();
        EXPECT_EQ(simulator.statistics.attempted_insertions, after_first.attempted_insertions)
            << c.name;
        EXPECT_GE(simulator.statistics.total_runtime, after_first.total_runtime) << c.name;
        EXPECT_EQ(again.radii.size(), after_first.sphere_count) << c.name;
    }
}

// maximum_attempts limits each call rather than the lifetime total: two runs of 10 give 20
// attempts.
TEST(Run, AttemptBudgetBelongsToEachCall) {
    Options options = seeded(2);
    options.maximum_attempts = 10;
    Simulator simulator(cube(10, true), test_samplers::constant(0.5), options);
    simulator.run();
    EXPECT_EQ(simulator.statistics.attempted_insertions, 10U);
    simulator.run();
    EXPECT_EQ(simulator.statistics.attempted_insertions, 20U);
}

TEST(Run, ZeroAttemptsStillComputesFinalStatisticsAndStopsTheTimer) {
    // A zero-attempt run still sets end_time but leaves the median at 0 with no spheres. After
    // three manual attempts with radii 1, 3 and 2, another zero-attempt run makes no new attempt
    // yet computes the median 2 from the spheres already placed.
    auto sampler = std::make_shared<Cycle>(std::vector<double>{1, 3, 2}, 3);
    Options options = seeded(4);
    options.maximum_attempts = 0;
    Simulator simulator(cube(100, true), sampler, options);
    const Result nothing = simulator.run();
    EXPECT_EQ(simulator.statistics.radius_median, 0.0) << "no sphere: left as it was";
    EXPECT_GT(simulator.statistics.end_time, 0.0);
    EXPECT_EQ(nothing.domain.lengths, simulator.domain.lengths);
    EXPECT_TRUE(nothing.positions.empty() && nothing.radii.empty());

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(simulator.attempt_single_insertion());
    }
    simulator.run();
    EXPECT_EQ(simulator.statistics.attempted_insertions, 3U);
    EXPECT_EQ(simulator.statistics.radius_median, 2.0);
}

TEST(FinalStatistics, RunningMeanPopulationDeviationAndEqualPackingFractions) {
    auto sampler = std::make_shared<Cycle>(std::vector<double>{1, 2, 4}, 4);
    Options options = seeded(6);
    options.maximum_spheres = 3;
    Simulator simulator(cube(100, true), sampler, options);
    const Result result = simulator.run();
    ASSERT_EQ(result.radii, (std::vector<double>{1, 2, 4}));
    const Statistics& s = simulator.statistics;
    // The running mean lands one unit in the last place below 7/3.
    EXPECT_EQ(s.radius_mean, std::nextafter(7.0 / 3.0, 0.0));
    const double m = s.radius_mean;
    const double squares = ((1 - m) * (1 - m) + (2 - m) * (2 - m)) + (4 - m) * (4 - m);
    // The divisor is 3, the sphere count, not 2: a population deviation taken around the stored
    // running mean.
    EXPECT_EQ(s.radius_std, std::sqrt(squares / 3));
    EXPECT_EQ(s.radius_median, 2.0);
    EXPECT_EQ(s.radius_min, 1.0);
    EXPECT_EQ(s.radius_max, 4.0);
    EXPECT_EQ(s.packing_fraction_geometry, s.packing_fraction_simulator);
    EXPECT_EQ(s.packing_fraction_geometry, ((4.1887902047863905 + 4.1887902047863905 * 8) +
                                            4.1887902047863905 * 64) /
                                               1000000.0);
}

TEST(FinalStatistics, MedianOfOddAndEvenCounts) {
    const struct {
        std::vector<double> radii;
        double median;
    } cases[] = {{{1, 3, 2}, 2.0}, {{1, 2, 3, 4}, 2.5}, {{0.5}, 0.5}, {{3, 1, 4, 1}, 2.0}};
    for (const auto& c : cases) {
        Options options = seeded(9);
        options.maximum_spheres = c.radii.size();
        Simulator simulator(cube(100, true), std::make_shared<Cycle>(c.radii, 4.0), options);
        simulator.run();
        ASSERT_EQ(simulator.statistics.sphere_count, c.radii.size());
        EXPECT_EQ(simulator.statistics.radius_median, c.median);
    }
}

// Cell size is twice the larger of the sampler's bound and the largest sampled radius, growing
// only when that exceeds the current cell by more than a quarter. Radius 0.6 asks for 1.2, within
// 1.25, and keeps 1.0, while 0.7 asks for 1.4 and regrows the grid. A NaN bound is ignored, zero
// falls back to 1e-12, and reset makes the next attempt size the grid afresh.
TEST(SpatialGridSizing, AutomaticCellFollowsTheLargerOfBoundAndSampledRadius) {
    const struct {
        std::vector<double> radii;
        double bound;
        std::vector<double> cells;  // cell size after each attempt
    } cases[] = {
        {{0.5, 0.5}, 0.5, {1.0, 1.0}},
        {{0.5, 0.6, 0.7, 0.6}, 0.5, {1.0, 1.0, 1.4, 1.4}},  // 1.2 is within a quarter
        {{0.1}, 2.0, {4.0}},
        {{0.1}, nan, {0.2}},
        {{0.0}, 0.0, {1e-12}},
    };
    for (const auto& c : cases) {
        Simulator simulator(cube(20, true), std::make_shared<Cycle>(c.radii, c.bound), seeded(1));
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            simulator.attempt_single_insertion();
            EXPECT_EQ(simulator.spatial_grid->cell_size, c.cells[i]) << "attempt " << i;
            expect_grid_holds_every_sphere_once(simulator);
        }
        simulator.reset();
        simulator.attempt_single_insertion();
        EXPECT_EQ(simulator.spatial_grid->cell_size, c.cells[0]) << "after reset";
    }
}

// An explicit spatial_grid_cell_size is used as given, even when smaller than the spheres.
TEST(SpatialGridSizing, FixedCellIsKeptHoweverLargeTheSpheres) {
    Options options = seeded(3);
    options.spatial_grid_cell_size = 0.05;
    options.maximum_attempts = 300;
    Simulator simulator(cube(10, true), test_samplers::constant(0.5), options);
    simulator.run();
    EXPECT_EQ(simulator.spatial_grid->cell_size, 0.05);
    expect_grid_holds_every_sphere_once(simulator);
}

TEST(AttemptFailures, LeaveWhatWasDoneBeforeTheFailure) {
    struct Case {
        const char* name;
        Domain box;
        std::shared_ptr<RadiusSampler> sampler;
        std::string error;
        double sampled;  // maximum_sampled_radius afterwards
        bool grid;
    };
    const Case cases[] = {
        {"sample_radius", cube(10, false), std::make_shared<test_samplers::Failing>(true),
         "no radius", 0.0, false},
        {"maximum_radius", cube(10, false), std::make_shared<test_samplers::Failing>(false),
         "no bound", 2.0, false},
        {"grid build", Domain{{10, 0, 10}, false}, test_samplers::constant(0.5),
         "Box lengths must be positive.", 0.5, false},
        {"margin", cube(1, false), test_samplers::constant(0.6),
         "Margin is too large for the domain size.", 0.6, true},
    };
    for (const Case& c : cases) {
        Options options = seeded(12);
        options.store_attempt_positions = true;
        Simulator simulator(c.box, c.sampler, options);
        const std::mt19937_64 engine_before = simulator.random_engine;
        for (int repeat = 0; repeat < 2; ++repeat) {
            EXPECT_EQ(error_of([&] { simulator.attempt_single_insertion(); }), c.error) << c.name;
        }
        EXPECT_EQ(simulator.statistics.attempted_insertions, 2U) << c.name;
        EXPECT_EQ(simulator.statistics.rejected_insertions, 0U) << c.name;
        EXPECT_EQ(simulator.maximum_sampled_radius, c.sampled) << c.name;
        EXPECT_EQ(simulator.spatial_grid_ready, c.grid) << c.name;
        EXPECT_EQ(static_cast<bool>(simulator.spatial_grid), c.grid) << c.name;
        EXPECT_TRUE(simulator.attempted_positions.empty()) << c.name;
        EXPECT_EQ(simulator.random_engine, engine_before) << c.name << ": no centre drawn";
    }
}

TEST(AttemptFailures, EndRunWithoutFinalStatisticsOrTimer) {
    // Two spheres fit; the third radius leaves no room between the walls.
    auto sampler = std::make_shared<Cycle>(std::vector<double>{0.5, 0.5, 20.0}, 0.5);
    Simulator simulator(cube(10, false), sampler, seeded(14));
    EXPECT_EQ(error_of([&] { simulator.run(); }), "Margin is too large for the domain size.");
    EXPECT_EQ(simulator.statistics.attempted_insertions, 3U);
    EXPECT_EQ(simulator.statistics.sphere_count, 2U);
    EXPECT_EQ(simulator.statistics.radius_median, 0.0);
    EXPECT_EQ(simulator.statistics.end_time, 0.0);
    EXPECT_EQ(simulator.statistics.total_runtime, 0.0);
}

// run copies box and spheres into the Result and leaves every pair-correlation field empty.
TEST(RunResult, CopiesBoxAndSpheresAndLeavesPairCorrelationEmpty) {
    Options options = seeded(15);
    options.maximum_attempts = 100;
    Simulator simulator(Domain{{7, 8, 9}, false}, test_samplers::constant(0.5), options);
    const Result result = simulator.run();
    EXPECT_EQ(result.domain.lengths, simulator.domain.lengths);
    EXPECT_FALSE(result.domain.periodic);
    EXPECT_EQ(result.positions, simulator.sphere_configuration().positions);
    EXPECT_EQ(result.radii, simulator.sphere_configuration().radii);
    EXPECT_FALSE(result.radii.empty());
    EXPECT_TRUE(result.pair_correlation_centers.empty() && result.pair_correlation_values.empty() &&
                result.pair_correlation_mean_values.empty() &&
                result.pair_correlation_std_values.empty());
}

}  // namespace
