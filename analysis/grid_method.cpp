#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "analysis/pair_correlation.hpp"
#include "core/result.hpp"
#include "core/spatial_grid.hpp"

namespace brindle {
namespace {

// The requested cell edge clamped to [distance / 4, limit]; the distance
// itself when none is requested. A NaN request gives a NaN edge.
double effective_cell_size(double distance, double grid_cell_size, double limit) {
    if (grid_cell_size <= 0.0) {
        return distance;
    }
    const double quarter = 0.25 * distance;
    const double requested = quarter > grid_cell_size ? quarter : grid_cell_size;
    return limit < requested ? limit : requested;
}

// ceil(distance / cell) cells on each side; a quotient that is NaN or out of
// the signed 64-bit range gives -2^63, a negative range that finds nothing.
std::int64_t neighbour_range(double distance, double cell) {
    const double r = std::ceil(distance / cell);
    if (!(r >= -0x1p63 && r < 0x1p63)) {
        return INT64_MIN;
    }
    return static_cast<std::int64_t>(r);
}

// Counts every pair of particles whose grid cells are neighbours within
// `range`, each unordered pair once. The neighbour relation is symmetric, so
// instead of querying the grid once per particle and keeping partners of
// higher index, the cells are paired once each (a "half shell"): the same
// pairs, the same distance arithmetic, hence the same counts, with a query
// per cell instead of per particle and contiguous coordinates in the loops.
class CellPairCounter {
public:
    CellPairCounter(const SpatialGrid& grid, const std::vector<Vector3d>& positions,
                    const Domain& domain)
        : grid_(grid), domain_(domain) {
        const std::size_t n = positions.size();
        xs_.reserve(n);
        ys_.reserve(n);
        zs_.reserve(n);
        blocks_.reserve(grid.cells.size());
        block_of_.reserve(grid.cells.size());
        for (const auto& entry : grid.cells) {
            const SpatialGrid::IndexList& indices = entry.second;
            block_of_.emplace(&indices, blocks_.size());
            const std::size_t begin = xs_.size();
            blocks_.push_back({begin, begin + indices.size(), positions[indices.front()]});
            for (const std::size_t i : indices) {
                xs_.push_back(positions[i].x);
                ys_.push_back(positions[i].y);
                zs_.push_back(positions[i].z);
            }
        }
    }

    void count(std::int64_t range, const DistanceBinner& binner, std::uint64_t* counts) const {
        if (domain_.periodic) {
            count_cells<true>(range, binner, counts);
        } else {
            count_cells<false>(range, binner, counts);
        }
    }

private:
    // The particles of one cell: [begin, end) of the coordinate arrays, and a
    // point whose grid cell is this one.
    struct Block {
        std::size_t begin;
        std::size_t end;
        Vector3d member;
    };

    template <bool Periodic>
    void count_cells(std::int64_t range, const DistanceBinner& binner,
                     std::uint64_t* counts) const {
        for (std::size_t a = 0; a < blocks_.size(); ++a) {
            grid_.visit_neighbour_cells(blocks_[a].member, range,
                                        [&](const SpatialGrid::IndexList& cell) {
                                            const std::size_t b = block_of_.find(&cell)->second;
                                            if (b >= a) {
                                                count_block_pair<Periodic>(a, b, binner, counts);
                                            }
                                            return false;
                                        });
        }
    }

    template <bool Periodic>
    void count_block_pair(std::size_t a, std::size_t b, const DistanceBinner& binner,
                          std::uint64_t* counts) const {
        const double lx = domain_.lengths[0];
        const double ly = domain_.lengths[1];
        const double lz = domain_.lengths[2];
        const Block& first = blocks_[a];
        const Block& second = blocks_[b];
        for (std::size_t j = first.begin; j < first.end; ++j) {
            const double xj = xs_[j];
            const double yj = ys_[j];
            const double zj = zs_[j];
            // Within one cell each pair is taken once: partners after j only.
            const std::size_t k_begin = a == b ? j + 1 : second.begin;
            for (std::size_t k = k_begin; k < second.end; ++k) {
                const double dx = fold<Periodic>(xs_[k] - xj, lx);
                const double dy = fold<Periodic>(ys_[k] - yj, ly);
                const double dz = fold<Periodic>(zs_[k] - zj, lz);
                binner.add_squared((dx * dx + dy * dy) + dz * dz, counts);
            }
        }
    }

    // Domain::minimum_image with the periodic flag decided at compile time.
    // A plain branch here: pairs of neighbouring cells mostly agree on the
    // shift, so it predicts well and beats nearest_image's selects.
    template <bool Periodic>
    static double fold(double d, double length) {
        if (!Periodic) {
            return d;
        }
        const double half = 0.5 * length;
        return d > half ? d - length : (d < -half ? d + length : d);
    }

    const SpatialGrid& grid_;
    const Domain& domain_;
    std::vector<double> xs_;
    std::vector<double> ys_;
    std::vector<double> zs_;
    std::vector<Block> blocks_;
    std::unordered_map<const SpatialGrid::IndexList*, std::size_t> block_of_;
};

}  // namespace
}  // namespace brindle

std::vector<double> Result::compute_pair_correlation_grid(std::uint64_t bins,
                                                          double maximum_distance,
                                                          double grid_cell_size) const {
    // Beyond max_size() this is libstdc++'s length_error
    // "cannot create std::vector larger than max_size()".
    std::vector<double> values(bins);
    if (bins == 0 || positions.size() <= 1) {
        return values;
    }
    const double limit = brindle::distance_limit(domain);
    const double distance = brindle::effective_maximum_distance(maximum_distance, limit);
    const double width = distance / static_cast<double>(bins);
    std::vector<std::uint64_t> counts;
    accumulate_pair_histogram_grid(counts, bins, distance, width, grid_cell_size);
    const std::size_t n = positions.size();
    const double pairs = (static_cast<double>(n - 1) * static_cast<double>(n)) * 0.5;
    brindle::normalise_pair_histogram(counts, width, brindle::box_volume(domain), pairs, values);
    return values;
}

void Result::accumulate_pair_histogram_grid(std::vector<std::uint64_t>& counts,
                                            std::uint64_t bins, double distance, double width,
                                            double grid_cell_size) const {
    counts.assign(bins, 0);
    const double limit = brindle::distance_limit(domain);
    const double cell = brindle::effective_cell_size(distance, grid_cell_size, limit);
    SpatialGrid grid(cell, domain);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        grid.insert(i, positions[i]);
    }
    const std::int64_t range = brindle::neighbour_range(distance, cell);
    const brindle::CellPairCounter pairs(grid, positions, domain);
    pairs.count(range, brindle::DistanceBinner(bins, distance, width), counts.data());
}
