#pragma once

#include <cmath>
#include <vector>

#include "core/domain.hpp"
#include "core/vector3d.hpp"

namespace brindle {

// The distance between two centres as the simulator's g(r) estimate measures
// it; the search below must decide every pair by this very expression.
inline double pair_distance(const Domain& domain, const Vector3d& from, const Vector3d& to) {
    return std::sqrt(domain.periodic_squared_distance(to, from));
}

// Whether some i < j has pair_distance(domain, centres[i], centres[j]) < limit:
// false at once for a limit that is not positive. Near-linear in the number
// of centres, as long as no more than a few of them crowd a cell of the limit's
// size without any pair qualifying, and it stops at the first pair found.
bool has_pair_within(const Domain& domain, const std::vector<Vector3d>& centres, double limit);

}  // namespace brindle
