#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/domain.hpp"
#include "core/result.hpp"
#include "core/spatial_grid.hpp"
#include "core/vector3d.hpp"
#include "simulator/options.hpp"
#include "simulator/radius_sampler.hpp"
#include "simulator/sphere_configuration.hpp"
#include "simulator/statistics.hpp"

// Random sequential addition of non-overlapping spheres in a box. Every random
// number comes from `random_engine`, seeded once, so a run is reproducible
// from Options::random_seed.
class Simulator {
public:
    Simulator(Domain domain, std::shared_ptr<RadiusSampler> radius_sampler, Options options);

    void reset();
    bool attempt_single_insertion();
    Result run();

    const SphereConfiguration& sphere_configuration() const { return spheres_; }

    // g(r) of the accepted spheres from `pairs` random pairs closer than half
    // the smallest edge; leaves the simulation and its random stream alone.
    std::pair<std::vector<double>, std::vector<double>> pair_correlation_monte_carlo(
        std::uint64_t bins, std::uint64_t pairs, std::uint64_t seed) const;

    // Members in this order; the destructor releases the sampler last.
    Domain domain;
    Statistics statistics;
    std::shared_ptr<RadiusSampler> radius_sampler;
    Options options;
    std::mt19937_64 random_engine;

private:
    SphereConfiguration spheres_;

public:
    double maximum_sampled_radius = 0.0;
    bool spatial_grid_ready = false;
    std::unique_ptr<SpatialGrid> spatial_grid;
    std::vector<Vector3d> attempted_positions;

    void ensure_spatial_grid(double radius);
    bool overlaps_existing(const Vector3d& position, double radius) const;
    bool is_contained(const Vector3d& position, double radius) const;
};
