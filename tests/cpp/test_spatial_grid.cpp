/*
 * Tests for SpatialGrid, which files sphere indices under integer cell keys and lists the indices
 * in cells around a point. The constructor validates cell size and box lengths and derives a cell
 * count per axis; cell_of maps a point to its key, clamping on walled axes and wrapping on
 * periodic ones. collect_neighbours and visit_neighbour_cells walk offsets from -range to +range
 * per axis, x outermost, visiting each distinct cell once in that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/spatial_grid.hpp"

namespace {

using Indices = std::vector<std::size_t>;
const double nan = std::numeric_limits<double>::quiet_NaN();

Domain cube(double edge, bool periodic) { return Domain{{edge, edge, edge}, periodic}; }

// Returns the constructor's invalid_argument message, or an empty string when the grid builds.
std::string construction_error(double cell, const Domain& box) {
    try {
        SpatialGrid grid(cell, box);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

TEST(SpatialGridConstruction, RefusesBadCellBeforeBadLengths) {
    EXPECT_EQ(construction_error(0.0, cube(10, false)), "cell_size must be positive.");
    // The cell size is checked before the lengths: a bad cell with a zero edge reports the cell.
    EXPECT_EQ(construction_error(-1.0, Domain{{0, 10, 10}, false}), "cell_size must be positive.");
    EXPECT_EQ(construction_error(0.5, Domain{{1, 0, 1}, false}), "Box lengths must be positive.");
    EXPECT_EQ(construction_error(0.5, Domain{{1, 1, -2}, true}), "Box lengths must be positive.");
    EXPECT_EQ(construction_error(nan, cube(10, false)), "") << "NaN passes both checks";
}

// Counts are the floor of length over cell, but at least 1: 10 / 3 gives 3, 2.5 / 1 gives 2, and a
// cell larger than the edge gives 1. NaN and quotients too large for 64 bits also give 1.
TEST(SpatialGridConstruction, CellCountsPerAxis) {
    const struct {
        double cell;
        Domain box;
        std::array<std::int64_t, 3> counts;
    } cases[] = {
        {3.0, cube(10, false), {3, 3, 3}},
        {20.0, cube(10, true), {1, 1, 1}},
        {1.0, Domain{{10, 2.5, 7}, true}, {10, 2, 7}},
        {nan, cube(10, true), {1, 1, 1}},
        {1e-300, cube(10, false), {1, 1, 1}},  // quotient beyond 2^63
        {1.0, Domain{{nan, 4, 4}, false}, {1, 4, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpatialGrid(c.cell, c.box).cell_counts, c.counts) << c.cell;
    }
}

TEST(SpatialGridCells, WalledClampsPeriodicWraps) {
    const SpatialGrid walled(3.0, cube(10, false));
    const SpatialGrid periodic(3.0, cube(10, true));
    // 9.5 / 3 falls in cell 3 of 3: clamped to 2 when walled, wrapped to 0 when periodic; -0.5
    // falls in cell -1, clamped to 0 or wrapped to 2.
    EXPECT_EQ(walled.cell_of({9.5, 0, 0}).ix, 2);
    EXPECT_EQ(periodic.cell_of({9.5, 0, 0}).ix, 0);
    EXPECT_EQ(walled.cell_of({-0.5, 0, 0}).ix, 0);
    EXPECT_EQ(walled.cell_of({50, 50, 50}), (CellKey{2, 2, 2}));
    EXPECT_EQ(SpatialGrid(1.0, cube(3, true)).cell_of({-0.5, 0, 0}).ix, 2);
    EXPECT_EQ(SpatialGrid(20.0, cube(10, true)).cell_of({7, 3, 9}), (CellKey{0, 0, 0}));
    // NaN becomes index -2^63, whose non-negative remainder modulo 3 is 1.
    EXPECT_EQ(SpatialGrid(1.0, cube(3, true)).cell_of({nan, 0, 0}).ix, 1);
}

TEST(SpatialGridHash, MatchesTheMixingRule) {
    // The hash starts from ix and folds in iy, then iz, with the same shift-and-add rule, so
    // reproducing it step by step pins down both the order and the unsigned cast of negative
    // indices.
    const CellKey key{1, -2, 3};
    std::uint64_t h = 1;
    h ^= static_cast<std::uint64_t>(-2) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= 3ULL + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    EXPECT_EQ(CellKeyHash{}(key), h);
}

// Files index i under a point in cell i of a 5 x 5 x 5 periodic grid on x.
SpatialGrid grid_with_one_index_per_x_cell(bool periodic) {
    SpatialGrid grid(1.0, cube(5, periodic));
    for (std::size_t i = 0; i < 5; ++i) {
        grid.insert(i, {static_cast<double>(i) + 0.5, 0.5, 0.5});
    }
    return grid;
}

// Periodic x = 0.5, range 1 visits offsets -1, 0, 1, giving cells 4, 0, 1. A range wider than the
// axis visits each cell once, starting from offset -7, which wraps to cell 3. Walled axes drop
// offsets beyond the edges, and a negative range visits nothing.
TEST(SpatialGridQuery, VisitsCellsInOffsetOrderOnce) {
    const SpatialGrid periodic = grid_with_one_index_per_x_cell(true);
    const SpatialGrid walled = grid_with_one_index_per_x_cell(false);
    const struct {
        const SpatialGrid* grid;
        double x;
        std::int64_t range;
        Indices expected;
    } cases[] = {
        {&periodic, 0.5, 1, {4, 0, 1}},
        {&periodic, 4.5, 1, {3, 4, 0}},
        {&periodic, 0.5, 0, {0}},
        {&periodic, 0.5, 2, {3, 4, 0, 1, 2}},
        {&periodic, 0.5, 7, {3, 4, 0, 1, 2}},  // every cell once, from offset -7
        {&walled, 0.5, 1, {0, 1}},
        {&walled, 4.5, 2, {2, 3, 4}},
        {&walled, 2.5, 100, {0, 1, 2, 3, 4}},
        {&periodic, 0.5, -1, {}},
    };
    for (const auto& c : cases) {
        Indices out;
        c.grid->collect_neighbours({c.x, 0.5, 0.5}, c.range, out);
        EXPECT_EQ(out, c.expected) << "x=" << c.x << " range=" << c.range;
    }
}

// On two cells, offsets -1 and +1 reach the same other cell; it is visited once, at -1, so it
// comes before the query's own cell.
TEST(SpatialGridQuery, TwoCellPeriodicAxisVisitsOtherCellFirst) {
    SpatialGrid grid(1.0, Domain{{2, 1, 1}, true});
    grid.insert(0, {0.5, 0.5, 0.5});
    grid.insert(1, {1.5, 0.5, 0.5});
    Indices from_cell0;
    Indices from_cell1;
    grid.collect_neighbours({0.5, 0.5, 0.5}, 1, from_cell0);
    grid.collect_neighbours({1.5, 0.5, 0.5}, 1, from_cell1);
    EXPECT_EQ(from_cell0, (Indices{1, 0}));
    EXPECT_EQ(from_cell1, (Indices{0, 1}));
}

TEST(SpatialGridQuery, CubeOrderIsXOuterThenYThenZ) {
    SpatialGrid grid(1.0, cube(5, true));
    std::size_t index = 0;
    Indices expected;
    // Offsets -1, 0, 1 map to coordinates 4.5, 0.5, 1.5 on each axis, with z varying fastest, so
    // insertion order equals the expected visiting order.
    for (double x : {4.5, 0.5, 1.5}) {
        for (double y : {4.5, 0.5, 1.5}) {
            for (double z : {4.5, 0.5, 1.5}) {
                expected.push_back(index);
                grid.insert(index++, {x, y, z});
            }
        }
    }
    // Cell (2, 2, 2) lies two cells away on every axis, out of reach of range 1.
    grid.insert(index, {2.5, 2.5, 2.5});  // outside the neighbourhood
    Indices out;
    grid.collect_neighbours({0.2, 0.2, 0.2}, 1, out);
    EXPECT_EQ(out, expected);
}

TEST(SpatialGridQuery, AppendsKeepingInsertionOrderAndPriorContents) {
    // One 10-unit cell covers the whole periodic cube, so every offset wraps into it and it must
    // still be read only once.
    SpatialGrid grid(10.0, cube(10, true));
    for (std::size_t i = 0; i < 4; ++i) {
        grid.insert(i, {1.0 * static_cast<double>(i), 2.0, 3.0});
    }
    Indices out{99};
    grid.collect_neighbours({5, 5, 5}, 1, out);
    EXPECT_EQ(out, (Indices{99, 0, 1, 2, 3})) << "single cell, read once";
    Indices empty_neighbourhood;
    SpatialGrid sparse(1.0, cube(10, false));
    sparse.insert(0, {9.5, 9.5, 9.5});
    sparse.collect_neighbours({0.5, 0.5, 0.5}, 1, empty_neighbourhood);
    EXPECT_TRUE(empty_neighbourhood.empty());
}

TEST(SpatialGridQuery, VisitorStopsEarlyAndMatchesCollectOrder) {
    const SpatialGrid grid = grid_with_one_index_per_x_cell(true);
    Indices seen;
    // Returning true from the visitor stops the walk, and the stop is reported; cells 3 and 4 come
    // first, in collect order.
    const bool stopped = grid.visit_neighbour_cells({0.5, 0.5, 0.5}, 2, [&](const Indices& cell) {
        seen.insert(seen.end(), cell.begin(), cell.end());
        return cell.front() == 0;
    });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(seen, (Indices{3, 4, 0}));
}

// Cells of 2^-62 over an edge of 1.5 put n = 1.5 * 2^62 cells on x, so every
// cell from 2^63 - n up sits within n of the top of the 64-bit range. x = 1
// lies in cell 2^62; tiny offsets from 0 reach the cells around the wrap.
TEST(SpatialGridQuery, PeriodicAxisOfMoreThan2To62Cells) {
    SpatialGrid grid(0x1p-62, Domain{{1.5, 1, 1}, true});
    ASSERT_EQ(grid.cell_counts[0], 3 * (std::int64_t{1} << 61));
    // cells 2^62, 2^62, n - 2, n - 1, 0, 1
    const double xs[] = {1.0, 1.0, -0x1p-61, -0x1p-62, 0.0, 0x1p-62};
    for (std::size_t i = 0; i < 6; ++i) {
        grid.insert(i, {xs[i], 0, 0});
    }
    const struct {
        double x;
        std::int64_t range;
        Indices expected;
    } cases[] = {
        {1.0, 1, {0, 1}},
        {1.0, 0, {0, 1}},
        {-0x1p-62, 1, {2, 3, 4}},
        {-0x1p-61, 2, {2, 3, 4}},
        {-0x1p-62, 2, {2, 3, 4, 5}},
        {0.0, 1, {3, 4, 5}},
    };
    for (const auto& c : cases) {
        Indices out;
        grid.collect_neighbours({c.x, 0, 0}, c.range, out);
        EXPECT_EQ(out, c.expected) << "x=" << c.x << " range=" << c.range;
    }
    // The visitor finds both indices in the first cell it sees and stops there.
    EXPECT_TRUE(grid.visit_neighbour_cells(
        {1.0, 0, 0}, 1, [](const Indices& cell) { return cell == Indices{0, 1}; }));
}

}  // namespace
