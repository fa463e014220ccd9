#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/domain.hpp"
#include "core/result.hpp"
#include "core/spatial_grid.hpp"
#include "core/vector3d.hpp"
#include "simulator/options.hpp"
#include "simulator/overlap_grid.hpp"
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
    // Throws std::domain_error when no pair is that close (the draws could
    // never end).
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
    // Whether the overlap test of a candidate of this radius now searches the
    // overlap grid's cells next to the candidate, rather than every sphere.
    bool searches_cells(double radius) const;

private:
    // Room between the overlap reach and the overlap grid's cell, so that
    // rounding in cell indices, and in the distance test itself, never puts
    // a sphere that can overlap more than one cell away.
    static constexpr double overlap_reach_slack = 1.0 + 0x1p-20;

    double separation() const;
    double padding() const;
    double overlap_reach(double radius) const;
    bool grid_covers(double reach) const;
    bool needs_overlap_grid(double radius) const;
    void rebuild_overlap_grid(double reach);
    void file_for_overlaps(OverlapGrid& grid, std::size_t index) const;
    void install_spatial_grid(double cell_size);
    void update_final_statistics();

    // Largest and smallest accepted radii, NaN radii left out (NaN while no
    // other radius has been accepted): they bound how far an overlap reaches.
    double accepted_radius_high_ = 0.0;
    double accepted_radius_low_ = 0.0;
    // total_sphere_volume() kept up to date term by term, in index order.
    double accepted_volume_ = 0.0;
    // The spheres again, filed for the overlap test (see overlap_grid.hpp).
    std::unique_ptr<OverlapGrid> overlap_grid_;
};

// The overlap test and what it needs are inline: they run in every attempt.

inline double Simulator::separation() const {
    const double s = options.minimum_center_separation_addition;
    return s > 0.0 ? s : 0.0;
}

inline double Simulator::padding() const {
    const double p = options.containment_padding;
    return p > 0.0 ? p : 0.0;
}

inline bool Simulator::is_contained(const Vector3d& position, double radius) const {
    if (domain.periodic) {
        return true;
    }
    const double l = padding() + radius;
    const auto& lengths = domain.lengths;
    return l <= position.x && l <= position.y && l <= position.z && position.x <= lengths[0] - l &&
           position.y <= lengths[1] - l && position.z <= lengths[2] - l;
}

// The overlap rule is decided pair by pair exactly as ((r_j + r) + s)^2 >
// squared (nearest-image) distance. Which spheres are compared decides only
// the speed, as long as every sphere that meets the rule is among them: then
// every search gives the same answer.
//
// The reach is the largest |(r_j + r) + s| over the accepted radii r_j.
// Rounding is monotone, so that sum is largest in magnitude at the largest or
// the smallest accepted radius, and a sphere farther than the reach along any
// axis cannot overlap. NaN when an infinite radius meets its opposite.
inline double Simulator::overlap_reach(double radius) const {
    const double s = separation();
    const double high = std::fabs((accepted_radius_high_ + radius) + s);
    const double low = std::fabs((accepted_radius_low_ + radius) + s);
    if (std::isnan(high) || std::isnan(low)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::max(high, low);
}

inline bool Simulator::grid_covers(double reach) const {
    return overlap_grid_ && reach * overlap_reach_slack <= overlap_grid_->cell_size();
}

// Whether the overlap grid is missing or too fine for this candidate.
inline bool Simulator::needs_overlap_grid(double radius) const {
    if (spheres_.radii.empty() || std::isnan(accepted_radius_high_)) {
        return false;
    }
    return !grid_covers(overlap_reach(radius));
}

inline bool Simulator::searches_cells(double radius) const {
    return !spheres_.radii.empty() && !std::isnan(accepted_radius_high_) &&
           grid_covers(overlap_reach(radius));
}

inline bool Simulator::overlaps_existing(const Vector3d& position, double radius) const {
    // A NaN on either side of the rule means no overlap: with a NaN radius, or
    // while every accepted radius is NaN, nothing can overlap; with a reach
    // of 0 every contact distance is 0.
    const std::vector<double>& radii = spheres_.radii;
    if (radii.empty() || std::isnan(radius) || std::isnan(accepted_radius_high_)) {
        return false;
    }
    const double reach = overlap_reach(radius);
    if (reach == 0.0) {
        return false;
    }
    const double s = separation();
    if (grid_covers(reach)) {
        return overlap_grid_->overlaps(position, radius, s, spheres_.positions, radii);
    }
    for (std::size_t j = 0; j < radii.size(); ++j) {
        double contact = (radii[j] + radius) + s;
        contact *= contact;
        if (contact > domain.periodic_squared_distance(position, spheres_.positions[j])) {
            return true;
        }
    }
    return false;
}
