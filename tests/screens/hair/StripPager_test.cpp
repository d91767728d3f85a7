// Paging of the brush and card strips: the drag step that starts a scroll, whole steps per
// column, the bounds of the page, the arrows, and a drag that never scrolled being a tap.
#include "screens/hair/StripPager.h"

#include <gtest/gtest.h>

namespace {

using hair::StripPager;

TEST(StripPager, ADragOfFiftyScrollsTwoColumnsAtAStepOfTwentyTwo) {
  StripPager pager;
  pager.reset(10, 6, 22, 44);
  pager.beginDrag(200);
  EXPECT_TRUE(pager.dragTo(150));
  EXPECT_TRUE(pager.isScrolling());
  EXPECT_EQ(pager.getPage(), 2);
  EXPECT_FLOAT_EQ(pager.containerX(), -88);
  EXPECT_TRUE(pager.showsLeftArrow());
  EXPECT_TRUE(pager.showsRightArrow());
  // The start point followed by the two steps taken: 6 more points make no further step ...
  EXPECT_FALSE(pager.dragTo(144));
  EXPECT_EQ(pager.getPage(), 2);
  // ... 16 more make one.
  EXPECT_TRUE(pager.dragTo(128));
  EXPECT_EQ(pager.getPage(), 3);
}

TEST(StripPager, ThePageStaysWithinZeroAndColumnsLessVisible) {
  struct Case {
    float to;
    int page;
  };
  for (const Case c : {Case{-500, 4}, Case{900, 0}}) {
    StripPager pager;
    pager.reset(10, 6, 22, 44);
    pager.beginDrag(200);
    pager.dragTo(c.to);
    EXPECT_EQ(pager.getPage(), c.page) << c.to;
    EXPECT_EQ(pager.showsLeftArrow(), c.page > 0);
    EXPECT_EQ(pager.showsRightArrow(), c.page < 4);
  }
}

TEST(StripPager, TwelveColoursFillTheStripAndDoNotScroll) {
  StripPager pager;
  pager.reset(6, 6, 22, 44);
  pager.beginDrag(200);
  EXPECT_FALSE(pager.dragTo(100));
  EXPECT_TRUE(pager.isScrolling());  // it was a drag, not a tap
  EXPECT_EQ(pager.getPage(), 0);
  EXPECT_FALSE(pager.showsLeftArrow());
  EXPECT_FALSE(pager.showsRightArrow());
}

TEST(StripPager, ADragWithinOneStepIsATap) {
  StripPager pager;
  pager.reset(10, 6, 22, 44);
  pager.beginDrag(200);
  EXPECT_FALSE(pager.dragTo(180));
  EXPECT_FALSE(pager.dragTo(221));
  EXPECT_FALSE(pager.isScrolling());
  EXPECT_TRUE(pager.dragTo(170));  // 30 points: now it scrolls
  EXPECT_EQ(pager.getPage(), 1);
  pager.beginDrag(0);
  EXPECT_FALSE(pager.isScrolling());
}

}  // namespace
