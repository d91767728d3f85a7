/*
 * Checks the two calculations behind a scrolled list: turning a drag distance into whole rows, and
 * keeping the first visible row within its limits.
 */
#include "services/ListScroll.h"

#include <gtest/gtest.h>

namespace {

// 33 / 16 is 2.06, which gives 2, and -33 gives -2, where rounding down would give -3. A row
// height of zero or less gives 0 steps.
TEST(ListScroll, DragStepsCountsWholeRowsTowardZero) {
  EXPECT_EQ(services::dragSteps(0, 16), 0);
  EXPECT_EQ(services::dragSteps(15.9f, 16), 0);
  EXPECT_EQ(services::dragSteps(16, 16), 1);
  EXPECT_EQ(services::dragSteps(33, 16), 2);
  EXPECT_EQ(services::dragSteps(-15.9f, 16), 0);
  EXPECT_EQ(services::dragSteps(-33, 16), -2);
  EXPECT_EQ(services::dragSteps(50, 0), 0);
  EXPECT_EQ(services::dragSteps(50, -4), 0);
}

struct ScrollCase {
  int first, steps, rowCount, visible, expected;
};

class ListScrollFirstRow : public ::testing::TestWithParam<ScrollCase> {};

// The expected values put the highest first row at rowCount - visible + 1, but never below 0: 12
// rows with 5 visible give 8, while 3 rows with 7 visible would give -3 and so stay at 0.
TEST_P(ListScrollFirstRow, StaysBetweenTheTopAndOnePastTheLastPage) {
  const ScrollCase& c = GetParam();
  EXPECT_EQ(services::scrollFirstRow(c.first, c.steps, c.rowCount, c.visible), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListScrollFirstRow,
                         ::testing::Values(ScrollCase{0, 3, 12, 5, 3},  // within the list
                                           ScrollCase{7, 1, 12, 5, 8},  // onto one past the last page
                                           ScrollCase{7, 5, 12, 5, 8},  // stops there
                                           ScrollCase{8, 1, 12, 5, 8}, ScrollCase{3, -2, 12, 5, 1},  // back up
                                           ScrollCase{1, -4, 12, 5, 0},  // not above the top
                                           ScrollCase{0, 2, 7, 7, 1},    // one page exactly
                                           ScrollCase{0, 3, 3, 7, 0},    // fewer rows than a page
                                           ScrollCase{2, 0, 0, 8, 0}));  // an empty list

}  // namespace
