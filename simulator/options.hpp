#pragma once

#include <cstdint>

// Parameters of one simulation. For the optional limits, 0 means "no limit";
// for the doubles, a value not greater than 0 (NaN included) means "none" or
// "automatic".
struct Options {
    std::uint64_t random_seed = 0;  // 0: seed from the system's random device
    std::uint64_t maximum_attempts = 2000000;
    std::uint64_t maximum_spheres = 0;
    std::uint64_t maximum_consecutive_rejections = 200000;
    double target_packing_fraction = 0.0;
    double minimum_center_separation_addition = 0.0;
    double containment_padding = 0.0;
    double spatial_grid_cell_size = 0.0;
    bool store_attempt_positions = false;
};
