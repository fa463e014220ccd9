#include <cmath>
#include <stdexcept>

#include "core/random.hpp"
#include "core/sphere_volume.hpp"
#include "simulator/close_pairs.hpp"
#include "simulator/simulator.hpp"

std::pair<std::vector<double>, std::vector<double>> Simulator::pair_correlation_monte_carlo(
    std::uint64_t bins, std::uint64_t pairs, std::uint64_t seed) const {
    const std::vector<Vector3d>& centres = spheres_.positions;
    const std::uint64_t count = centres.size();
    if (count < 2) {
        return {};
    }
    std::mt19937_64 engine(seed);
    const auto& lengths = domain.lengths;
    const double shorter_xy = lengths[1] < lengths[0] ? lengths[1] : lengths[0];
    const double shortest = lengths[2] < shorter_xy ? lengths[2] : shorter_xy;
    const double limit = 0.5 * shortest;

    std::vector<double> distances;
    distances.reserve(pairs);  // std::length_error for a count no vector can hold
    // Only pairs closer than the limit are kept, and the draws go on until
    // `pairs` of them are. When no pair qualifies (centres spread at least
    // the limit apart, or a limit that is zero, negative or NaN) they would
    // never end, so that case is refused before the first draw. Otherwise the
    // draws end with probability one, after pairs / (share of qualifying
    // pairs) draws on average.
    if (pairs > 0 && !brindle::has_pair_within(domain, centres, limit)) {
        throw std::domain_error("No pair of spheres lies closer than half the smallest box edge.");
    }
    while (distances.size() < pairs) {
        std::uint64_t i = 0;
        std::uint64_t j = 0;
        brindle::draw_distinct_pair(count, engine, i, j);
        const double r = brindle::pair_distance(domain, centres[i], centres[j]);
        if (r < limit) {
            distances.push_back(r);
        }
    }
    if (distances.empty()) {
        return {};
    }

    std::vector<double> bin_centres;
    bin_centres.reserve(bins);  // std::length_error, after the draws, as for the distances
    if (bins == 0) {
        return {};
    }
    const double width = limit / static_cast<double>(bins);
    std::vector<std::uint64_t> histogram(bins, 0);
    const double bin_count = static_cast<double>(bins);
    for (const double r : distances) {
        // A quotient rounded up to `bins` falls outside. So does one beyond
        // any integer, which a bin width rounded down to 0 can give.
        const double q = r / width;
        if (q < bin_count) {
            const auto k = static_cast<std::uint64_t>(q);
            if (k < bins) {
                histogram[k] += 1;
            }
        }
    }

    const double n = static_cast<double>(count);
    const double pair_total = ((n - 1.0) * n) * 0.5;
    const double fraction =
        static_cast<double>(static_cast<std::int64_t>(distances.size())) / pair_total;
    const double volume = (lengths[1] * lengths[0]) * lengths[2];
    const double density = n / volume;
    std::vector<double> values;
    values.reserve(bins);
    for (std::uint64_t k = 0; k < bins; ++k) {
        const double hi = static_cast<double>(k + 1) * width;
        const double lo = static_cast<double>(k) * width;
        bin_centres.push_back((hi + lo) * 0.5);
        const double expected =
            (((std::pow(hi, 3.0) - std::pow(lo, 3.0)) * brindle::unit_sphere_volume) * density) * fraction;
        values.push_back(expected > 0.0 ? static_cast<double>(histogram[k]) / expected : 0.0);
    }
    return {std::move(bin_centres), std::move(values)};
}
