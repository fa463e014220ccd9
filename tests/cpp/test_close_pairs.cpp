#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/random.hpp"
#include "simulator/close_pairs.hpp"

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

using Centres = std::vector<Vector3d>;

// The shortest distance over every pair, by the estimate's own expression;
// infinity when no pair has one. Some pair lies closer than `limit` exactly
// when this does, so it answers for a plain scan of all pairs.
double closest_distance(const Domain& box, const Centres& centres) {
    double closest = inf;
    for (std::size_t j = 1; j < centres.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            const double d = std::sqrt(box.periodic_squared_distance(centres[j], centres[i]));
            if (d < closest) {
                closest = d;
            }
        }
    }
    return closest;
}

// A 20 x 20 lattice of spacing 1.2 in a 24 x 24 x 1 slab: every pair at least
// 1.2 apart, across the periodic boundary too. The line y = 12 runs midway
// between two rows.
Centres slab_lattice() {
    Centres centres;
    for (int a = 0; a < 20; ++a) {
        for (int b = 0; b < 20; ++b) {
            centres.push_back({0.6 + 1.2 * a, 0.6 + 1.2 * b, 0.5});
        }
    }
    return centres;
}

Centres plus(Centres centres, const Centres& more) {
    centres.insert(centres.end(), more.begin(), more.end());
    return centres;
}

TEST(ClosePairSearch, AgreesWithEveryPairOnAwkwardCases) {
    const Domain walled_slab{{24, 24, 1}, false};
    const Domain periodic_slab{{24, 24, 1}, true};
    const Domain cube{{10, 10, 10}, true};
    const Centres lattice = slab_lattice();
    // 0.25 apart across x = 0, at least 0.75 from every lattice centre.
    const Centres straddling = plus(lattice, {{0.1, 12, 0.5}, {23.85, 12, 0.5}});
    const Centres eighths = [] {
        Centres corners;
        for (const double x : {2.5, 7.5}) {
            for (const double y : {2.5, 7.5}) {
                for (const double z : {2.5, 7.5}) {
                    corners.push_back({x, y, z});
                }
            }
        }
        return corners;
    }();
    const double above_half = std::nextafter(0.5, 1.0);
    const struct {
        const char* name;
        Domain box;
        Centres centres;
        double limit;
        bool expected;
    } cases[] = {
        {"walled slab, every pair apart", walled_slab, lattice, 0.5, false},
        {"periodic slab, apart across the boundary too", periodic_slab, lattice, 0.5, false},
        {"one pair, close only across the boundary", periodic_slab, straddling, 0.5, true},
        {"the same centres between walls", walled_slab, straddling, 0.5, false},
        {"pair at the limit", walled_slab, {{1, 1, 0.5}, {1.5, 1, 0.5}}, 0.5, false},
        {"pair just within", walled_slab, {{1, 1, 0.5}, {1.5, 1, 0.5}}, above_half, true},
        {"across the boundary at the limit", periodic_slab, {{0.25, 12, 0.5}, {23.75, 12, 0.5}}, 0.5,
         false},
        {"across the boundary just within", periodic_slab, {{0.25, 12, 0.5}, {23.75, 12, 0.5}},
         above_half, true},
        {"NaN centres coincide with nothing", periodic_slab,
         plus(lattice, {{nan, 5, 0.5}, {nan, 5, 0.5}, {5, 5, nan}}), 0.5, false},
        {"NaN centres beside a close pair", walled_slab,
         {{nan, 1, 1}, {1, 1, 0.5}, {1, nan, 1}, {1.2, 1, 0.5}}, 0.5, true},
        {"infinite coordinates, infinite limit", walled_slab,
         {{inf, 1, 1}, {inf, 1, 1}, {1, -inf, 1}, {1, 1, 1}}, inf, false},
        {"infinite limit, finite distance", walled_slab, {{0, 0, 0}, {1e150, 0, 0}}, inf, true},
        {"infinite limit, squared distance overflows", walled_slab, {{0, 0, 0}, {1e300, 0, 0}}, inf,
         false},
        {"NaN limit", walled_slab, {{1, 1, 1}, {1, 1, 1}}, nan, false},
        {"zero limit", walled_slab, {{1, 1, 1}, {1, 1, 1}}, 0.0, false},
        {"negative limit", walled_slab, {{1, 1, 1}, {1, 1, 1}}, -1.0, false},
        // 1e-170 squared underflows to 0, which is below any positive limit.
        {"squares that underflow", Domain{{1e-160, 1e-160, 1e-160}, false},
         {{0, 0, 0}, {1e-170, 0, 0}}, 1e-300, true},
        {"coincident far out", walled_slab, {{1e300, 0, 0}, {1e300, 0, 0}}, 0.5, true},
        {"difference overflows", walled_slab, {{1e308, 0, 0}, {-1e308, 0, 0}}, inf, false},
        {"outside a walled box", walled_slab, {{-3, 1, 1}, {30, 1, 1}, {-3.2, 1, 1}}, 0.5, true},
        // 10.3 apart: the nearest image, one edge over, is 0.3 away.
        {"outside a periodic box, one edge over", cube, {{15.2, 5, 5}, {4.9, 5, 5}}, 0.5, true},
        // 20 apart: one edge is taken off, leaving 10.
        {"outside a periodic box, two edges over", cube, {{25, 5, 5}, {5, 5, 5}}, 0.5, false},
        {"centres on the far faces", cube, {{10, 10, 10}, {0, 0, 0}}, 0.5, true},
        {"one cell per axis, pairs at the limit", cube, eighths, 5.0, false},
        {"one cell per axis, just within", cube, eighths, std::nextafter(5.0, 6.0), true},
        {"limit beyond the box", cube, {{1, 1, 1}, {6, 6, 6}}, 100.0, true},
        {"NaN edge does not wrap", Domain{{10, nan, 10}, true}, {{1, 1, 1}, {1, 9.9, 1}}, 0.5, false},
        {"NaN edge, close pair", Domain{{10, nan, 10}, true}, {{1, 1, 1}, {1, 1.3, 1}}, 0.5, true},
        {"infinite edge does not wrap", Domain{{inf, 10, 10}, true}, {{0, 1, 1}, {9.9, 1, 1}}, 0.5,
         false},
        {"zero edge, close pair", Domain{{0, 10, 10}, true}, {{5, 1, 1}, {5.2, 1, 1}}, 0.5, true},
        // A negative edge shifts every difference: coincident centres end up 2 apart.
        {"negative edge, coincident", Domain{{-2, 10, 10}, true}, {{1, 1, 1}, {1, 1, 1}}, 0.5, false},
        {"negative edge, beyond the shift", Domain{{-2, 10, 10}, true}, {{1, 1, 1}, {1, 1, 1}}, 2.5,
         true},
        {"edge of minus infinity", Domain{{-inf, 10, 10}, true}, {{1, 1, 1}, {1, 1, 1}}, inf, false},
        {"walled box without volume", Domain{{0, -1, 10}, false}, {{5, 5, 5}, {5.1, 5, 5}}, 0.5, true},
        {"no centres", cube, {}, 0.5, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(closest_distance(c.box, c.centres) < c.limit, c.expected) << c.name;
        EXPECT_EQ(brindle::has_pair_within(c.box, c.centres, c.limit), c.expected) << c.name;
    }
}

// With the limit at the closest distance no pair qualifies, and a limit one
// step above it is met by that pair alone: a search that misses it on a cell
// boundary, or across the periodic one, answers wrongly. Some centres sit
// exactly on a face, one pair straddles the periodic boundary, and edges and
// closest distances are awkward multiples of each other.
TEST(ClosePairSearch, ClosestPairIsFoundOneStepAboveItsDistance) {
    const Domain boxes[] = {
        {{7.3, 0.9, 11.0}, true},   {{7.3, 0.9, 11.0}, false}, {{3.0, 3.0, 3.0}, true},
        {{1e-3, 2e-3, 5e-4}, true}, {{1e6, 1.0, 1.0}, true},   {{1e6, 1.0, 1.0}, false},
    };
    for (const Domain& box : boxes) {
        for (std::uint64_t seed = 1; seed <= 25; ++seed) {
            std::mt19937_64 engine(seed);
            const auto& l = box.lengths;
            Centres centres;
            for (int i = 0; i < 150; ++i) {
                Vector3d p{brindle::uniform_real(engine, 0.0, l[0]),
                           brindle::uniform_real(engine, 0.0, l[1]),
                           brindle::uniform_real(engine, 0.0, l[2])};
                if (i % 10 == 0) {
                    p.x = i % 20 == 0 ? 0.0 : l[0];
                }
                centres.push_back(p);
            }
            const int axis = static_cast<int>(seed % 3);
            Vector3d near_top = centres.back();
            Vector3d near_bottom = near_top;
            double* top = axis == 0 ? &near_top.x : (axis == 1 ? &near_top.y : &near_top.z);
            double* bottom = axis == 0 ? &near_bottom.x : (axis == 1 ? &near_bottom.y : &near_bottom.z);
            *top = l[axis] - brindle::uniform_real(engine, 0.0, 0.01 * l[axis]);
            *bottom = brindle::uniform_real(engine, 0.0, 0.01 * l[axis]);
            centres.push_back(near_top);
            centres.push_back(near_bottom);

            const double closest = closest_distance(box, centres);
            ASSERT_GT(closest, 0.0);
            ASSERT_LT(closest, inf);
            EXPECT_FALSE(brindle::has_pair_within(box, centres, closest))
                << "box " << l[0] << " x " << l[1] << " x " << l[2] << ", seed " << seed;
            EXPECT_TRUE(brindle::has_pair_within(box, centres, std::nextafter(closest, inf)))
                << "box " << l[0] << " x " << l[1] << " x " << l[2] << ", seed " << seed;
        }
    }
}

}  // namespace
