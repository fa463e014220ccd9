/*
 * Tests the Statistics record's print() table and its timer. The helpers capture std::cout by
 * swapping its stream buffer and then split the text into lines. The table tests pin the exact
 * output of a default record, check that values are right-aligned and that long values widen their
 * row, and check that print() leaves std::cout right-adjusted with no pending width. The timer
 * test brackets start_timer() and stop_timer() between two reads of the system clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/statistics.hpp"

namespace {

// Runs print() with std::cout redirected, and returns what it wrote.
std::string printed(const Statistics& statistics) {
    std::ostringstream captured;
    std::streambuf* previous = std::cout.rdbuf(captured.rdbuf());
    statistics.print();
    // The old buffer must be put back before captured is destroyed, or later writes to std::cout
    // would go to a dead buffer.
    std::cout.rdbuf(previous);
    return captured.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // getline drops the empty piece after a final newline, so "a\n\n" yields two lines: "a" and
    // "".
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Each value sits after one space in a 15-character field, so "0" gets fourteen pad spaces. A
// longer value pushes the closing bar right.
const std::string border = "+--------------------------------+-----------------+";

TEST(StatisticsTable, FreshRecordPrintsEveryRowInOrder) {
    const std::string expected = border + "\n" +
                                 "| sphere count                   |               0 |\n"
                                 "| packing fraction geometry      |        0.000000 |\n"
                                 "| packing fraction simulator     |        0.000000 |\n"
                                 "| attempted insertions           |               0 |\n"
                                 "| accepted insertions            |               0 |\n"
                                 "| rejected insertions            |               0 |\n"
                                 "| consecutive rejections         |               0 |\n"
                                 "| radius min                     |        0.000000 |\n"
                                 "| radius max                     |        0.000000 |\n"
                                 "| radius mean                    |        0.000000 |\n"
                                 "| radius median                  |        0.000000 |\n"
                                 "| radius std                     |        0.000000 |\n"
                                 "| total_runtime [seconds]        |        0.000000 |\n" +
                                 border + "\n\n";
    // The table ends with the bottom border and then one blank line.
    EXPECT_EQ(printed(Statistics{}), expected);
}

TEST(StatisticsTable, ValuesAreRightAlignedAndLongOnesWidenTheirRow) {
    Statistics statistics;
    // The largest 64-bit unsigned value has 20 digits, more than the 15-character field.
    statistics.sphere_count = 18446744073709551615ULL;
    statistics.attempted_insertions = 1234567;
    statistics.packing_fraction_simulator = 0.3;
    // At six fixed decimals, 4e-7 rounds to 0.000000.
    statistics.radius_mean = 4e-7;
    statistics.radius_max = 123456789.5;
    statistics.radius_std = std::nan("");
    statistics.start_time = 1.7e9;  // never printed
    statistics.end_time = 1.7e9;
    const std::vector<std::string> lines = lines_of(printed(statistics));
    // There are 16 lines: two borders, thirteen rows and the trailing empty line.
    ASSERT_EQ(lines.size(), 16U);
    EXPECT_EQ(lines[1], "| sphere count                   | 18446744073709551615 |");
    EXPECT_EQ(lines[3], "| packing fraction simulator     |        0.300000 |");
    EXPECT_EQ(lines[4], "| attempted insertions           |         1234567 |");
    EXPECT_EQ(lines[9], "| radius max                     | 123456789.500000 |");
    EXPECT_EQ(lines[10], "| radius mean                    |        0.000000 |");
    EXPECT_EQ(lines[12], "| radius std                     |             nan |");
    EXPECT_EQ(lines[15], "");
}

TEST(StatisticsTable, LeavesTheStreamRightAdjustedWithNoWidthPending) {
    std::ostringstream captured;
    std::streambuf* previous = std::cout.rdbuf(captured.rdbuf());
    // The stream is set to left first, so the check shows that print() restores right adjustment
    // rather than merely inheriting it.
    std::cout << std::left;
    Statistics{}.print();
    const auto adjustment = std::cout.flags() & std::ios::adjustfield;
    const auto width = std::cout.width();
    std::cout.rdbuf(previous);
    EXPECT_EQ(adjustment, std::ios::right);
    // A width of zero means no padding leaks into the next insertion.
    EXPECT_EQ(width, 0);
}

double now_in_seconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(StatisticsTimer, RuntimeIsEndMinusStartFromTheSystemClock) {
    Statistics statistics;
    const double before = now_in_seconds();
    statistics.start_timer();
    statistics.stop_timer();
    const double after = now_in_seconds();
    // Both bounds allow one millisecond of slack around the test's own clock reads.
    EXPECT_GE(statistics.start_time, before - 1e-3);
    EXPECT_LE(statistics.end_time, after + 1e-3);
    EXPECT_LE(statistics.start_time, statistics.end_time);
    // Exact equality requires total_runtime to be the same subtraction of the two stored times.
    EXPECT_EQ(statistics.total_runtime, statistics.end_time - statistics.start_time);
}

}  // namespace
