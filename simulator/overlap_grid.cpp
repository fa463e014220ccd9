#include "simulator/overlap_grid.hpp"

#include <algorithm>
#include <limits>

namespace {

// Keeps every cell id below 2^60, far from overflowing.
constexpr double max_cells_per_axis = 0x1p20;

// Beyond this a value no longer fits single precision with room to spare.
constexpr double single_precision_limit = 0x1p100;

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
        if (!(length > 0.0 && length <= single_precision_limit)) {
            return false;
        }
    }
    return longest_edge(domain) >= 1.0 / single_precision_limit;
}

OverlapGrid::OverlapGrid(double cell_size, const Domain& domain)
    : domain_(domain), longest_edge_(longest_edge(domain)) {
    cell_size_ = std::max(cell_size, longest_edge_ / max_cells_per_axis);
    inverse_cell_size_ = 1.0 / cell_size_;
    std::uint64_t stride = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const double q = std::floor(domain.lengths[axis] / cell_size_);
        counts_[axis] = q >= 1.0 ? static_cast<std::uint64_t>(q) : 1;
        strides_[axis] = stride;
        stride *= counts_[axis];
    }
    total_cells_ = stride;
}

OverlapGrid::Compact OverlapGrid::compact(const Vector3d& centre, double radius) {
    float r = std::numeric_limits<float>::quiet_NaN();  // leaves the sphere to the exact rule
    if (std::fabs(radius) <= single_precision_limit) {
        r = static_cast<float>(radius);
        largest_radius_ = std::max(largest_radius_, std::fabs(radius));
    }
    return {static_cast<float>(centre.x), static_cast<float>(centre.y),
            static_cast<float>(centre.z), r};
}

void OverlapGrid::insert(std::size_t index, const Vector3d& centre, double radius) {
    const std::uint64_t cell = axis_home(centre.x, 0).index * strides_[0] +
                               axis_home(centre.y, 1).index * strides_[1] +
                               axis_home(centre.z, 2).index * strides_[2];
    std::size_t slot = find(cell);
    if (slot != no_slot && std::isfinite(slots_[slot].sphere.x)) {
        extra_.push_back(
            {compact(centre, radius), static_cast<std::uint32_t>(index), slots_[slot].more});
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
    slots_[slot] = {compact(centre, radius), static_cast<std::uint32_t>(index), 0};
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
