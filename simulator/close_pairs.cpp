#include "simulator/close_pairs.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/spatial_grid.hpp"

// The search files the centres by cell, on a grid whose cells are longer
// than any qualifying pair's separation along any axis, so that each such
// pair lies in the same or neighbouring cells; a centre is compared only
// with the centres filed before it in the cells around its own. Every pair
// compared is decided by the exact expression, and every pair that meets it
// is compared, so the answer is the one a comparison of all pairs gives.
//
// Which pairs can qualify. A centre with an infinite or NaN coordinate never
// does: every distance from it is infinite or NaN. For the others, write m
// for a pair's nearest-image difference along one axis, as the distance
// computes it. The rounded sum of squares is at least the rounded m², so
// the rounded sqrt of m² is below the limit too; unless m² underflows
// (|m| < 2^-510), that bounds |m| by limit (1 + 2^-50).
//
// The cell. Let B be the largest of the limit, 2^-510, and 2^-21 times the
// largest value the grid divides by the cell: an edge it wraps around, or a
// coordinate along a walled axis. Every rounding involved (of the difference
// and its nearest image, of folding a coordinate into a periodic box, of the
// quotients that pick the cells and count them) is a few 2^-53 of B 2^21 at
// most, far below 2^-22 B. A cell of B (1 + 2^-20) thus exceeds the longest
// |m| by more than all of them together: along a walled axis the two
// centres' quotients differ by less than 1, and along a periodic axis, whose
// cell 0 also takes the remnant [n cell, L) past the last full cell, they
// fall in neighbouring cells modulo n, directly or across the boundary. The
// bound 2^-21 keeps every cell index below 2^21, so that one 64-bit key
// holds all three.
//
// An edge the grid cannot use (infinite, NaN, zero or negative) gets one
// cell: every pair then neighbours along that axis, whatever the distance
// makes of such an edge.
namespace brindle {
namespace {

constexpr double cell_slack = 1.0 + 0x1p-20;
constexpr double finest_cell = 0x1p-510;
constexpr double largest_share = 0x1p-21;

bool usable_edge(double length) { return length > 0.0 && length < HUGE_VAL; }

bool finite(const Vector3d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A coordinate as the grid files it: folded into a periodic box along an
// edge it wraps around, as it is otherwise.
double filed_coordinate(const Domain& domain, double c, int axis) {
    const double length = domain.lengths[axis];
    return domain.periodic && usable_edge(length) ? Domain::wrap_coordinate(c, length) : c;
}

Vector3d filed_point(const Domain& domain, const Vector3d& p) {
    return {filed_coordinate(domain, p.x, 0), filed_coordinate(domain, p.y, 1),
            filed_coordinate(domain, p.z, 2)};
}

// The largest value the grid divides by the cell: an edge it wraps around,
// or the farthest finite centre's coordinate along a walled axis. Axes of
// one cell do not count.
double largest_filed_value(const Domain& domain, const std::vector<Vector3d>& centres) {
    std::array<double, 3> farthest{};
    if (!domain.periodic) {
        for (const Vector3d& p : centres) {
            if (finite(p)) {
                farthest[0] = std::max(farthest[0], std::fabs(p.x));
                farthest[1] = std::max(farthest[1], std::fabs(p.y));
                farthest[2] = std::max(farthest[2], std::fabs(p.z));
            }
        }
    }
    double largest = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double length = domain.lengths[axis];
        if (usable_edge(length)) {
            largest = std::max(largest, domain.periodic ? length : farthest[axis]);
        }
    }
    return largest;
}

// A cell's three indices, each below 2^21, in one key.
std::uint64_t packed(const CellKey& key) {
    return (static_cast<std::uint64_t>(key.ix) << 42) | (static_cast<std::uint64_t>(key.iy) << 21) |
           static_cast<std::uint64_t>(key.iz);
}

// The centres filed so far, by cell. SpatialGrid's own map would serve, but
// at 10^6 centres its node per cell, and a hash under which keys of
// neighbouring cells collide, cost over a microsecond per centre. Here the
// cells sit in an open-addressed table of packed keys, at most half full,
// and each cell's centres are chained through one array indexed by centre.
class CellTable {
public:
    explicit CellTable(std::size_t centres) : earlier_in_cell_(centres) {}

    void prefetch(std::uint64_t key) const {
        if (!slots_.empty()) {
            __builtin_prefetch(&slots_[home_slot(key)]);
        }
    }

    // Calls visit(centre) for each centre filed under `key`, latest first,
    // until it returns true; returns whether it did.
    template <class Visit>
    bool visit(std::uint64_t key, Visit&& visit) const {
        if (slots_.empty()) {
            return false;
        }
        const Slot& slot = slots_[find(key)];
        for (std::size_t next = slot.latest; next != 0; next = earlier_in_cell_[next - 1]) {
            if (visit(next - 1)) {
                return true;
            }
        }
        return false;
    }

    void insert(std::uint64_t key, std::size_t centre) {
        if (2 * (occupied_ + 1) > slots_.size()) {
            grow();
        }
        Slot& slot = slots_[find(key)];
        if (slot.latest == 0) {
            slot.key = key;
            ++occupied_;
        }
        earlier_in_cell_[centre] = slot.latest;
        slot.latest = centre + 1;
    }

private:
    // A cell's key and 1 + its latest centre; 0 marks a free slot.
    struct Slot {
        std::uint64_t key;
        std::size_t latest;
    };

    std::size_t home_slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ULL) >> shift_);
    }

    // The slot holding `key`, or the free slot where it would go.
    std::size_t find(std::uint64_t key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = home_slot(key);
        while (slots_[slot].latest != 0 && slots_[slot].key != key) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    void grow() {
        std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size(), Slot{0, 0});
        old.swap(slots_);
        shift_ = 64;
        for (std::size_t size = slots_.size(); size > 1; size >>= 1) {
            --shift_;
        }
        for (const Slot& slot : old) {
            if (slot.latest != 0) {
                slots_[find(slot.key)] = slot;
            }
        }
    }

    std::vector<Slot> slots_;
    // 1 + the centre filed before each one in its cell; 0: none.
    std::vector<std::size_t> earlier_in_cell_;
    std::size_t occupied_ = 0;
    unsigned shift_ = 64;
};

}  // namespace

bool has_pair_within(const Domain& domain, const std::vector<Vector3d>& centres, double limit) {
    if (!(limit > 0.0)) {
        return false;
    }
    const double base =
        std::max({limit, finest_cell, largest_share * largest_filed_value(domain, centres)});
    const double cell = base * cell_slack;  // infinite for an infinite limit: one cell
    Domain grid_box = domain;
    for (double& length : grid_box.lengths) {
        if (!usable_edge(length)) {
            length = cell;
        }
    }
    const SpatialGrid grid(cell, grid_box);  // its geometry only: the centres go in `table`
    CellTable table(centres.size());

    for (std::size_t i = 0; i < centres.size(); ++i) {
        const Vector3d& later = centres[i];
        if (!finite(later)) {
            continue;
        }
        const Vector3d filed = filed_point(domain, later);
        // The neighbour cells lie far apart in the table: start reading all
        // of them before waiting on the first.
        std::array<std::uint64_t, 27> keys{};  // at most 3 cells along each axis
        std::size_t count = 0;
        grid.visit_neighbour_keys(filed, 1, [&](const CellKey& key) {
            keys[count] = packed(key);
            table.prefetch(keys[count]);
            ++count;
            return false;
        });
        for (std::size_t k = 0; k < count; ++k) {
            const bool found = table.visit(keys[k], [&](std::size_t earlier) {
                return pair_distance(domain, centres[earlier], later) < limit;
            });
            if (found) {
                return true;
            }
        }
        table.insert(packed(grid.cell_of(filed)), i);
    }
    return false;
}

}  // namespace brindle
