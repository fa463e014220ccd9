/*
 * Turns pair counts into g(r) and dispatches a Result's g(r) computation by method name, filling
 * the bin centres and values it stores.
 */
#include "analysis/pair_correlation.hpp"

#include <stdexcept>
#include <string>

#include "core/result.hpp"

namespace brindle {

void normalise_pair_histogram(const std::vector<std::uint64_t>& counts, double width,
                              double volume, double pairs, std::vector<double>& values) {
    for (std::size_t b = 0; b < counts.size(); ++b) {
        // Both edges are products of bin index and width rather than running sums, so they match
        // the centres computed in compute_pair_correlation_function; for width 0.5, bin 2 spans
        // [1.0, 1.5).
        const double hi = static_cast<double>(b + 1) * width;
        const double lo = static_cast<double>(b) * width;
        const double expected = expected_pair_count(lo, hi, volume, pairs);
        // values must already hold at least counts.size() entries.
        values[b] = expected > 0.0 ? static_cast<double>(counts[b]) / expected : 0.0;
    }
}

namespace {

// Only ASCII letters change: the method names are ASCII, and a locale must
// not decide which spellings are accepted.
std::string ascii_lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace
}  // namespace brindle

void Result::compute_pair_correlation_function(std::uint64_t bins, double maximum_distance,
                                               const std::string& method,
                                               std::uint64_t maximum_number_of_pairs,
                                               std::uint64_t random_seed, double grid_cell_size) {
    // Clearing first means an early return leaves both empty, and a throw below leaves the centres
    // filled but the values empty.
    pair_correlation_centers.clear();
    pair_correlation_values.clear();
    if (positions.size() < 2 || bins == 0) {
        return;
    }
    const double limit = brindle::distance_limit(domain);
    const double distance = brindle::effective_maximum_distance(maximum_distance, limit);

    // Beyond max_size() this is libstdc++'s length_error "vector::_M_default_append".
    pair_correlation_centers.resize(bins);
    const double width = distance / static_cast<double>(bins);
    for (std::uint64_t b = 0; b < bins; ++b) {
        // Each centre is the midpoint of its edges: width 0.5 gives 0.25 for bin 0.
        pair_correlation_centers[b] =
            (static_cast<double>(b + 1) * width + static_cast<double>(b) * width) * 0.5;
    }

    // Matching ignores ASCII case, so "Grid" and "MC" are accepted.
    const std::string name = brindle::ascii_lower(method);
    if (name == "grid") {
        pair_correlation_values = compute_pair_correlation_grid(bins, distance, grid_cell_size);
    } else if (name == "monte-carlo" || name == "mc") {
        // Checked here because compute_pair_correlation_monte_carlo on its own returns zeros for
        // no draws rather than throwing.
        if (maximum_number_of_pairs == 0) {
            throw std::invalid_argument(
                "maximum_number_of_pairs must be positive when method is monte-carlo.");
        }
        pair_correlation_values = compute_pair_correlation_monte_carlo(
            bins, maximum_number_of_pairs, random_seed, distance);
    } else {
        throw std::invalid_argument("method must be 'grid' or 'monte-carlo'.");
    }
}
