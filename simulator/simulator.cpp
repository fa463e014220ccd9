#include "simulator/simulator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

std::uint64_t seed_from(std::uint64_t requested) {
    if (requested != 0) {
        return requested;
    }
    std::random_device device("default");
    return static_cast<std::uint64_t>(device());
}

}  // namespace

Simulator::Simulator(Domain box, std::shared_ptr<RadiusSampler> sampler, Options settings)
    : domain(box),
      statistics(),
      radius_sampler(std::move(sampler)),
      options(settings),
      random_engine(seed_from(settings.random_seed)) {
    if (!radius_sampler) {
        throw std::invalid_argument("radius_sampler must be valid.");
    }
    reset();
}

void Simulator::reset() {
    std::vector<Vector3d>().swap(spheres_.positions);
    std::vector<double>().swap(spheres_.radii);
    statistics = Statistics{};
    spatial_grid_ready = false;
    maximum_sampled_radius = 0.0;
    spatial_grid.reset();
    attempted_positions.clear();
    accepted_radius_high_ = nan_value;
    accepted_radius_low_ = nan_value;
    accepted_volume_ = 0.0;
    overlap_grid_.reset();
    statistics.start_timer();
}

bool Simulator::attempt_single_insertion() {
    statistics.attempted_insertions += 1;
    const double r = radius_sampler->sample_radius(random_engine);
    if (r > maximum_sampled_radius) {
        maximum_sampled_radius = r;
    }
    const double bound = radius_sampler->maximum_radius();
    ensure_spatial_grid(bound > maximum_sampled_radius ? bound : maximum_sampled_radius);

    const Vector3d candidate = domain.random_position(random_engine, padding() + r);
    if (options.store_attempt_positions) {
        attempted_positions.push_back(candidate);
    }

    bool rejected = !is_contained(candidate, r);
    if (!rejected) {
        if (needs_overlap_grid(r)) {
            rebuild_overlap_grid(overlap_reach(r));
        }
        rejected = overlaps_existing(candidate, r);
    }
    if (rejected) {
        statistics.rejected_insertions += 1;
        statistics.consecutive_rejections += 1;
        return false;
    }

    const Vector3d centre = domain.wrap_position(candidate);
    const std::size_t index = spheres_.positions.size();
    spheres_.positions.push_back(centre);
    spheres_.radii.push_back(r);
    // Bookkeeping that later overlap tests and packing fractions rely on is
    // brought up to date as soon as the sphere is part of the configuration.
    accepted_volume_ += brindle::sphere_volume(r);
    if (!std::isnan(r)) {
        if (std::isnan(accepted_radius_high_) || r > accepted_radius_high_) {
            accepted_radius_high_ = r;
        }
        if (std::isnan(accepted_radius_low_) || r < accepted_radius_low_) {
            accepted_radius_low_ = r;
        }
    }
    try {
        spatial_grid->insert(index, centre);
        if (overlap_grid_ && index >= OverlapGrid::max_spheres) {
            overlap_grid_.reset();  // full: the plain scan takes over
        } else if (overlap_grid_) {
            file_for_overlaps(*overlap_grid_, index);
        }
    } catch (...) {
        // An overlap grid missing a sphere would hide overlaps: drop it, and
        // the next attempt files every sphere in a new one.
        overlap_grid_.reset();
        throw;
    }

    const std::uint64_t count = spheres_.positions.size();
    statistics.consecutive_rejections = 0;
    statistics.accepted_insertions += 1;
    statistics.sphere_count = count;
    const auto& lengths = domain.lengths;
    statistics.packing_fraction_simulator =
        accepted_volume_ / ((lengths[0] * lengths[1]) * lengths[2]);
    if (count == 1) {
        statistics.radius_min = r;
        statistics.radius_max = r;
        statistics.radius_mean = r;
    } else {
        if (r < statistics.radius_min) {
            statistics.radius_min = r;
        }
        if (r > statistics.radius_max) {
            statistics.radius_max = r;
        }
        const double n = static_cast<double>(count);
        statistics.radius_mean = (r / n) + (((n - 1.0) * statistics.radius_mean) / n);
    }
    return true;
}

void Simulator::ensure_spatial_grid(double radius) {
    const double fixed = options.spatial_grid_cell_size;
    if (fixed > 0.0) {
        if (!spatial_grid_ready) {
            install_spatial_grid(fixed);
        }
        return;
    }
    const double edge = 2.0 * radius > 1e-12 ? 2.0 * radius : 1e-12;
    if (!spatial_grid_ready || edge > 1.25 * spatial_grid->cell_size) {
        install_spatial_grid(edge);
    }
}

// Builds and fills the new grid before installing it, so a failed build
// leaves the old grid, and the spheres filed in it, as they were.
void Simulator::install_spatial_grid(double cell_size) {
    auto grid = std::make_unique<SpatialGrid>(cell_size, domain);
    const auto& positions = spheres_.positions;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        grid->insert(i, positions[i]);
    }
    spatial_grid = std::move(grid);
    spatial_grid_ready = true;
}

// A NaN radius overlaps nothing, so the overlap grid need not hold it.
void Simulator::file_for_overlaps(OverlapGrid& grid, std::size_t index) const {
    const double r = spheres_.radii[index];
    if (!std::isnan(r)) {
        grid.insert(index, spheres_.positions[index], r);
    }
}

// Files the spheres in a new overlap grid whose cells cover `reach`. The
// cells only grow, by a quarter at least, so that radii creeping upwards
// rebuild it rarely. Left to the plain scan of overlaps_existing: an
// unbounded reach, boxes the grid does not suit (an edge that is not
// positive and finite, a longest edge below 2^-1022), and a reach so long
// that fewer than three cells would fit along every axis (the grid would
// read every sphere anyway; the grid there is stays for the usual
// candidates).
void Simulator::rebuild_overlap_grid(double reach) {
    const double needed = reach * overlap_reach_slack;
    const auto& lengths = domain.lengths;
    const bool spans_box = lengths[0] < 3.0 * needed && lengths[1] < 3.0 * needed &&
                           lengths[2] < 3.0 * needed;
    if (!(needed > 0.0 && needed < std::numeric_limits<double>::infinity()) || spans_box ||
        !OverlapGrid::suits(domain) || spheres_.radii.size() > OverlapGrid::max_spheres) {
        return;
    }
    const double cell =
        overlap_grid_ ? std::max(needed, 1.25 * overlap_grid_->cell_size()) : needed;
    auto grid = std::make_unique<OverlapGrid>(cell, domain);
    for (std::size_t i = 0; i < spheres_.radii.size(); ++i) {
        file_for_overlaps(*grid, i);
    }
    overlap_grid_ = std::move(grid);
}

void Simulator::update_final_statistics() {
    const std::vector<double>& radii = spheres_.radii;
    const std::size_t n = radii.size();
    std::vector<double> sorted(radii);
    // NaN radii go last, so the order stays a strict weak ordering.
    std::sort(sorted.begin(), sorted.end(), [](double a, double b) {
        return a < b || (std::isnan(b) && !std::isnan(a));
    });
    const std::size_t k = n / 2;
    statistics.radius_median = (n % 2 == 1) ? sorted[k] : (sorted[k] + sorted[k - 1]) * 0.5;

    const double mean = statistics.radius_mean;
    double sum = 0.0;
    for (const double r : radii) {
        sum += (r - mean) * (r - mean);
    }
    statistics.radius_std = std::sqrt(sum / static_cast<double>(n));

    const auto& lengths = domain.lengths;
    statistics.packing_fraction_geometry =
        spheres_.total_sphere_volume() / ((lengths[0] * lengths[1]) * lengths[2]);
}

Result Simulator::run() {
    for (std::uint64_t attempt = 0; attempt < options.maximum_attempts; ++attempt) {
        if (options.maximum_spheres != 0 && spheres_.positions.size() >= options.maximum_spheres) {
            break;
        }
        if (options.target_packing_fraction > 0.0 &&
            statistics.packing_fraction_simulator >= options.target_packing_fraction) {
            break;
        }
        if (options.maximum_consecutive_rejections != 0 &&
            statistics.consecutive_rejections >= options.maximum_consecutive_rejections) {
            break;
        }
        attempt_single_insertion();
    }
    if (!spheres_.radii.empty()) {
        update_final_statistics();
    }
    statistics.stop_timer();

    Result result;
    result.domain = domain;
    result.positions = spheres_.positions;
    result.radii = spheres_.radii;
    return result;
}
