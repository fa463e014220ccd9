#pragma once

#include <cstdint>

// Counters and results of one simulation. Shared with the companion module
// that registers its Python class: layout and field order are fixed.
struct Statistics {
    std::uint64_t attempted_insertions = 0;
    std::uint64_t accepted_insertions = 0;
    std::uint64_t rejected_insertions = 0;
    std::uint64_t consecutive_rejections = 0;
    std::uint64_t sphere_count = 0;
    double radius_min = 0.0;
    double radius_max = 0.0;
    double radius_mean = 0.0;
    double radius_median = 0.0;
    double radius_std = 0.0;
    double packing_fraction_geometry = 0.0;
    double packing_fraction_simulator = 0.0;
    double total_runtime = 0.0;  // seconds
    double start_time = 0.0;     // seconds since the epoch
    double end_time = 0.0;       // seconds since the epoch

    void start_timer();
    void stop_timer();
    // Bordered two-column table on standard output.
    void print() const;
};
