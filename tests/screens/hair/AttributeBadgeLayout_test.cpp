// The attribute badge's hexagon: rings added while points remain, each side filling as many of
// its slots as its attribute has points, and the walk that starts each ring at its upper-left
// corner along the top edge.
#include "screens/hair/AttributeBadgeLayout.h"

#include <gtest/gtest.h>

namespace {

using hair::AttributeBadgeLayout;

std::vector<int> attributes(const AttributeBadgeLayout& layout) {
  std::vector<int> out;
  for (const auto& p : layout.pixels) out.push_back(p.attribute);
  return out;
}

TEST(AttributeBadgeLayout, TheBaseSumsFillOneRingClockwiseFromTheTopLeft) {
  const auto layout = AttributeBadgeLayout::build({1, 1, 1, 1, 1, 1}, 24, 20);
  EXPECT_EQ(layout.rings, 1);
  EXPECT_EQ(attributes(layout), (std::vector<int>{-1, 0, 1, 2, 3, 4, 5}));
  const std::vector<engine::Vec2> expected{{0, 0}, {-12, 20}, {12, 20}, {24, 0}, {12, -20}, {-12, -20}, {-24, 0}};
  ASSERT_EQ(layout.pixels.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(layout.pixels[i].position, expected[i]) << i;
}

TEST(AttributeBadgeLayout, PointsLeftOverGrowFurtherRingsWithEmptySlotsGrey) {
  // A has 4 points: 1 in ring 1, 2 in ring 2, 1 in ring 3; the others only their base point.
  const auto layout = AttributeBadgeLayout::build({4, 1, 1, 1, 1, 1}, 24, 20);
  EXPECT_EQ(layout.rings, 3);
  EXPECT_EQ(layout.pixels.size(), 1u + 6 + 12 + 18);
  // Ring 2: A owns its first two slots, everything else empty.
  const std::vector<int> all = attributes(layout);
  const std::vector<int> ring2(all.begin() + 7, all.begin() + 19);
  EXPECT_EQ(ring2, (std::vector<int>{0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  // Ring 3 starts three steps up-left of the centre and runs along the top edge.
  EXPECT_EQ(layout.pixels[19].position, engine::Vec2(-36, 60));
  EXPECT_EQ(layout.pixels[19].attribute, 0);
  EXPECT_EQ(layout.pixels[20].position, engine::Vec2(-12, 60));
  EXPECT_EQ(layout.pixels[20].attribute, -1);
}

TEST(AttributeBadgeLayout, AnAttributeWithoutPointsLeavesItsSideEmpty) {
  const auto layout = AttributeBadgeLayout::build({1, 0, 2, 1, 1, 1}, 24, 20);
  EXPECT_EQ(layout.rings, 2);
  EXPECT_EQ(attributes(layout)[2], -1);  // B's slot in ring 1
  // G's side of ring 2 (slots 4 and 5 of that ring) has its one remaining point.
  EXPECT_EQ(attributes(layout)[7 + 4], 2);
  EXPECT_EQ(attributes(layout)[7 + 5], -1);
}

TEST(AttributeBadgeLayout, NoPointsAtAllIsTheCentreAlone) {
  const auto layout = AttributeBadgeLayout::build({0, 0, 0, 0, 0, 0}, 24, 20);
  EXPECT_EQ(layout.rings, 0);
  ASSERT_EQ(layout.pixels.size(), 1u);
  EXPECT_EQ(layout.pixels[0].attribute, -1);
}

}  // namespace
