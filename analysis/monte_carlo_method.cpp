#include <cstdint>
#include <random>
#include <vector>

#include "analysis/pair_correlation.hpp"
#include "core/random.hpp"
#include "core/result.hpp"

std::vector<double> Result::compute_pair_correlation_monte_carlo(
    std::uint64_t bins, std::uint64_t maximum_number_of_pairs, std::uint64_t random_seed,
    double maximum_distance) const {
    std::vector<double> values(bins);
    if (bins == 0 || positions.size() <= 1 || maximum_number_of_pairs == 0) {
        return values;
    }
    const double width = maximum_distance / static_cast<double>(bins);
    std::vector<std::uint64_t> counts;
    accumulate_pair_histogram_monte_carlo(counts, bins, maximum_number_of_pairs, random_seed,
                                          maximum_distance, width);
    brindle::normalise_pair_histogram(counts, width, brindle::box_volume(domain),
                                      static_cast<double>(maximum_number_of_pairs), values);
    return values;
}

void Result::accumulate_pair_histogram_monte_carlo(std::vector<std::uint64_t>& counts,
                                                   std::uint64_t bins, std::uint64_t draws,
                                                   std::uint64_t seed, double distance,
                                                   double width) const {
    counts.assign(bins, 0);
    std::mt19937_64 engine(seed);
    const brindle::DistanceBinner binner(bins, distance, width);
    const std::size_t n = positions.size();
    for (std::uint64_t draw = 0; draw < draws; ++draw) {
        binner.add_squared(brindle::sample_pair_squared_distance(n, positions, engine, domain),
                           counts.data());
    }
}

std::vector<double> Result::compute_pair_correlation_random_pairs(
    std::uint64_t bins, std::uint64_t maximum_number_of_pairs, std::uint64_t random_seed,
    double maximum_distance) const {
    std::vector<double> values(bins);
    const std::size_t n = positions.size();
    if (bins == 0 || n <= 1 || maximum_number_of_pairs == 0) {
        return values;
    }
    const double distance =
        brindle::effective_maximum_distance(maximum_distance, brindle::distance_limit(domain));
    const double width = distance / static_cast<double>(bins);
    const brindle::DistanceBinner binner(bins, distance, width);
    std::vector<std::uint64_t> counts(bins);
    std::mt19937_64 engine(random_seed);
    for (std::uint64_t draw = 0; draw < maximum_number_of_pairs; ++draw) {
        // Unlike sample_pair_distance, a repeated index redraws only j.
        const std::uint64_t i = brindle::uniform_index(engine, n);
        std::uint64_t j = brindle::uniform_index(engine, n);
        while (j == i) {
            j = brindle::uniform_index(engine, n);
        }
        binner.add_squared(brindle::pair_squared_distance(positions[i], positions[j], domain),
                           counts.data());
    }
    brindle::normalise_pair_histogram(counts, width, brindle::box_volume(domain),
                                      static_cast<double>(maximum_number_of_pairs), values);
    return values;
}
