/*
 * Builds a grid's geometry. It refuses a non-positive cell size or box length and gives each axis
 * floor(L / cell_size) cells, at least one: L = 10 and cell size 3 give 3 cells, and cell size 12
 * gives 1.
 */
#include "core/spatial_grid.hpp"

#include <stdexcept>

SpatialGrid::SpatialGrid(double cell_size_, const Domain& domain)
    : cell_size(cell_size_), lengths(domain.lengths), periodic(domain.periodic), cell_counts{1, 1, 1} {
    if (cell_size <= 0.0) {
        throw std::invalid_argument("cell_size must be positive.");
    }
    if (lengths[0] <= 0.0 || lengths[1] <= 0.0 || lengths[2] <= 0.0) {
        throw std::invalid_argument("Box lengths must be positive.");
    }
    for (int axis = 0; axis < 3; ++axis) {
        const std::int64_t q = floor_to_index(lengths[axis] / cell_size);
        cell_counts[axis] = q > 0 ? q : 1;
    }
}
