#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/domain.hpp"
#include "core/vector3d.hpp"

// One finished packing and the results of its analysis. A record made by a
// simulator run in brindle_pack is read and destroyed by brindle_gauge, so
// both modules compile this one definition.
struct Result {
    Domain domain;
    std::vector<Vector3d> positions;
    std::vector<double> radii;
    std::vector<double> pair_correlation_centers;
    std::vector<double> pair_correlation_values;
    std::vector<double> pair_correlation_mean_values;
    std::vector<double> pair_correlation_std_values;

    // Pair correlation function g(r), defined in analysis/.
    // Clears the stored centres and values, then fills them by `method`
    // ("grid", "monte-carlo" or "mc", any case).
    void compute_pair_correlation_function(std::uint64_t bins, double maximum_distance,
                                           const std::string& method,
                                           std::uint64_t maximum_number_of_pairs,
                                           std::uint64_t random_seed, double grid_cell_size);

    std::vector<double> compute_pair_correlation_grid(std::uint64_t bins, double maximum_distance,
                                                      double grid_cell_size) const;

    std::vector<double> compute_pair_correlation_monte_carlo(std::uint64_t bins,
                                                             std::uint64_t maximum_number_of_pairs,
                                                             std::uint64_t random_seed,
                                                             double maximum_distance) const;

    void accumulate_pair_histogram_grid(std::vector<std::uint64_t>& counts, std::uint64_t bins,
                                        double distance, double width,
                                        double grid_cell_size) const;

    void accumulate_pair_histogram_monte_carlo(std::vector<std::uint64_t>& counts,
                                               std::uint64_t bins, std::uint64_t draws,
                                               std::uint64_t seed, double distance,
                                               double width) const;

    std::vector<double> compute_pair_correlation_random_pairs(std::uint64_t bins,
                                                              std::uint64_t maximum_number_of_pairs,
                                                              std::uint64_t random_seed,
                                                              double maximum_distance) const;
};
