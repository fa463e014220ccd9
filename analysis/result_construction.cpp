/*
 * Builds a heap-owned Result from caller data, with the domain copied and the position and radius
 * vectors moved in; from_coordinate_lists first converts each three-value row into a Vector3d.
 */
#include "analysis/result_construction.hpp"

#include <stdexcept>
#include <utility>

namespace brindle {

std::unique_ptr<Result> make_result(std::vector<Vector3d> positions, std::vector<double> radii,
                                    const Domain& domain) {
    auto result = std::make_unique<Result>();
    result->domain = domain;
    result->positions = std::move(positions);
    result->radii = std::move(radii);
    return result;
}

std::unique_ptr<Result> from_coordinate_lists(std::vector<std::vector<double>> positions,
                                              std::vector<double> radii, const Domain& domain) {
    auto result = std::make_unique<Result>();
    result->domain = domain;
    result->radii = std::move(radii);
    if (!positions.empty()) {
        result->positions.reserve(positions.size());
    }
    for (const std::vector<double>& row : positions) {
        if (row.size() != 3) {
            // Radii are already moved in by now; on a throw the partly built Result is released by
            // its unique_ptr.
            throw std::invalid_argument("Each position entry must contain exactly three values.");
        }
        result->positions.push_back({row[0], row[1], row[2]});
    }
    return result;
}

}  // namespace brindle
