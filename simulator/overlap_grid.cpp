#include "simulator/overlap_grid.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Keeps every cell id below 2^60, far from overflowing.
constexpr double max_cells_per_axis = 0x1p20;

// The screen is on while e, the longest edge's exponent, lies within -limit
// and limit. In the exact rule a difference, a sum or a minimum image that
// comes out subnormal is exact; a square, or a sum of squares, may be off by
// 2^-1075, which is 2^(-1075 - 2e) in the grid's units. With e >= -400 the
// few of them stay below 2^-270, far under 2^-240, the square of the absolute
// margin term. The screen decides only on contacts below 2^101 in the grid's
// units (below 2^502 in the caller's with e <= 400), and calls an overlap only
// at a shorter distance, so no square it could call an overlap overflows.
constexpr int screen_exponent_limit = 400;

constexpr std::size_t first_table_size = 16;

double longest_edge(const Domain& domain) {
    return std::max({domain.lengths[0], domain.lengths[1], domain.lengths[2]});
}

unsigned log2_of(std::size_t power_of_two) {
    unsigned bits = 0;
    while ((std::size_t{1} << bits) < power_of_two) {
        ++bits;
    }
    return bits;
}

}  // namespace

bool OverlapGrid::suits(const Domain& domain) {
    for (const double length : domain.lengths) {
        if (!(length > 0.0 && length < std::numeric_limits<double>::infinity())) {
            return false;
        }
    }
    return longest_edge(domain) >= std::numeric_limits<double>::min();
}

// The longest edge is normal, so its exponent e lies within -1022 and 1023
// and 2^-e is a double (subnormal for e = 1023, and still exact). The cell is
// at least 2^-20 of the longest edge, so it scales exactly to at least 2^-20.
OverlapGrid::OverlapGrid(double cell_size, const Domain& domain)
    : domain_(domain), scaled_domain_(domain) {
    const double longest = longest_edge(domain);
    const int exponent = std::ilogb(longest);
    scale_ = std::ldexp(1.0, -exponent);
    for (double& length : scaled_domain_.lengths) {
        length *= scale_;
    }
    scaled_longest_edge_ = longest * scale_;
    absolute_margin_ = std::abs(exponent) <= screen_exponent_limit
                           ? 0x1p-120
                           : std::numeric_limits<double>::infinity();
    cell_size_ = std::max(cell_size, longest / max_cells_per_axis);
    const double scaled_cell = cell_size_ * scale_;
    inverse_cell_size_ = 1.0 / scaled_cell;
    std::uint64_t stride = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const double q = std::floor(scaled_domain_.lengths[axis] / scaled_cell);
        counts_[axis] = q >= 1.0 ? static_cast<std::uint64_t>(q) : 1;
        strides_[axis] = stride;
        stride *= counts_[axis];
    }
    total_cells_ = stride;
}

OverlapGrid::Compact OverlapGrid::compact(const Vector3d& scaled_centre, double scaled_radius) {
    float r = std::numeric_limits<float>::quiet_NaN();  // leaves the sphere to the exact rule
    if (std::fabs(scaled_radius) <= copy_limit) {
        r = static_cast<float>(scaled_radius);
        largest_radius_ = std::max(largest_radius_, std::fabs(scaled_radius));
    }
    return {static_cast<float>(scaled_centre.x), static_cast<float>(scaled_centre.y),
            static_cast<float>(scaled_centre.z), r};
}

void OverlapGrid::insert(std::size_t index, const Vector3d& centre, double radius) {
    const Vector3d c = scaled(centre);
    const double r = radius * scale_;
    const std::uint64_t cell = axis_home(c.x, 0).index * strides_[0] +
                               axis_home(c.y, 1).index * strides_[1] +
                               axis_home(c.z, 2).index * strides_[2];
    std::size_t slot = find(cell);
    if (slot != no_slot && std::isfinite(slots_[slot].sphere.x)) {
        extra_.push_back(
            {compact(c, r), static_cast<std::uint32_t>(index), slots_[slot].more});
        slots_[slot].more = static_cast<std::uint32_t>(extra_.size());
        return;
    }
    if (slot == no_slot) {
        if (2 * (occupied_ + 1) > keys_.size()) {
            grow();
        }
        if (dense_) {
            slot = static_cast<std::size_t>(cell);
        } else {
            slot = home_slot(cell);
            while (keys_[slot] != empty_cell) {
                slot = (slot + 1) & (keys_.size() - 1);
            }
            keys_[slot] = cell;
        }
    }
    slots_[slot] = {compact(c, r), static_cast<std::uint32_t>(index), 0};
    ++occupied_;
}

void OverlapGrid::grow() {
    const std::size_t hashed = std::max(first_table_size, 2 * keys_.size());
    // One slot per cell costs no more than hashing once a quarter of the
    // cells are occupied, and saves both the keys and the probing.
    if (total_cells_ <= std::max<std::uint64_t>(hashed, 4 * (occupied_ + 1))) {
        resize_table(static_cast<std::size_t>(total_cells_), true);
    } else {
        resize_table(hashed, false);
    }
}

// Everything is allocated before anything changes, so a failed allocation
// leaves the grid as it was.
void OverlapGrid::resize_table(std::size_t slot_count, bool dense) {
    const float far_away = std::numeric_limits<float>::infinity();
    std::vector<Entry> slots(slot_count, Entry{{far_away, far_away, far_away, 0.0F}, 0, 0});
    std::vector<std::uint64_t> keys(dense ? 0 : slot_count, empty_cell);
    const std::vector<std::uint64_t> old_keys = std::move(keys_);
    slots.swap(slots_);
    keys_ = std::move(keys);
    dense_ = dense;
    shift_ = dense ? 64 : 64 - log2_of(slot_count);
    for (std::size_t old = 0; old < old_keys.size(); ++old) {
        const std::uint64_t cell = old_keys[old];
        if (cell == empty_cell) {
            continue;
        }
        std::size_t slot = static_cast<std::size_t>(cell);
        if (!dense) {
            slot = home_slot(cell);
            while (keys_[slot] != empty_cell) {
                slot = (slot + 1) & (slot_count - 1);
            }
            keys_[slot] = cell;
        }
        slots_[slot] = slots[old];
    }
}
