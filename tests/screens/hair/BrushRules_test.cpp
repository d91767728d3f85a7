// The brush screen's tables: view scale by level, message texts, brush places, value texts and
// the attribute slots and colours.
#include "screens/hair/BrushRules.h"

#include <gtest/gtest.h>

namespace {

using hair::BrushRules;

// The cases sit on both sides of each change: 6 up to level 4, 5 at level 5 alone, 4 from 6 to 9,
// and 3 from 10 on.
TEST(BrushRules, TheHairViewShrinksAsTheLevelGrows) {
  const std::pair<int, float> cases[] = {{1, 6}, {4, 6}, {5, 5}, {6, 4}, {9, 4}, {10, 3}, {15, 3}};
  for (const auto& [level, scale] : cases) EXPECT_FLOAT_EQ(BrushRules::hairViewScale(level), scale) << level;
}

TEST(BrushRules, MessageCodesHaveTheirTextsAndOthersNone) {
  const std::pair<int, const char*> cases[] = {
      {1, "Cannot draw"}, {2, "Cannot erase"}, {3, "Not enough unused grid"}, {100, "Unlock at lv2"}, {5, ""}, {0, ""}};
  for (const auto& [code, text] : cases) EXPECT_EQ(BrushRules::messageText(code), text) << code;
}

// Index / 2 picks the column, 44 points apart from -110, and an odd index takes the upper row. The
// factor scales both axes: index 5 at factor 2 is column 2, so x = (-110 + 88) * 2 = -44 and y =
// 20 * 2 = 40.
TEST(BrushRules, BrushesGoInTwoRowsAColumnPerPair) {
  EXPECT_EQ(BrushRules::brushPosition(0, 1), engine::Vec2(-110, -20));
  EXPECT_EQ(BrushRules::brushPosition(1, 1), engine::Vec2(-110, 20));
  EXPECT_EQ(BrushRules::brushPosition(2, 1), engine::Vec2(-66, -20));
  EXPECT_EQ(BrushRules::brushPosition(5, 2), engine::Vec2(-44, 40));
  EXPECT_EQ(BrushRules::brushColumns(12), 6);
  // An odd brush still needs a column of its own, so the half is rounded up.
  EXPECT_EQ(BrushRules::brushColumns(13), 7);
  EXPECT_EQ(BrushRules::brushColumns(0), 0);
}

TEST(BrushRules, CountsAndValuesAsShown) {
  EXPECT_EQ(BrushRules::unusedText(10, 4), "6");
  EXPECT_EQ(BrushRules::unusedText(1, 12), "0");  // a new player's full first hair
  EXPECT_EQ(BrushRules::unusedText(12, 12), "0");
  // The text is one less than the value, padded to two digits: 8 reads "07", while 124 needs
  // three.
  EXPECT_EQ(BrushRules::attributeValueText(1), "00");
  EXPECT_EQ(BrushRules::attributeValueText(8), "07");
  EXPECT_EQ(BrushRules::attributeValueText(124), "123");
}

TEST(BrushRules, AttributeSlotsColoursAndDescriptions) {
  // Indexed by attribute, giving its slot: attribute 2 sits in slot 3 and attribute 5 in slot 2.
  const int slots[] = {0, 1, 3, 5, 4, 2};
  for (int a = 0; a < hair::kAttributeCount; ++a) EXPECT_EQ(BrushRules::attributeSlot(a), slots[a]) << a;
  EXPECT_EQ(BrushRules::attributeColor(0), engine::Color3B(255, 0, 0));
  EXPECT_EQ(BrushRules::attributeColor(3), engine::Color3B(0, 255, 255));
  EXPECT_EQ(BrushRules::attributeColor(5), engine::Color3B(255, 0, 255));
  EXPECT_EQ(BrushRules::attributeColor(-1), BrushRules::kNoAttributeColor);
  // Letter and rest are stored apart, so they are joined here to prove that they still form one
  // text.
  EXPECT_EQ(std::string(hair::kAttributeLetters[2]) + BrushRules::attributeDescriptionRest(2), "Growth-Resources");
  EXPECT_EQ(std::string(hair::kAttributeLetters[5]) + BrushRules::attributeDescriptionRest(5), "Production Usage");
}

}  // namespace
