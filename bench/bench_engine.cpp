// Cost of one random sequential addition attempt, against the cost of the
// three engine outputs that draw its centre; and the time the simulator's
// g(r) estimate takes to refuse a large packing in which no pair is close.
//
//   bench_engine            1.0e5 to 1.2e5 spheres (about a minute and a half); refusal at 1e6
//   bench_engine --small    1.0e4 to 1.2e4 spheres, for a quick look; refusal at 1e5
//   bench_engine --json     the same numbers as one JSON object, for run_all.py
//
// Monodisperse spheres of radius 1 in a periodic cube. The box is filled by
// `run` up to each packing fraction, then single attempts are timed there:
// at 0.30, and at 0.36, near the saturation limit of about 0.384 where
// nearly every candidate is rejected. The attempt near saturation is timed
// again with box and radius scaled by 10^29 and by 10^-32 (the spatial grid's
// cell then fixed at 10^-32): the units must not change the cost.
//
// The refusal: spheres of radius 0.3 between the walls of a slab one unit
// thick, so that every pair lies at least 0.6 apart, beyond the estimate's
// limit of half the shortest edge (0.5). Before drawing, the estimate has to
// establish that no pair lies within the limit, and refuses.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>

#include "simulator/simulator.hpp"

namespace {

class FixedRadius : public RadiusSampler {
public:
    explicit FixedRadius(double radius) : radius_(radius) {}
    double sample_radius(std::mt19937_64&) override { return radius_; }
    double maximum_radius() override { return radius_; }

private:
    double radius_;
};

using Clock = std::chrono::steady_clock;

double nanoseconds_between(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::nano>(end - start).count();
}

double nanoseconds_per_three_outputs(std::uint64_t repetitions) {
    std::mt19937_64 engine(12345);
    std::uint64_t sink = 0;
    const auto start = Clock::now();
    for (std::uint64_t i = 0; i < repetitions; ++i) {
        sink += engine();
        sink ^= engine();
        sink += engine();
    }
    const auto end = Clock::now();
    volatile std::uint64_t keep = sink;
    (void)keep;
    return nanoseconds_between(start, end) / static_cast<double>(repetitions);
}

struct Measurement {
    double start_fraction;
    double end_fraction;
    std::uint64_t spheres;
    std::uint64_t attempts;
    std::uint64_t accepted;
    double ns_per_attempt;
};

Measurement time_attempts(Simulator& simulator, std::uint64_t attempts) {
    const std::uint64_t accepted_before = simulator.statistics.accepted_insertions;
    const double start_fraction = simulator.statistics.packing_fraction_simulator;
    const auto start = Clock::now();
    for (std::uint64_t i = 0; i < attempts; ++i) {
        simulator.attempt_single_insertion();
    }
    const auto end = Clock::now();
    return {start_fraction, simulator.statistics.packing_fraction_simulator,
            simulator.sphere_configuration().radii.size(), attempts,
            simulator.statistics.accepted_insertions - accepted_before,
            nanoseconds_between(start, end) / static_cast<double>(attempts)};
}

struct Refusal {
    double edge;
    std::uint64_t spheres;
    double seconds;
};

// Seconds until the estimate refuses `spheres` spheres of radius 0.3 in a
// walled slab of edge x edge x 1, at about one sphere per 4 square units.
Refusal time_refusal(std::uint64_t spheres) {
    const double edge = std::sqrt(4.0 * static_cast<double>(spheres));
    Options options;
    options.random_seed = 2024;
    options.maximum_spheres = spheres;
    options.maximum_attempts = UINT64_MAX;
    options.maximum_consecutive_rejections = 0;
    Simulator simulator(Domain{{edge, edge, 1.0}, false}, std::make_shared<FixedRadius>(0.3),
                        options);
    simulator.run();
    const auto start = Clock::now();
    bool refused = false;
    try {
        simulator.pair_correlation_monte_carlo(10, 1, 1);
    } catch (const std::domain_error&) {
        refused = true;
    }
    const auto end = Clock::now();
    if (!refused) {
        std::fprintf(stderr, "the estimate did not refuse the slab\n");
        std::exit(1);
    }
    return {edge, simulator.sphere_configuration().radii.size(),
            nanoseconds_between(start, end) * 1e-9};
}

void fill_to(Simulator& simulator, double packing_fraction) {
    simulator.options.target_packing_fraction = packing_fraction;
    simulator.options.maximum_attempts = UINT64_MAX;
    simulator.options.maximum_consecutive_rejections = 0;
    simulator.run();
}

}  // namespace

int main(int argc, char** argv) {
    bool small = false;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0) {
            small = true;
        } else if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else {
            std::fprintf(stderr, "usage: %s [--small] [--json]\n", argv[0]);
            return 2;
        }
    }
    const double edge = small ? 52.0 : 112.0;
    const std::uint64_t saturated_attempts = small ? 1000000ULL : 5000000ULL;
    struct Row {
        double scale;         // of box and radius
        double spatial_cell;  // fixed spatial grid cell; 0: automatic
        double packing_fraction;
        std::uint64_t attempts;
    };
    // Few attempts at 0.30, where one in a few hundred is accepted, so the
    // packing fraction stays near it while they run. The rows of one scale
    // follow each other and share a simulator.
    const Row rows[] = {{1.0, 0.0, 0.30, small ? 100000ULL : 1000000ULL},
                        {1.0, 0.0, 0.36, saturated_attempts},
                        {1e29, 0.0, 0.36, saturated_attempts},
                        {1e-32, 1e-32, 0.36, saturated_attempts}};
    constexpr int row_count = sizeof(rows) / sizeof(rows[0]);

    const double reference = nanoseconds_per_three_outputs(20000000);
    Measurement measurements[row_count];
    std::unique_ptr<Simulator> simulator;
    for (int i = 0; i < row_count; ++i) {
        const Row& row = rows[i];
        if (i == 0 || row.scale != rows[i - 1].scale) {
            Options options;
            options.random_seed = 2024;
            options.spatial_grid_cell_size = row.spatial_cell;
            const double length = edge * row.scale;
            simulator = std::make_unique<Simulator>(Domain{{length, length, length}, true},
                                                    std::make_shared<FixedRadius>(row.scale),
                                                    options);
        }
        fill_to(*simulator, row.packing_fraction);
        measurements[i] = time_attempts(*simulator, row.attempts);
    }

    const Refusal refusal = time_refusal(small ? 100000 : 1000000);

    if (json) {
        std::printf("{\"edge\": %.17g, \"three_outputs_ns\": %.17g, \"rows\": [", edge, reference);
        for (int i = 0; i < row_count; ++i) {
            const Measurement& m = measurements[i];
            std::printf("%s{\"scale\": %.17g, \"spatial_cell\": %.17g, "
                        "\"target_fraction\": %.17g, \"start_fraction\": %.17g, "
                        "\"end_fraction\": %.17g, \"spheres\": %llu, \"attempts\": %llu, "
                        "\"accepted\": %llu, \"ns_per_attempt\": %.17g}",
                        i == 0 ? "" : ", ", rows[i].scale, rows[i].spatial_cell,
                        rows[i].packing_fraction, m.start_fraction, m.end_fraction,
                        static_cast<unsigned long long>(m.spheres),
                        static_cast<unsigned long long>(m.attempts),
                        static_cast<unsigned long long>(m.accepted), m.ns_per_attempt);
        }
        std::printf("], \"refusal\": {\"edge\": %.17g, \"spheres\": %llu, \"seconds\": %.17g}}\n",
                    refusal.edge, static_cast<unsigned long long>(refusal.spheres),
                    refusal.seconds);
        return 0;
    }

    std::printf("periodic cube of edge %.0f, spheres of radius 1, both times the scale\n\n", edge);
    std::printf("%-7s %-18s %10s %10s %10s %14s %12s\n", "scale", "packing fraction", "spheres",
                "attempts", "accepted", "ns / attempt", "x 3 outputs");
    for (int i = 0; i < row_count; ++i) {
        const Measurement& m = measurements[i];
        std::printf("%-7.0e %.4f to %.4f   %10llu %10llu %10llu %14.1f %12.1f\n", rows[i].scale,
                    m.start_fraction, m.end_fraction, static_cast<unsigned long long>(m.spheres),
                    static_cast<unsigned long long>(m.attempts),
                    static_cast<unsigned long long>(m.accepted), m.ns_per_attempt,
                    m.ns_per_attempt / reference);
    }
    std::printf("\n3 std::mt19937_64 outputs: %.1f ns\n", reference);
    std::printf("g(r) estimate refusing %llu spheres in a walled %.0f x %.0f x 1 slab: %.3f s\n",
                static_cast<unsigned long long>(refusal.spheres), refusal.edge, refusal.edge,
                refusal.seconds);
    return 0;
}
