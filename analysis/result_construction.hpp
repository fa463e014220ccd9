#pragma once

#include <memory>
#include <vector>

#include "core/domain.hpp"
#include "core/result.hpp"
#include "core/vector3d.hpp"

// A Result built from the caller's own data, with no pair correlation yet.
namespace brindle {

// Takes the centres and radii over as they are; the box is copied.
std::unique_ptr<Result> make_result(std::vector<Vector3d> positions, std::vector<double> radii,
                                    const Domain& domain);

// Centres given as rows of coordinates, each exactly (x, y, z); throws
// std::invalid_argument at the first row of another length.
std::unique_ptr<Result> from_coordinate_lists(std::vector<std::vector<double>> positions,
                                              std::vector<double> radii, const Domain& domain);

}  // namespace brindle
