#pragma once

#include <array>
#include <cmath>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "core/domain.hpp"
#include "core/random.hpp"
#include "core/sphere_volume.hpp"
#include "core/vector3d.hpp"

// Helpers of the pair correlation function g(r) shared by the grid and the
// Monte Carlo method. Every distance is sqrt((dx² + dy²) + dz²) with each
// difference first folded to its nearest image in a periodic box, so both
// methods, and the simulator, agree to the last bit.
namespace brindle {

// The largest distance the box allows: half the smallest edge of a periodic
// box, the diagonal of a walled one. A NaN second or third edge does not
// enter the minimum; a NaN first edge does.
inline double distance_limit(const Domain& domain) {
    const double lx = domain.lengths[0];
    const double ly = domain.lengths[1];
    const double lz = domain.lengths[2];
    if (domain.periodic) {
        double m = ly < lx ? ly : lx;
        m = lz < m ? lz : m;
        return m * 0.5;
    }
    return std::sqrt((lx * lx + ly * ly) + lz * lz);
}

// The requested distance clamped to the limit; 0 or less asks for the limit.
// A NaN request fails both tests and is kept.
inline double effective_maximum_distance(double maximum_distance, double limit) {
    if (maximum_distance <= 0.0) {
        return limit;
    }
    return limit < maximum_distance ? limit : maximum_distance;
}

inline double box_volume(const Domain& domain) {
    return (domain.lengths[1] * domain.lengths[0]) * domain.lengths[2];
}

// Pairs an ideal gas puts in the shell [lo, hi) when `pairs` pairs are spread
// over the volume. The cubes go through pow, not multiplication, on purpose:
// the values must match the established results bit for bit.
inline double expected_pair_count(double lo, double hi, double volume, double pairs) {
    return (((std::pow(hi, 3.0) - std::pow(lo, 3.0)) * unit_sphere_volume) / volume) * pairs;
}

// Domain::minimum_image of a periodic box, bit for bit, without a branch.
// Random pairs need the shift about half of the time, a pattern no branch
// predictor learns, and compilers keep a branch for a conditional on
// doubles. So the shift s is picked among L, -L and 0 by bit masks and d - s
// returned: d - L above L/2, d - (-L) (the same bits as d + L) below -L/2,
// d - 0 (d itself, the sign of a zero included) otherwise; the first rule
// wins should both hold (L < 0).
inline double nearest_image(double d, double length) {
    const double half = 0.5 * length;
    const double negated = -length;
    std::uint64_t down = 0;
    std::uint64_t up = 0;
    std::memcpy(&down, &length, sizeof length);
    std::memcpy(&up, &negated, sizeof negated);
    const std::uint64_t above = 0 - static_cast<std::uint64_t>(d > half);
    const std::uint64_t below = 0 - static_cast<std::uint64_t>(d < -half);
    const std::uint64_t bits = (down & above) | (up & below & ~above);
    double shift = 0.0;
    std::memcpy(&shift, &bits, sizeof shift);
    return d - shift;
}

// The displacement folded to its nearest image on all three axes, as in a
// periodic box of these edge lengths.
inline Vector3d minimum_image_vector(const Vector3d& displacement, const Vector3d& lengths) {
    return {nearest_image(displacement.x, lengths.x), nearest_image(displacement.y, lengths.y),
            nearest_image(displacement.z, lengths.z)};
}

// (dx² + dy²) + dz² of b - a, each difference folded to its nearest image
// when Periodic. Subtracting the other way round gives the same bits.
template <bool Periodic>
inline double squared_separation(const Vector3d& a, const Vector3d& b,
                                 const std::array<double, 3>& lengths) {
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double dz = b.z - a.z;
    if (Periodic) {
        dx = nearest_image(dx, lengths[0]);
        dy = nearest_image(dy, lengths[1]);
        dz = nearest_image(dz, lengths[2]);
    }
    return (dx * dx + dy * dy) + dz * dz;
}

inline double pair_squared_distance(const Vector3d& a, const Vector3d& b, const Domain& domain) {
    return domain.periodic ? squared_separation<true>(a, b, domain.lengths)
                           : squared_separation<false>(a, b, domain.lengths);
}

// The squared distance of one randomly drawn pair of distinct particles.
inline double sample_pair_squared_distance(std::size_t n, const std::vector<Vector3d>& positions,
                                           std::mt19937_64& engine, const Domain& domain) {
    std::uint64_t i = 0;
    std::uint64_t j = 0;
    draw_distinct_pair(n, engine, i, j);
    return pair_squared_distance(positions[i], positions[j], domain);
}

// The distance of one randomly drawn pair of distinct particles.
inline double sample_pair_distance(std::size_t n, const std::vector<Vector3d>& positions,
                                   std::mt19937_64& engine, const Domain& domain) {
    return std::sqrt(sample_pair_squared_distance(n, positions, engine, domain));
}

// Counts distances d < limit in bin trunc(d / width) when that bin exists.
// NaN and infinite distances are never counted.
class DistanceBinner {
public:
    DistanceBinner(std::uint64_t bins, double limit, double width)
        : bins_(bins), limit_(limit), width_(width), beyond_squared_(beyond_squared(limit)) {}

    // Most candidate pairs lie beyond the limit; their square root and
    // division are skipped only when the squared distance proves d >= limit.
    void add_squared(double squared, std::uint64_t* counts) const {
        if (squared >= beyond_squared_) {
            return;
        }
        add(std::sqrt(squared), counts);
    }

    void add(double distance, std::uint64_t* counts) const {
        if (!(distance < limit_)) {
            return;
        }
        const double q = distance / width_;
        // Outside (-1, 2^64) truncation to an unsigned bin is undefined; no
        // such quotient names a bin anyway.
        if (!(q > -1.0 && q < 0x1p64)) {
            return;
        }
        const auto bin = static_cast<std::uint64_t>(q);
        if (bin < bins_) {
            ++counts[bin];
        }
    }

private:
    // A bound B >= limit² (exactly, not just after rounding), so that
    // s >= B implies sqrt(s) >= limit. Without a safe bound, +inf disables the
    // short cut.
    static double beyond_squared(double limit) {
        if (limit > 0x1p-500 && limit < 0x1p500) {
            return (limit * limit) * (1.0 + 0x1p-40);
        }
        return HUGE_VAL;
    }

    std::uint64_t bins_;
    double limit_;
    double width_;
    double beyond_squared_;
};

// g(r) from pair counts, written over `values` (one per count): each count
// over what `pairs` ideal-gas pairs would put in its shell, 0 where that
// expectation is not positive (or NaN).
void normalise_pair_histogram(const std::vector<std::uint64_t>& counts, double width,
                              double volume, double pairs, std::vector<double>& values);

}  // namespace brindle
