#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/random.hpp"
#include "core/spatial_grid.hpp"
#include "samplers.hpp"
#include "simulator/overlap_grid.hpp"
#include "simulator/simulator.hpp"

namespace {

using test_samplers::Cycle;

Domain cube(double edge, bool periodic) { return Domain{{edge, edge, edge}, periodic}; }

// The overlap rule, for one pair.
bool rule(const Domain& box, const Vector3d& c, double r, const Vector3d& q, double r_q, double s) {
    double contact = (r_q + r) + s;
    contact *= contact;
    return contact > box.periodic_squared_distance(c, q);
}

bool overlaps_any(const Domain& box, const std::vector<Vector3d>& positions,
                  const std::vector<double>& radii, const Vector3d& c, double r, double s) {
    for (std::size_t j = 0; j < radii.size(); ++j) {
        if (rule(box, c, r, positions[j], radii[j], s)) {
            return true;
        }
    }
    return false;
}

struct Packing {
    std::vector<Vector3d> positions;
    std::vector<double> radii;
    std::string error;  // what ended the run early, if anything
};

bool has_overlapping_pair(const Domain& box, const Packing& packing, double s) {
    for (std::size_t i = 0; i < packing.radii.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (rule(box, packing.positions[i], packing.radii[i], packing.positions[j],
                     packing.radii[j], s)) {
                return true;
            }
        }
    }
    return false;
}

// Equal to the last bit, NaN included.
template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

enum class Search { one_cell, every_sphere };

// Random sequential addition written out plainly from the attempt rules,
// its overlap test reading either the spatial grid's cells within one cell
// of the candidate or every sphere.
Packing reference_packing(const Domain& box, RadiusSampler& sampler, const Options& options,
                          int attempts, Search search) {
    std::mt19937_64 engine(options.random_seed);
    const double p = options.containment_padding > 0 ? options.containment_padding : 0.0;
    const double s = options.minimum_center_separation_addition > 0
                         ? options.minimum_center_separation_addition
                         : 0.0;
    const double fixed = options.spatial_grid_cell_size;
    Packing packing;
    double largest = 0.0;
    std::unique_ptr<SpatialGrid> grid;
    std::vector<std::size_t> near;
    try {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            const double r = sampler.sample_radius(engine);
            largest = r > largest ? r : largest;
            const double bound = sampler.maximum_radius();
            const double x = bound > largest ? bound : largest;
            const double cell = fixed > 0 ? fixed : (2 * x > 1e-12 ? 2 * x : 1e-12);
            if (!grid || (fixed <= 0 && cell > 1.25 * grid->cell_size)) {
                grid = std::make_unique<SpatialGrid>(cell, box);
                for (std::size_t i = 0; i < packing.radii.size(); ++i) {
                    grid->insert(i, packing.positions[i]);
                }
            }
            const Vector3d c = box.random_position(engine, p + r);
            const double l = p + r;
            const auto& L = box.lengths;
            if (!box.periodic && !(l <= c.x && l <= c.y && l <= c.z && c.x <= L[0] - l &&
                                   c.y <= L[1] - l && c.z <= L[2] - l)) {
                continue;
            }
            near.clear();
            if (search == Search::one_cell) {
                grid->collect_neighbours(c, 1, near);
            } else {
                for (std::size_t j = 0; j < packing.radii.size(); ++j) {
                    near.push_back(j);
                }
            }
            bool overlap = false;
            for (const std::size_t j : near) {
                overlap = overlap || rule(box, c, r, packing.positions[j], packing.radii[j], s);
            }
            if (!overlap) {
                grid->insert(packing.radii.size(), box.wrap_position(c));
                packing.positions.push_back(box.wrap_position(c));
                packing.radii.push_back(r);
            }
        }
    } catch (const std::exception& e) {
        packing.error = e.what();
    }
    return packing;
}

// What the spatial grid's one-cell search does in a situation.
enum class OneCell { suffices, misses_overlaps, not_compared };

struct Situation {
    const char* name;
    Domain box;
    std::vector<double> radii;
    double bound;
    double separation;
    double padding;
    double fixed_cell;
    OneCell one_cell;
};

Options options_for(const Situation& c, int attempts) {
    Options options;
    options.random_seed = 31;
    options.maximum_attempts = static_cast<std::uint64_t>(attempts);
    options.maximum_consecutive_rejections = 0;
    options.minimum_center_separation_addition = c.separation;
    options.containment_padding = c.padding;
    options.spatial_grid_cell_size = c.fixed_cell;
    return options;
}

Packing simulate(const Situation& c, const Options& options) {
    Simulator simulator(c.box, std::make_shared<Cycle>(c.radii, c.bound), options);
    const Result result = simulator.run();
    return {result.positions, result.radii, ""};
}

// The simulator must agree, sphere for sphere and bit for bit, with plain
// addition that compares every sphere; where the spatial grid's one-cell
// search suffices it must agree with that too, and where it does not, that
// search must be seen to accept overlapping spheres (else the case proves
// nothing).
TEST(OverlapSoundness, SimulatorMatchesReferenceAdditionSphereForSphere) {
    const Situation situations[] = {
        {"periodic, automatic cell", cube(8, true), {0.3, 0.5, 0.4, 0.2}, 0.5, 0, 0, 0,
         OneCell::suffices},
        {"walls and padding", Domain{{8, 7, 6}, false}, {0.3, 0.5, 0.4}, 0.5, 0, 0.1, 0,
         OneCell::suffices},
        {"bound above the radii", cube(8, true), {0.25}, 0.6, 0, 0, 0, OneCell::suffices},
        // Reach beyond a third of every edge: the simulator scans every sphere.
        {"box of few cells", cube(2.9, true), {0.5}, 0.5, 0, 0, 0, OneCell::suffices},
        {"separation", cube(8, true), {0.4}, 0.4, 0.6, 0, 0, OneCell::misses_overlaps},
        {"separation, walls", cube(8, false), {0.3, 0.2}, 0.3, 0.9, 0, 0,
         OneCell::misses_overlaps},
        {"fine fixed cell", cube(8, true), {0.5}, 0.5, 0, 0, 0.1, OneCell::misses_overlaps},
        // The first radius sizes the cell at 1.0; 0.6 asks only 1.2, within a quarter.
        {"radii above the bound", cube(8, true), {0.5, 0.6}, 0.5, 0, 0, 0,
         OneCell::misses_overlaps},
        {"radii above the bound, walls", cube(8, false), {0.5, 0.62, 0.62, 0.62}, 0.4, 0, 0, 0,
         OneCell::misses_overlaps},
        {"negative and zero radii", cube(8, true), {0.4, -0.3, 0.0, 0.5}, 0.5, 0, 0, 0,
         OneCell::not_compared},
        // A NaN radius overlaps nothing, so its spheres are always accepted.
        {"NaN radii", cube(8, true), {0.4, std::nan(""), 0.5}, 0.5, 0, 0, 0, OneCell::suffices},
    };
    const int attempts = 8000;
    for (const Situation& c : situations) {
        const Options options = options_for(c, attempts);
        const Packing simulated = simulate(c, options);

        Cycle every_sampler(c.radii, c.bound);
        const Packing every =
            reference_packing(c.box, every_sampler, options, attempts, Search::every_sphere);
        Cycle one_cell_sampler(c.radii, c.bound);
        const Packing one_cell =
            reference_packing(c.box, one_cell_sampler, options, attempts, Search::one_cell);

        EXPECT_GT(simulated.radii.size(), 10U) << c.name;
        EXPECT_EQ(simulated.positions, every.positions) << c.name;
        EXPECT_TRUE(same_bits(simulated.radii, every.radii)) << c.name;
        EXPECT_FALSE(has_overlapping_pair(c.box, simulated, c.separation)) << c.name;
        if (c.one_cell == OneCell::suffices) {
            EXPECT_EQ(simulated.positions, one_cell.positions) << c.name;
            EXPECT_TRUE(same_bits(simulated.radii, one_cell.radii)) << c.name;
        } else if (c.one_cell == OneCell::misses_overlaps) {
            EXPECT_TRUE(has_overlapping_pair(c.box, one_cell, c.separation))
                << c.name << ": the one-cell search should have let an overlap through";
        }
    }
}

// Every length of the situation times k.
Situation scaled_by(Situation c, double k) {
    for (double& length : c.box.lengths) {
        length *= k;
    }
    for (double& r : c.radii) {
        r *= k;
    }
    c.bound *= k;
    c.separation *= k;
    c.padding *= k;
    c.fixed_cell *= k;
    return c;
}

// Multiplying by a power of two rounds nothing while no value under- or
// overflows: the draws, and every overlap the rule decides, scale with the
// box, so the packing does too, to the bit. The overlap grid must keep
// searching cells at any scale it can represent. Where the rule's squares
// underflow to zero or overflow to infinity it sees no overlap at all, and
// a single-precision screen left on would see overlaps the rule does not:
// only plain addition says what comes out there.
TEST(OverlapAtScale, PackingsScaleWithTheBoxAndMatchReferenceAddition) {
    const Situation bases[] = {
        {"periodic", cube(8, true), {0.3, 0.5, 0.4, 0.2}, 0.5, 0, 0, 0, OneCell::not_compared},
        {"walls, separation, padding", Domain{{8, 7, 6}, false}, {0.3, 0.45, 0.2}, 0.45, 0.15,
         0.1, 0, OneCell::not_compared},
    };
    enum class Expect {
        base_times_scale,
        more_than_base,  // the rule's squares under- or overflow: it sees no overlap
        reference_only,
    };
    const struct {
        const char* name;
        double scale;
        Expect expect;
    } scales[] = {
        {"2^100", 0x1p100, Expect::base_times_scale},
        {"2^-106", 0x1p-106, Expect::base_times_scale},
        {"2^450", 0x1p450, Expect::base_times_scale},
        {"2^-450", 0x1p-450, Expect::base_times_scale},
        {"10^30", 1e30, Expect::reference_only},
        {"10^-32", 1e-32, Expect::reference_only},
        {"2^900", 0x1p900, Expect::more_than_base},
        {"2^-900", 0x1p-900, Expect::more_than_base},
        {"2^-1020, subnormal radii", 0x1p-1020, Expect::more_than_base},
    };
    const int attempts = 4000;
    for (const Situation& base_situation : bases) {
        const Packing base = simulate(base_situation, options_for(base_situation, attempts));
        ASSERT_GT(base.radii.size(), 50U) << base_situation.name;
        for (const auto& scale : scales) {
            const Situation c = scaled_by(base_situation, scale.scale);
            const Options options = options_for(c, attempts);
            Simulator simulator(c.box, std::make_shared<Cycle>(c.radii, c.bound), options);
            const Result result = simulator.run();
            Cycle sampler(c.radii, c.bound);
            const Packing every =
                reference_packing(c.box, sampler, options, attempts, Search::every_sphere);
            const std::string name = std::string(base_situation.name) + " at " + scale.name;

            EXPECT_TRUE(same_bits(result.positions, every.positions)) << name;
            EXPECT_TRUE(same_bits(result.radii, every.radii)) << name;
            EXPECT_TRUE(simulator.searches_cells(c.bound)) << name;
            if (scale.expect == Expect::base_times_scale) {
                Packing expected = base;
                for (Vector3d& p : expected.positions) {
                    p = {p.x * scale.scale, p.y * scale.scale, p.z * scale.scale};
                }
                for (double& r : expected.radii) {
                    r *= scale.scale;
                }
                EXPECT_TRUE(same_bits(result.positions, expected.positions)) << name;
                EXPECT_TRUE(same_bits(result.radii, expected.radii)) << name;
            } else if (scale.expect == Expect::more_than_base) {
                EXPECT_GT(result.radii.size(), 2 * base.radii.size()) << name;
            }
        }
    }
}

// No power of two scales a subnormal longest edge to 1: the simulator scans
// every sphere there, and still adds them as plain addition does.
TEST(OverlapAtScale, SubnormalBoxIsScannedSphereBySphere) {
    const Situation c = {"periodic", cube(0x1p-1027, true), {0x1p-1032}, 0x1p-1032, 0, 0, 0,
                         OneCell::not_compared};
    const Options options = options_for(c, 300);
    Simulator simulator(c.box, std::make_shared<Cycle>(c.radii, c.bound), options);
    const Result result = simulator.run();
    Cycle sampler(c.radii, c.bound);
    const Packing every = reference_packing(c.box, sampler, options, 300, Search::every_sphere);
    EXPECT_GT(result.radii.size(), 10U);
    EXPECT_TRUE(same_bits(result.positions, every.positions));
    EXPECT_FALSE(simulator.searches_cells(c.bound));
}

// Random mixes of awkward values: tiny, huge, infinite and NaN edges, radii,
// separations, paddings and cell sizes. Whatever the simulator makes of
// them (scanning every sphere where its grid cannot serve), it must agree
// with plain addition bit for bit, down to the error that ends a run.
TEST(OverlapSoundness, EdgeValuesMatchReferenceAddition) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double lengths[] = {10, 3, 1e-200, 1e30, 1e120, 0.5, 7.25, inf, nan, 1e-5};
    const double radii[] = {0.5, 0.1, 0, -0.2, 1e-300, 2, 1e150, -1e150, inf, -inf, nan, 0.3};
    const double extras[] = {0, -1, nan, inf, 0.2, 1e-9, 3, 1e200};
    std::mt19937_64 pick(123);
    const auto any = [&pick](const auto& values) {
        return values[pick() % (sizeof(values) / sizeof(values[0]))];
    };
    int with_spheres = 0;
    for (int run = 0; run < 400; ++run) {
        Domain box{{any(lengths), any(lengths), any(lengths)}, pick() % 2 == 0};
        if (pick() % 3 == 0) {
            box.lengths = {10, 10, 10};
        }
        std::vector<double> cycle;
        for (std::uint64_t i = 0, n = 1 + pick() % 3; i < n; ++i) {
            cycle.push_back(pick() % 2 == 0 ? any(radii) : 0.1 + 0.005 * (pick() % 100));
        }
        const double bound = pick() % 2 == 0 ? any(radii) : cycle[0];
        Options options;
        options.random_seed = 1 + pick() % 1000;
        options.maximum_attempts = 600;
        options.maximum_consecutive_rejections = 0;
        options.minimum_center_separation_addition = pick() % 2 == 0 ? any(extras) : 0;
        options.containment_padding = pick() % 3 == 0 ? any(extras) : 0;
        options.spatial_grid_cell_size = pick() % 3 == 0 ? any(extras) : 0;

        Simulator simulator(box, std::make_shared<Cycle>(cycle, bound), options);
        std::string error;
        try {
            simulator.run();
        } catch (const std::exception& e) {
            error = e.what();
        }
        Cycle sampler(cycle, bound);
        const Packing expected =
            reference_packing(box, sampler, options, 600, Search::every_sphere);
        const SphereConfiguration& spheres = simulator.sphere_configuration();
        with_spheres += spheres.radii.size() > 1 ? 1 : 0;
        ASSERT_EQ(error, expected.error) << "run " << run;
        ASSERT_TRUE(same_bits(spheres.radii, expected.radii)) << "run " << run;
        ASSERT_TRUE(same_bits(spheres.positions, expected.positions)) << "run " << run;
    }
    EXPECT_GT(with_spheres, 100);
}

// x with x - from == d exactly, near from + d.
double exactly_apart(double from, double d) {
    double x = from + d;
    while (x - from > d) {
        x = std::nextafter(x, -INFINITY);
    }
    while (x - from < d) {
        x = std::nextafter(x, INFINITY);
    }
    return x;
}

TEST(OverlapTest, SpheresExactlyAtContactDistanceDoNotOverlap) {
    for (const bool periodic : {true, false}) {
        for (const double s : {0.0, 0.25, -1.0}) {
            Options options;
            options.random_seed = 3;
            options.minimum_center_separation_addition = s;
            Simulator simulator(cube(10, periodic), test_samplers::constant(0.5), options);
            ASSERT_TRUE(simulator.attempt_single_insertion());
            const Vector3d q = simulator.sphere_configuration().positions[0];
            const double contact = 1.0 + (s > 0 ? s : 0.0);
            const double direction = q.x < 5 ? 1.0 : -1.0;
            Vector3d c = q;
            c.x = exactly_apart(q.x, direction * contact);
            ASSERT_EQ(std::fabs(c.x - q.x), contact);
            EXPECT_FALSE(simulator.overlaps_existing(c, 0.5)) << periodic << " s=" << s;
            c.x = std::nextafter(c.x, q.x);
            EXPECT_TRUE(simulator.overlaps_existing(c, 0.5)) << periodic << " s=" << s;
        }
    }
}

// The first sphere of a run whose centre lies within [lo, hi) on x.
Simulator with_first_sphere_near(const Domain& box, double radius, double s, double lo,
                                 double hi) {
    for (std::uint64_t seed = 1;; ++seed) {
        Options options;
        options.random_seed = seed;
        options.minimum_center_separation_addition = s;
        Simulator simulator(box, test_samplers::constant(radius), options);
        simulator.attempt_single_insertion();
        const double x = simulator.sphere_configuration().positions[0].x;
        if (x >= lo && x < hi) {
            return simulator;
        }
    }
}

TEST(OverlapTest, PeriodicBoxesOverlapAcrossTheBoundaryWalledBoxesDoNot) {
    // Contact distance 0.25 + 0.25 + 0.5 = 1; the candidate is 0.7 away
    // through the x = 0 face and 9.3 away inside the box.
    for (const bool periodic : {true, false}) {
        const Simulator simulator =
            with_first_sphere_near(cube(10, periodic), 0.25, 0.5, 0.25, 0.35);
        Vector3d c = simulator.sphere_configuration().positions[0];
        c.x += 9.3;
        ASSERT_TRUE(simulator.is_contained(c, 0.25));
        EXPECT_EQ(simulator.overlaps_existing(c, 0.25), periodic);
    }
}

// Candidates just either side of contact with an accepted sphere of a run
// in the situation, from a few units in the last place to a thousandth of the
// contact distance, in random directions.
void check_near_contact(const Situation& c) {
    Options options = options_for(c, 3000);
    options.random_seed = 17;
    Simulator simulator(c.box, std::make_shared<Cycle>(c.radii, c.bound), options);
    simulator.run();
    const auto& positions = simulator.sphere_configuration().positions;
    const auto& radii = simulator.sphere_configuration().radii;
    ASSERT_GT(radii.size(), 20U);
    ASSERT_TRUE(simulator.searches_cells(c.bound));
    std::mt19937_64 engine(5);
    int touching_j = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::size_t j = brindle::uniform_index(engine, radii.size());
        const double r = c.radii[i % c.radii.size()];
        const double offsets[] = {0x1p-52, 1e-13, 1e-9, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3};
        const double offset = offsets[brindle::uniform_index(engine, 8)];
        const double side = brindle::uniform_index(engine, 2) == 0 ? -1.0 : 1.0;
        const double distance = ((radii[j] + r) + c.separation) * (1.0 + side * offset);
        Vector3d u{brindle::uniform_real(engine, -1, 1), brindle::uniform_real(engine, -1, 1),
                   brindle::uniform_real(engine, -1, 1)};
        const double norm = std::sqrt((u.x * u.x + u.y * u.y) + u.z * u.z);
        Vector3d candidate{positions[j].x + u.x / norm * distance,
                           positions[j].y + u.y / norm * distance,
                           positions[j].z + u.z / norm * distance};
        candidate = c.box.wrap_position(candidate);
        const bool expected = overlaps_any(c.box, positions, radii, candidate, r, c.separation);
        ASSERT_EQ(simulator.overlaps_existing(candidate, r), expected) << "case " << i;
        touching_j += rule(c.box, candidate, r, positions[j], radii[j], c.separation) ? 1 : 0;
    }
    // Both sides of contact with the chosen sphere come up often.
    EXPECT_GT(touching_j, 1000);
    EXPECT_LT(touching_j, 3000);
}

// The overlap grid's single-precision screen must hand the close calls to
// the exact rule and settle the others as the rule would, at every scale
// where the rule's squares neither underflow nor overflow: with the screen
// on (edges up to 2^400 and down to 2^-400) and off.
TEST(OverlapTest, DecidesLikeTheRuleNearContact) {
    const Situation bases[] = {
        {"periodic cube", cube(10, true), {0.5}, 0.5, 0, 0, 0, OneCell::not_compared},
        {"walls", cube(10, false), {0.2, 0.45, 0.3}, 0.5, 0.3, 0, 0, OneCell::not_compared},
        {"long box", Domain{{300, 12, 7}, true}, {0.37, 0.5}, 0.5, 0, 0, 0,
         OneCell::not_compared},
    };
    for (const double scale : {1.0, 0x1p100, 0x1p-106, 0x1p391, 0x1p-400, 0x1p450, 0x1p-450}) {
        for (const Situation& base : bases) {
            SCOPED_TRACE(std::string(base.name) + " scaled by 2^" +
                         std::to_string(std::ilogb(scale)));
            check_near_contact(scaled_by(base, scale));
        }
    }
}

struct GridCase {
    const char* name;
    Domain box;
    double cell;
    int spheres;
    double max_radius;
};

// Random spheres in a box in units of `unit`, queried by random candidates.
void check_grid_query(const GridCase& c, double unit) {
    SCOPED_TRACE(std::string(c.name) + " in units of 2^" + std::to_string(std::ilogb(unit)));
    std::mt19937_64 engine(7);
    std::vector<Vector3d> positions;
    std::vector<double> radii;
    OverlapGrid grid(c.cell, c.box);
    // Clustered in a corner of the large boxes, so queries find company.
    const double spread = std::min(c.box.lengths[0], 20.0 * unit);
    const double candidate_spread = spread + 2.0 * unit;
    for (int i = 0; i < c.spheres; ++i) {
        const Vector3d p{brindle::uniform_real(engine, 0, spread),
                         brindle::uniform_real(engine, 0, std::min(c.box.lengths[1], spread)),
                         brindle::uniform_real(engine, 0, std::min(c.box.lengths[2], spread))};
        positions.push_back(p);
        radii.push_back(brindle::uniform_real(engine, 0, c.max_radius));
        grid.insert(static_cast<std::size_t>(i), p, radii.back());
    }
    // Largest reach that the cell still covers with the required room.
    const double separation = c.cell / (1.0 + 0x1p-19) - 2 * c.max_radius;
    ASSERT_GT(separation, 0.0);
    int overlapping = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vector3d candidate{
            brindle::uniform_real(engine, 0, std::min(c.box.lengths[0], candidate_spread)),
            brindle::uniform_real(engine, 0, std::min(c.box.lengths[1], candidate_spread)),
            brindle::uniform_real(engine, 0, std::min(c.box.lengths[2], candidate_spread))};
        const double r = brindle::uniform_real(engine, 0, c.max_radius);
        const double s = i % 2 == 0 ? separation : 0.0;
        const bool expected = overlaps_any(c.box, positions, radii, candidate, r, s);
        overlapping += expected ? 1 : 0;
        ASSERT_EQ(grid.overlaps(candidate, r, s, positions, radii), expected)
            << "candidate " << i;
    }
    EXPECT_GT(overlapping, 100);
    EXPECT_LT(overlapping, 2900);
}

// The overlap grid against a scan of every sphere, for random spheres (they
// may overlap one another: the grid does not care) and random candidates,
// across table layouts, axes of one, two and many cells, and scales.
TEST(OverlapGridQuery, AgreesWithAScanOfEverySphere) {
    const GridCase cases[] = {
        {"dense periodic", cube(10, true), 1.5, 400, 0.3},
        {"two cells per axis", cube(10, true), 4.0, 60, 1.0},
        {"one cell on y", Domain{{10, 3, 10}, true}, 2.5, 80, 0.6},
        {"walls", Domain{{10, 9, 8}, false}, 1.5, 300, 0.3},
        {"sparse, hashed", cube(1000, true), 1.5, 200, 0.3},
        {"sparse walls, hashed", cube(1000, false), 1.5, 200, 0.3},
    };
    for (const double k : {1.0, 0x1p100, 0x1p-106, 0x1p460, 0x1p-460}) {
        for (const GridCase& unscaled : cases) {
            GridCase c = unscaled;
            for (double& length : c.box.lengths) {
                length *= k;
            }
            c.cell *= k;
            c.max_radius *= k;
            check_grid_query(c, k);
        }
    }
}

}  // namespace
