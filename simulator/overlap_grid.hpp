#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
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
// Units: the copies, the cell indices and the screen work in units of 2^e,
// e = ilogb(longest edge), where the longest edge measures between 1 and 2
// whatever the caller's units: single precision holds every centre there,
// and no cell index overflows. Scaling by a power of two is exact unless the
// result is subnormal, and then off by far less than the screen's absolute
// margin term. The exact rule keeps the caller's values. It rounds as it
// would in the grid's units while its squares stay normal and finite; for e
// from -400 to 400 it differs by a few subnormal roundings at most, far below
// the square of that margin term, and overflows no square the screen could
// call an overlap (see screen_exponent_limit). Beyond, the screen is off (an
// infinite margin) and every sphere of the cells read goes to the exact rule.
// The cells need no such limit: rounding is monotone at every scale, so a
// sphere that meets the rule lies within its contact distance along every
// axis, underflow and overflow included.
//
// Cells: the box is cut into n = floor(L / cell) cells per axis (at least 1;
// at most 2^20, the cell lengthened where the box would take more); every
// cell is at least `cell` long, the last one taking the remainder. They are
// counted and indexed in the grid's units, where they are exactly the
// caller's cells scaled. The table is open-addressed while few cells are
// occupied and becomes one slot per cell, without keys, once a quarter of
// them are: memory stays proportional to the occupied cells.
class OverlapGrid {
public:
    // Sphere indices are kept in 32 bits.
    static constexpr std::size_t max_spheres = 0xFFFFFFFE;

    // Whether the grid can serve the box: finite positive edges, the longest
    // a normal double (at least 2^-1022), so that the power of two that
    // scales it to [1, 2) is a double too.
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
        float radius;  // NaN when above copy_limit
    };
    // Beyond this a value, in the grid's units, no longer fits single
    // precision with room to spare.
    static constexpr double copy_limit = 0x1p100;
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
    // The candidate in the caller's units, for the exact rule, and in the
    // grid's, for the screen.
    struct Query {
        const Vector3d& centre;
        double radius;
        double separation;
        Vector3d scaled_centre;
        double scaled_radius;
        double scaled_separation;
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
    Vector3d scaled(const Vector3d& p) const { return {p.x * scale_, p.y * scale_, p.z * scale_}; }
    Compact compact(const Vector3d& scaled_centre, double scaled_radius);
    void grow();
    void resize_table(std::size_t slot_count, bool dense);

    Domain domain_;
    double cell_size_;  // both in the caller's units
    // The power of two that takes the caller's units to the grid's, and what
    // is measured in the grid's units.
    double scale_;
    Domain scaled_domain_;
    double scaled_longest_edge_;
    double inverse_cell_size_;
    // 2^-120, or infinity where the screen is off: it then decides nothing.
    double absolute_margin_;
    double largest_radius_ = 0.0;  // largest |r| held in single precision, scaled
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

// `coordinate` in the grid's units: there the quotient stays below 2^21
// whatever the caller's units. Multiplying by the inverse rounds differently
// from dividing, by far less than the slack the caller leaves between reach
// and cell.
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
    if (scaled_domain_.periodic) {
        // Wrapping around: one cell has no neighbour but itself, and with two
        // cells the one below is also the one above.
        below_ok = n > 1;
        above_ok = n > 2;
    }
    bool nearer_ok = upper_half ? above_ok : below_ok;
    bool farther_ok = upper_half ? below_ok : above_ok;
    if (scaled_domain_.periodic && n == 2) {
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

// In the grid's units throughout.
inline OverlapGrid::Screen OverlapGrid::screen(const Compact& sphere, const Query& query) const {
    const Vector3d& c = query.scaled_centre;
    const Domain& box = scaled_domain_;
    const double dx = box.minimum_image(c.x - static_cast<double>(sphere.x), box.lengths[0]);
    const double dy = box.minimum_image(c.y - static_cast<double>(sphere.y), box.lengths[1]);
    const double dz = box.minimum_image(c.z - static_cast<double>(sphere.z), box.lengths[2]);
    const double squared_distance = (dx * dx + dy * dy) + dz * dz;
    const double contact = std::fabs((static_cast<double>(sphere.radius) + query.scaled_radius) +
                                     query.scaled_separation);
    const double far = contact + query.margin;
    // A free slot always ends here, at an infinite distance even from an
    // infinite `far`.
    if (squared_distance >= far * far) {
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
    const Vector3d c = scaled(centre);
    const double r = radius * scale_;
    const double s = separation * scale_;
    // Bounds every rounding between a single-precision copy and the exact
    // rule, in the grid's units: copies of values up to the longest edge or
    // the largest radius are off by 2^-24 of them at most (2^-150 if
    // subnormal), scaling by 2^-1075 at most, and the double arithmetic of
    // both tests adds a few 2^-53 of the values summed. Twice that, for good
    // measure. Infinite, deciding nothing, where the screen is off, and where
    // radius and separation exceed the copies' limit, which keeps every
    // contact the screen decides on below 2^101.
    const double spread = std::fabs(r) + std::fabs(s);
    const double margin =
        spread <= copy_limit
            ? 0x1p-21 * (scaled_longest_edge_ + largest_radius_ + spread) + absolute_margin_
            : std::numeric_limits<double>::infinity();
    const Query query{centre, radius, separation, c, r, s, margin, positions, radii};
    const AxisHome hx = axis_home(c.x, 0);
    const AxisHome hy = axis_home(c.y, 1);
    const AxisHome hz = axis_home(c.z, 2);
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
