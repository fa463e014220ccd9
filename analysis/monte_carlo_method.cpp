/*
 * Estimates g(r) from randomly drawn pairs of distinct particles. Each draw's distance is binned
 * by a DistanceBinner, and the counts are normalised against the ideal-gas expectation for as many
 * pairs as were drawn. compute_pair_correlation_monte_carlo takes the distance as given and hands
 * the counting to accumulate_pair_histogram_monte_carlo, which seeds the engine and picks the
 * periodic or walled batch loop once. compute_pair_correlation_random_pairs clamps the distance
 * itself and draws each pair inline under a different redraw rule.
 */
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/pair_correlation.hpp"
#include "core/random.hpp"
#include "core/result.hpp"

namespace brindle {
namespace {

// Draws `draws` pairs exactly as sample_pair_distance does, one after the
// other from the engine, and bins their distances. The pairs come a small
// batch at a time: drawing a batch also prefetches its positions, so that
// measuring it afterwards finds them in cache instead of waiting on memory.
template <bool Periodic>
void histogram_random_pairs(const std::vector<Vector3d>& positions,
                            const std::array<double, 3>& lengths, std::uint64_t draws,
                            std::mt19937_64& engine, const DistanceBinner& binner,
                            std::uint64_t* counts) {
    // The batch size bounds the two pointer arrays on the stack; for 130 draws the loop runs
    // batches of 64, 64 and 2.
    constexpr std::uint64_t batch = 64;
    std::array<const Vector3d*, batch> first;
    std::array<const Vector3d*, batch> second;
    const std::uint64_t n = positions.size();
    for (std::uint64_t done = 0; done < draws;) {
        const std::uint64_t size = draws - done < batch ? draws - done : batch;
        // Every engine output of a batch is taken before any distance is measured. Measuring uses
        // no randomness, so the pairs are the same as drawing and measuring them one at a time.
        for (std::uint64_t t = 0; t < size; ++t) {
            std::uint64_t i = 0;
            std::uint64_t j = 0;
            draw_distinct_pair(n, engine, i, j);
            first[t] = &positions[i];
            second[t] = &positions[j];
            // Prefetches are only hints and change no result.
            __builtin_prefetch(first[t]);
            __builtin_prefetch(second[t]);
        }
        for (std::uint64_t t = 0; t < size; ++t) {
            binner.add_squared(squared_separation<Periodic>(*first[t], *second[t], lengths),
                               counts);
        }
        done += size;
    }
}

}  // namespace
}  // namespace brindle

std::vector<double> Result::compute_pair_correlation_monte_carlo(
    std::uint64_t bins, std::uint64_t maximum_number_of_pairs, std::uint64_t random_seed,
    double maximum_distance) const {
    std::vector<double> values(bins);
    // Zero bins give an empty vector; fewer than two particles or no draws give `bins` zeros,
    // since values starts zero-filled.
    if (bins == 0 || positions.size() <= 1 || maximum_number_of_pairs == 0) {
        return values;
    }
    // The distance is used unclamped here; compute_pair_correlation_function passes one already
    // clamped to the box.
    const double width = maximum_distance / static_cast<double>(bins);
    std::vector<std::uint64_t> counts;
    accumulate_pair_histogram_monte_carlo(counts, bins, maximum_number_of_pairs, random_seed,
                                          maximum_distance, width);
    // The expectation is scaled by the number of draws, not by n(n-1)/2 as in the grid method,
    // since each draw is one sampled pair; draws beyond the distance still count in it.
    brindle::normalise_pair_histogram(counts, width, brindle::box_volume(domain),
                                      static_cast<double>(maximum_number_of_pairs), values);
    return values;
}

void Result::accumulate_pair_histogram_monte_carlo(std::vector<std::uint64_t>& counts,
                                                   std::uint64_t bins, std::uint64_t draws,
                                                   std::uint64_t seed, double distance,
                                                   double width) const {
    counts.assign(bins, 0);
    // The same seed gives the same histogram.
    std::mt19937_64 engine(seed);
    const brindle::DistanceBinner binner(bins, distance, width);
    // The periodic flag is tested once here, so the pair loop is instantiated without a runtime
    // branch on it.
    if (domain.periodic) {
        brindle::histogram_random_pairs<true>(positions, domain.lengths, draws, engine, binner,
                                              counts.data());
    } else {
        brindle::histogram_random_pairs<false>(positions, domain.lengths, draws, engine, binner,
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
    // Unlike compute_pair_correlation_monte_carlo, this entry clamps the requested distance to the
    // box limit itself.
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
        // pair_squared_distance tests domain.periodic on every draw.
        binner.add_squared(brindle::pair_squared_distance(positions[i], positions[j], domain),
                           counts.data());
    }
    brindle::normalise_pair_histogram(counts, width, brindle::box_volume(domain),
                                      static_cast<double>(maximum_number_of_pairs), values);
    return values;
}
