#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/domain.hpp"
#include "core/vector3d.hpp"

struct CellKey {
    std::int64_t ix = 0;
    std::int64_t iy = 0;
    std::int64_t iz = 0;
};

inline bool operator==(const CellKey& a, const CellKey& b) {
    return a.ix == b.ix && a.iy == b.iy && a.iz == b.iz;
}

struct CellKeyHash {
    std::size_t operator()(const CellKey& key) const {
        constexpr std::uint64_t golden = 0x9e3779b97f4a7c15ULL;
        std::uint64_t h = static_cast<std::uint64_t>(key.ix);
        h ^= static_cast<std::uint64_t>(key.iy) + golden + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(key.iz) + golden + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

// A sparse grid of cubic cells over the box, filing sphere indices (never
// positions) under the cell of each centre. Memory grows with the occupied
// cells only, so a fine grid over a large box costs nothing for empty cells.
class SpatialGrid {
public:
    using IndexList = std::vector<std::size_t>;

    double cell_size;
    std::array<double, 3> lengths;
    bool periodic;
    std::array<std::int64_t, 3> cell_counts;
    std::unordered_map<CellKey, IndexList, CellKeyHash> cells;

    SpatialGrid(double cell_size, const Domain& domain);

    CellKey cell_of(const Vector3d& p) const {
        return {axis_index(p.x, 0), axis_index(p.y, 1), axis_index(p.z, 2)};
    }

    void insert(std::size_t index, const Vector3d& p) { cells[cell_of(p)].push_back(index); }

    // Appends the indices of every distinct cell within `range` cells of p's
    // cell (x outermost, z innermost); never removes anything from `out`.
    void collect_neighbours(const Vector3d& p, std::int64_t range, IndexList& out) const {
        visit_neighbour_cells(p, range, [&out](const IndexList& indices) {
            out.insert(out.end(), indices.begin(), indices.end());
            return false;
        });
    }

    // Calls visit(indices) for each occupied cell that collect_neighbours would
    // read, in the same order, and stops early once visit returns true.
    // Returns whether it stopped early. Allocates nothing.
    template <class Visit>
    bool visit_neighbour_cells(const Vector3d& p, std::int64_t range, Visit&& visit) const {
        if (cells.empty()) {
            return false;
        }
        return visit_neighbour_keys(p, range, [this, &visit](const CellKey& key) {
            const auto found = cells.find(key);
            return found != cells.end() && visit(found->second);
        });
    }

    // Calls visit(key) for each distinct cell within `range` cells of p's
    // cell, occupied or not, in the order above, and stops early once visit
    // returns true. Returns whether it stopped early. Lets a caller keep its
    // own table of cells on this grid's geometry.
    template <class Visit>
    bool visit_neighbour_keys(const Vector3d& p, std::int64_t range, Visit&& visit) const {
        if (range < 0) {
            return false;
        }
        const CellKey home = cell_of(p);
        const AxisSpan sx = axis_span(home.ix, range, 0);
        const AxisSpan sy = axis_span(home.iy, range, 1);
        const AxisSpan sz = axis_span(home.iz, range, 2);
        std::int64_t ix = sx.first;
        for (std::int64_t a = 0; a < sx.count; ++a) {
            std::int64_t iy = sy.first;
            for (std::int64_t b = 0; b < sy.count; ++b) {
                std::int64_t iz = sz.first;
                for (std::int64_t c = 0; c < sz.count; ++c) {
                    if (visit(CellKey{ix, iy, iz})) {
                        return true;
                    }
                    iz = next_index(iz, 2);
                }
                iy = next_index(iy, 1);
            }
            ix = next_index(ix, 0);
        }
        return false;
    }

private:
    // The cells one query visits along one axis: `count` indices starting at
    // `first`, each the next one wrapped around the axis when periodic.
    struct AxisSpan {
        std::int64_t first;
        std::int64_t count;
    };

    std::int64_t axis_index(double coordinate, int axis) const {
        const std::int64_t i = floor_to_index(coordinate / cell_size);
        const std::int64_t n = cell_counts[axis];
        if (periodic) {
            // A 64-bit division costs more than the rest of a query's index
            // arithmetic; a coordinate inside the box needs none.
            if (i >= 0 && i < n) {
                return i;
            }
            std::int64_t r = i % n;
            if (r < 0) {
                r += n;
            }
            return r;
        }
        if (i < 0) {
            return 0;
        }
        return i > n - 1 ? n - 1 : i;
    }

    AxisSpan axis_span(std::int64_t home, std::int64_t range, int axis) const {
        const std::int64_t n = cell_counts[axis];
        if (periodic) {
            // min(2 range + 1, n) cells, starting where offset -range lands;
            // further offsets would only revisit them. home and range % n
            // (range itself, without a division, when below n) both lie in
            // [0, n), so adding n once wraps their difference, and no step
            // leaves the 64-bit range however many cells the axis has.
            const std::int64_t count = range >= n / 2 ? n : 2 * range + 1;
            std::int64_t first = home - (range < n ? range : range % n);
            if (first < 0) {
                first += n;
            }
            return {first, count};
        }
        const std::int64_t low = range >= home ? 0 : home - range;
        const std::int64_t high = range >= n - 1 - home ? n - 1 : home + range;
        return {low, high - low + 1};
    }

    std::int64_t next_index(std::int64_t i, int axis) const {
        ++i;
        return (periodic && i == cell_counts[axis]) ? 0 : i;
    }

public:
    // floor(q) as a cell index; NaN, infinities and magnitudes of 2^63 or more
    // map to -2^63, so such an axis ends up with a single cell.
    static std::int64_t floor_to_index(double q) {
        const double f = std::floor(q);
        if (!(f >= -0x1p63 && f < 0x1p63)) {
            return INT64_MIN;
        }
        return static_cast<std::int64_t>(f);
    }
};
