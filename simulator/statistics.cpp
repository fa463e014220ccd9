/*
 * Records a run's wall-clock timing and prints its statistics as a text table on standard output.
 * start_timer and stop_timer each read seconds since the system clock's epoch, and stop_timer sets
 * total_runtime as the difference, so it presumes start_timer ran first. print writes one row per
 * statistic between two borders.
 */
#include "simulator/statistics.hpp"

#include <chrono>
#include <iomanip>
#include <iostream>
#include <string>

namespace {

// Reads the system clock, so an adjustment of that clock during a run also shifts total_runtime.
double seconds_since_epoch() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    // Nanoseconds become fractional seconds: 1500000000 gives 1.5.
    return static_cast<double>(nanoseconds) / 1000000000.0;
}

void print_row(const char* label, const std::string& value) {
    // setw only pads, so a value longer than 15 characters widens its row instead of being cut.
    std::cout << "| " << std::setw(30) << std::left << label << " | " << std::setw(15) << std::right
              << value << " |\n";
}

}  // namespace

void Statistics::start_timer() { start_time = seconds_since_epoch(); }

void Statistics::stop_timer() {
    end_time = seconds_since_epoch();
    total_runtime = end_time - start_time;
}

void Statistics::print() const {
    // Values are turned into text before they reach the stream, so the
    // stream's precision and float format cannot change the table.
    static const char* const border = "+--------------------------------+-----------------+\n";
    std::cout << border;
    print_row("sphere count", std::to_string(sphere_count));
    print_row("packing fraction geometry", std::to_string(packing_fraction_geometry));
    print_row("packing fraction simulator", std::to_string(packing_fraction_simulator));
    print_row("attempted insertions", std::to_string(attempted_insertions));
    print_row("accepted insertions", std::to_string(accepted_insertions));
    print_row("rejected insertions", std::to_string(rejected_insertions));
    print_row("consecutive rejections", std::to_string(consecutive_rejections));
    print_row("radius min", std::to_string(radius_min));
    print_row("radius max", std::to_string(radius_max));
    print_row("radius mean", std::to_string(radius_mean));
    print_row("radius median", std::to_string(radius_median));
    print_row("radius std", std::to_string(radius_std));
    print_row("total_runtime [seconds]", std::to_string(total_runtime));
    // std::endl also flushes, so the table is written out before print returns.
    std::cout << border << std::endl;
}
