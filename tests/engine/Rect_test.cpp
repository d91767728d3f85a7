#include "engine/Rect.h"

#include <gtest/gtest.h>

namespace {

using engine::Rect;
using engine::Vec2;

TEST(Rect, WidenedGrowsEverySideByTheMargin) {
  const Rect box(10, 20, 30, 40);
  EXPECT_EQ(box.widened(5), Rect(5, 15, 40, 50));
  EXPECT_EQ(box.widened(0), box);
  EXPECT_EQ(box.widened(-5), Rect(15, 25, 20, 30));
  // A point just beyond the edge hits the widened box and not the box itself; edges count.
  EXPECT_FALSE(box.containsPoint(Vec2(7, 25)));
  EXPECT_TRUE(box.widened(5).containsPoint(Vec2(7, 25)));
  EXPECT_TRUE(box.widened(5).containsPoint(Vec2(45, 65)));
  EXPECT_FALSE(box.widened(5).containsPoint(Vec2(45.5f, 65)));
}

}  // namespace
