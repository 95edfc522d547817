/*
 * Runs a table of doubles through FixedNumber and compares the text it gives at a set number of
 * decimals.
 */
#include "writer/WordUnits.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace quillmark {
namespace {

TEST(FixedNumber, WritesLocaleFreeClampedNumbersWithoutNegativeZero) {
    struct Case {
        double value;
        int decimals;
        const char *expected;
    };
    // Finite values beyond 100000000 stop at that bound, but infinity becomes zero, as NaN does.
    // The minus goes when rounding leaves only zeros: -0.3 gives 0, -0.7 gives -1.
    const std::vector<Case> cases = {
        {1234.5678, 2, "1234.57"},
        {-0.001, 2, "0.00"},
        {-0.3, 0, "0"},
        {-0.7, 0, "-1"},
        {2.5, 0, "2"}, // ties go to even, in both notations
        {3.5, 0, "4"},
        {-3.5, 0, "-4"},
        {74105.49, 0, "74105"},
        {1e12, 0, "100000000"},
        {-1e12, 1, "-100000000.0"},
        {std::numeric_limits<double>::quiet_NaN(), 0, "0"},
        {std::numeric_limits<double>::infinity(), 2, "0.00"},
    };
    for (const Case &c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the trace names the failing row.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FixedNumber(c.value, c.decimals), c.expected);
    }
}

} // namespace
} // namespace quillmark
