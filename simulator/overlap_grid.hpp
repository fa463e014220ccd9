#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/domain.hpp"
#include "core/vector3d.hpp"

// The accepted spheres filed by cell for the simulator's overlap test. The
// attempt is the hot path of a simulation (a saturated packing rejects
// millions of candidates in a row), and in a large packing its cost is the
// wait for memory, so this index is built to be small and read little.
//
// Why not the simulator's `spatial_grid`: that grid files indices in one heap
// list per cell, so testing a cell costs three dependent reads (map entry,
// list, sphere) far apart in memory, and its cells follow sizing rules that
// ignore the separation and radii above the sampler's bound. Here the cells
// are at least as long as the overlap reach, so the cells next to the
// candidate's always suffice, and a cell's first sphere sits in the cell's
// own slot. The candidate's own cell is read first, then its neighbours,
// nearer sides first: near saturation the first sphere read usually
// overlaps, and the test stops there.
//
// Slots hold single-precision copies of centre and radius, half the memory
// of doubles. They only screen: a sphere is decided from its copy when the
// copy's distance and contact differ by more than a bound on every rounding
// involved (the screening margin below), and otherwise by the exact rule on
// the caller's double-precision centre and radius, so every answer is the
// exact rule's.
//
// Cells: the box is cut into n = floor(L / cell) cells per axis (at least 1;
// at most 2^20, the cell lengthened where the box would take more); every
// cell is at least `cell` long, the last one taking the remainder. The table is open-addressed while
// few cells are occupied and becomes one slot per cell, without keys, once a
// quarter of them are: memory stays proportional to the occupied cells.
class OverlapGrid {
public:
    // Sphere indices are kept in 32 bits.
    static constexpr std::size_t max_spheres = 0xFFFFFFFE;

    // Whether the grid can serve the box: positive edges of at most 2^100,
    // the longest at least 2^-100, so single precision holds every centre.
    static bool suits(const Domain& domain);

    OverlapGrid(double cell_size, const Domain& domain);

    double cell_size() const { return cell_size_; }

    // Files sphere `index` (below max_spheres). Its centre must lie in the box,
    // as every accepted centre does: the screening margin counts on
    // coordinates no larger than the longest edge.
    void insert(std::size_t index, const Vector3d& centre, double radius);

    // Whether some filed sphere j has ((r_j + radius) + separation)^2 greater
    // than its squared (nearest-image) distance from `centre`, r_j and the
    // centre of j read from `radii` and `positions` at j. Reads only the cells
    // next to the centre's, so it is exact as long as no such sphere lies
    // farther than cell_size / (1 + 2^-20) from the centre along an axis.
    bool overlaps(const Vector3d& centre, double radius, double separation,
                  const std::vector<Vector3d>& positions, const std::vector<double>& radii) const;

private:
    struct Compact {
        float x;  // +infinity in a free slot, which is then far from everything
        float y;
        float z;
        float radius;  // NaN when too large for single precision
    };
    // A filed sphere: its copy, its index, and 1 + the position in `extra_`
    // of the next sphere of its cell (0: none).
    struct Entry {
        Compact sphere;
        std::uint32_t index;
        std::uint32_t more;
    };

    // A coordinate's cell along one axis, and how far into it the coordinate lies.
    struct AxisHome {
        std::uint64_t index;
        bool upper_half;
    };
    // The three cells visited along one axis: the candidate's own, the one on
    // its nearer side, the one on its farther side.
    struct AxisCells {
        std::array<std::uint64_t, 3> term;  // the axis's share of the cell id
        unsigned valid;                     // bit k: cell k exists and is new
    };
    struct Query {
        const Vector3d& centre;
        double radius;
        double separation;
        double margin;
        const std::vector<Vector3d>& positions;
        const std::vector<double>& radii;
    };

    static constexpr std::uint64_t empty_cell = ~std::uint64_t{0};
    static constexpr std::size_t no_slot = ~std::size_t{0};

    AxisHome axis_home(double coordinate, int axis) const;
    AxisCells axis_cells(AxisHome home, int axis) const;
    bool cell_overlaps(std::size_t slot, const Query& query) const;
    std::size_t home_slot(std::uint64_t cell) const;
    std::size_t find(std::uint64_t cell) const;
    // What a sphere's single-precision copy settles: the two spheres are
    // certainly apart, certainly overlap, or only the exact rule can tell.
    enum class Screen { apart, overlap, undecided };
    Screen screen(const Compact& sphere, const Query& query) const;
    bool exact_overlap(std::uint32_t index, const Query& query) const;
    Compact compact(const Vector3d& centre, double radius);
    void grow();
    void resize_table(std::size_t slot_count, bool dense);

    Domain domain_;
    double cell_size_;
    double inverse_cell_size_;
    double longest_edge_;
    double largest_radius_ = 0.0;  // largest |r| held in single precision
    std::array<std::uint64_t, 3> counts_;
    std::array<std::uint64_t, 3> strides_;
    std::uint64_t total_cells_;
    // Per slot, the first sphere of the cell and, while the table is hashed,
    // the cell (empty_cell when free); the other spheres of a cell in `extra_`.
    std::vector<Entry> slots_;
    std::vector<std::uint64_t> keys_;
    std::vector<Entry> extra_;
    std::size_t occupied_ = 0;
    bool dense_ = false;
    unsigned shift_ = 64;
};

namespace overlap_grid_detail {

// The 27 neighbour cells as (x, y, z) codes, 0 = own, 1 = nearer side,
// 2 = farther side, ordered by how close the cell may come to a point in the
// own cell: own first, then nearer faces, edges and corner, then the rest.
struct VisitOrder {
    std::array<std::array<std::uint8_t, 3>, 27> codes{};
};

constexpr VisitOrder make_visit_order() {
    VisitOrder order;
    std::array<int, 27> cost{};
    constexpr int code_cost[3] = {0, 1, 4};
    for (int i = 0; i < 27; ++i) {
        const std::array<std::uint8_t, 3> code = {static_cast<std::uint8_t>(i / 9),
                                                  static_cast<std::uint8_t>(i / 3 % 3),
                                                  static_cast<std::uint8_t>(i % 3)};
        const int c = code_cost[code[0]] + code_cost[code[1]] + code_cost[code[2]];
        int j = i;
        for (; j > 0 && cost[j - 1] > c; --j) {
            cost[j] = cost[j - 1];
            order.codes[j] = order.codes[j - 1];
        }
        cost[j] = c;
        order.codes[j] = code;
    }
    return order;
}

inline constexpr VisitOrder visit_order = make_visit_order();
// The first eight entries are the own cell and its nearer neighbours.
inline constexpr int near_cells = 8;

}  // namespace overlap_grid_detail

// Multiplying by the inverse rounds differently from dividing, by far less
// than the slack the caller leaves between reach and cell.
inline OverlapGrid::AxisHome OverlapGrid::axis_home(double coordinate, int axis) const {
    const std::uint64_t n = counts_[axis];
    const double q = coordinate * inverse_cell_size_;
    if (!(q >= 0.0)) {
        return {0, false};
    }
    const std::uint64_t home = q < static_cast<double>(n) ? static_cast<std::uint64_t>(q) : n - 1;
    return {home, q - static_cast<double>(home) >= 0.5};
}

inline OverlapGrid::AxisCells OverlapGrid::axis_cells(AxisHome own, int axis) const {
    const std::uint64_t n = counts_[axis];
    const auto [home, upper_half] = own;
    const std::uint64_t below = home > 0 ? home - 1 : n - 1;
    const std::uint64_t above = home + 1 < n ? home + 1 : 0;
    bool below_ok = home > 0;
    bool above_ok = home + 1 < n;
    if (domain_.periodic) {
        // Wrapping around: one cell has no neighbour but itself, and with two
        // cells the one below is also the one above.
        below_ok = n > 1;
        above_ok = n > 2;
    }
    bool nearer_ok = upper_half ? above_ok : below_ok;
    bool farther_ok = upper_half ? below_ok : above_ok;
    if (domain_.periodic && n == 2) {
        nearer_ok = true;
        farther_ok = false;
    }
    const std::uint64_t stride = strides_[axis];
    AxisCells cells{};
    cells.term = {home * stride, (upper_half ? above : below) * stride,
                  (upper_half ? below : above) * stride};
    cells.valid = 1U | (nearer_ok ? 2U : 0U) | (farther_ok ? 4U : 0U);
    return cells;
}

inline std::size_t OverlapGrid::home_slot(std::uint64_t cell) const {
    if (dense_) {
        return static_cast<std::size_t>(cell);
    }
    return static_cast<std::size_t>((cell * 0x9e3779b97f4a7c15ULL) >> shift_);
}

// The slot of `cell`, or no_slot. A dense table has a slot for every cell,
// free or not.
inline std::size_t OverlapGrid::find(std::uint64_t cell) const {
    if (dense_) {
        return static_cast<std::size_t>(cell);
    }
    if (keys_.empty()) {
        return no_slot;
    }
    const std::size_t mask = keys_.size() - 1;
    for (std::size_t slot = home_slot(cell);; slot = (slot + 1) & mask) {
        const std::uint64_t key = keys_[slot];
        if (key == cell) {
            return slot;
        }
        if (key == empty_cell) {
            return no_slot;
        }
    }
}

inline OverlapGrid::Screen OverlapGrid::screen(const Compact& sphere, const Query& query) const {
    const Vector3d& c = query.centre;
    const auto& lengths = domain_.lengths;
    const double dx = domain_.minimum_image(c.x - static_cast<double>(sphere.x), lengths[0]);
    const double dy = domain_.minimum_image(c.y - static_cast<double>(sphere.y), lengths[1]);
    const double dz = domain_.minimum_image(c.z - static_cast<double>(sphere.z), lengths[2]);
    const double squared_distance = (dx * dx + dy * dy) + dz * dz;
    const double contact =
        std::fabs((static_cast<double>(sphere.radius) + query.radius) + query.separation);
    const double far = contact + query.margin;
    if (squared_distance > far * far) {  // a free slot always ends here
        return Screen::apart;
    }
    const double near = contact - query.margin;
    if (near > 0.0 && squared_distance < near * near) {
        return Screen::overlap;
    }
    return Screen::undecided;
}

// The overlap rule itself, on the caller's centre and radius of sphere `index`.
inline bool OverlapGrid::exact_overlap(std::uint32_t index, const Query& query) const {
    double contact = (query.radii[index] + query.radius) + query.separation;
    contact *= contact;
    return contact > domain_.periodic_squared_distance(query.centre, query.positions[index]);
}

inline bool OverlapGrid::cell_overlaps(std::size_t slot, const Query& query) const {
    for (const Entry* entry = &slots_[slot];;) {
        const Screen screened = screen(entry->sphere, query);
        if (screened == Screen::overlap ||
            (screened == Screen::undecided && exact_overlap(entry->index, query))) {
            return true;
        }
        if (entry->more == 0) {
            return false;
        }
        entry = &extra_[entry->more - 1];
    }
}

inline bool OverlapGrid::overlaps(const Vector3d& centre, double radius, double separation,
                                  const std::vector<Vector3d>& positions,
                                  const std::vector<double>& radii) const {
    using overlap_grid_detail::visit_order;
    if (slots_.empty()) {
        return false;
    }
    // Bounds every rounding between a single-precision copy and the exact
    // rule: copies of values up to the longest edge or the largest radius
    // are off by 2^-24 of them at most (2^-150 if subnormal), and the double
    // arithmetic of both tests adds a few 2^-53 of the values summed. Twice
    // that, for good measure.
    const double margin =
        0x1p-21 * (longest_edge_ + largest_radius_ + std::fabs(radius) + separation) + 0x1p-120;
    const Query query{centre, radius, separation, margin, positions, radii};
    const AxisHome hx = axis_home(centre.x, 0);
    const AxisHome hy = axis_home(centre.y, 1);
    const AxisHome hz = axis_home(centre.z, 2);
    // Near saturation the candidate's own cell settles most attempts alone.
    const std::size_t own = find(hx.index * strides_[0] + hy.index * strides_[1] +
                                 hz.index * strides_[2]);
    if (own != no_slot && cell_overlaps(own, query)) {
        return true;
    }
    const AxisCells x = axis_cells(hx, 0);
    const AxisCells y = axis_cells(hy, 1);
    const AxisCells z = axis_cells(hz, 2);
    // The nearer cells come next and are nearly always wanted: start all
    // their memory reads at once.
    for (int i = 1; i < overlap_grid_detail::near_cells; ++i) {
        const auto& code = visit_order.codes[i];
        if ((x.valid >> code[0]) & (y.valid >> code[1]) & (z.valid >> code[2]) & 1U) {
            const std::size_t slot = home_slot(x.term[code[0]] + y.term[code[1]] + z.term[code[2]]);
            if (dense_) {
                __builtin_prefetch(&slots_[slot]);
            } else {
                __builtin_prefetch(&keys_[slot]);
            }
        }
    }
    for (int i = 1; i < 27; ++i) {
        const auto& code = visit_order.codes[i];
        if (!((x.valid >> code[0]) & (y.valid >> code[1]) & (z.valid >> code[2]) & 1U)) {
            continue;
        }
        const std::size_t slot = find(x.term[code[0]] + y.term[code[1]] + z.term[code[2]]);
        if (slot != no_slot && cell_overlaps(slot, query)) {
            return true;
        }
    }
    return false;
}
