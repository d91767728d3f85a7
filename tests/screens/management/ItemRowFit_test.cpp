// A row's line in every notation with four- to seven-digit counts and costs: the name, its count
// and the costs stand apart inside the frame; a technology's lower costs end before its button;
// the speed-up price is written in the player's notation.
#include "screens/management/ItemComponent.h"
#include "screens/management/ItemRules.h"

#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using screens::ItemComponent;
using zkextension::NumberNotation;

// Builds single rows with ItemComponent::create, outside a panel or scene, fills them and compares
// the edges of their parts. Edges are counted from the middle of the frame, so half the frame
// width is the limit on either side. The notation is static state in UtilMgr that the texts are
// written with, which is why the tests set it before they fill a row. TearDown puts the short
// notation back, so a later test does not inherit the last one tried.
class ItemRowFit : public ::testing::Test {
protected:
  void TearDown() override { zkextension::UtilMgr::setNumberNotation(NumberNotation::Short); }
};

float lo(const engine::Node* n) {
  return n->getBoundingBox().getMinX();
}
float hi(const engine::Node* n) {
  return n->getBoundingBox().getMaxX();
}

constexpr NumberNotation kNotations[] = {NumberNotation::Short, NumberNotation::Scientific,
                                         NumberNotation::Engineering};

TEST_F(ItemRowFit, NameCountAndCostsNeverOverlapInAnyNotation) {
  struct Case {
    const char* name;
    double count;
    double cost;  // of food, water, production and prayer alike
  };
  // With three notations and three sizes these eight cases make 72 rows. A count of 0 stands for a
  // row without a count, as "Mathematics" has; the costs must then keep clear of the name instead.
  const Case cases[] = {{"Temple", 2500, 200},          {"Storehouse", 2500, 60},
                        {"Mathematics", 0, 600},        {"Bronze sword", 1200, 15},
                        {"Storehouse", 25000, 6000},    {"Iron sword", 1234567, 25000},
                        {"Wooden club", 9876543, 8000}, {"Hut", 3, 5}};
  for (const NumberNotation notation : kNotations) {
    // Has to come before the row is filled: shortForm writes in the notation current at the call,
    // so a later switch would leave the old text to be measured.
    zkextension::UtilMgr::setNumberNotation(notation);
    for (const float s : {1.0f, 1.5f, 2.0f}) {
      for (const Case& c : cases) {
        auto row = ItemComponent::create(c.name, "missing.png", "missing.png", 4, 20, 1, s);
        ASSERT_TRUE(row);
        // The fifth cost, population, is 0 and gets no entry, so the line carries four costs of
        // equal length.
        row->setCosts(screens::item_rules::itemCosts(static_cast<int>(c.cost), static_cast<int>(c.cost),
                                                     static_cast<int>(c.cost), static_cast<int>(c.cost), 0));
        if (c.count > 0) row->setValue(screens::item_rules::shortForm(c.count));
        const engine::Label* name = row->getNameLabel();
        const engine::Label* value = row->getValueLabel();
        const engine::Node* costs = row->getExtra();
        const std::string where = std::string(c.name) + " " + value->getString() + " at " + std::to_string(s) +
                                  ", notation " + std::to_string(static_cast<int>(notation));
        // Texts of zero width would pass the comparisons below without proving anything, so a font
        // that does not measure stops the test here.
        ASSERT_GT(name->getContentSize().width, 0) << where;  // the font measures
        ASSERT_GT(costs->getContentSize().width, 0) << where;
        const float right = row->getFrameSize().width / 2;
        // The 1e-3 allows for float rounding where two parts touch exactly.
        EXPECT_LE(hi(name), lo(value) + 1e-3) << where;
        EXPECT_LE(hi(c.count > 0 ? value : name), lo(costs) + 1e-3) << where;
        EXPECT_LE(hi(costs), right + 1e-3) << where;
        EXPECT_GE(lo(name), -right) << where;
        // Parts may shrink to make room, but without this floor a row could pass by shrinking its
        // name to nothing.
        EXPECT_GE(name->getScaleX(), 0.6f) << where;  // still readable
        EXPECT_GE(costs->getScaleX(), 0.6f) << where;
      }
    }
  }
}

TEST_F(ItemRowFit, ATechnologysLowerCostsEndBeforeItsButton) {
  for (const NumberNotation notation : kNotations) {
    zkextension::UtilMgr::setNumberNotation(notation);
    for (const int cost : {50, 1200, 6000, 123456}) {
      auto row = ItemComponent::create("Chivalry", "missing.png", "missing.png", 6, 3, 0.5f, 1);
      row->setLowerCosts(screens::item_rules::itemCosts(cost, cost, cost, cost, 0));
      // Keeps the last 80 points before the frame's right edge for the button; the costs have to
      // end where that strip begins.
      const float button = row->getFrameSize().width / 2 - 80;
      row->setLowerRight(button);
      const engine::Node* costs = row->getLowerExtra();
      EXPECT_LE(hi(costs), button + 1e-3) << cost << ", notation " << static_cast<int>(notation);
      EXPECT_GE(lo(costs), -row->getFrameSize().width / 2) << cost;
      // Set before the costs come, the room holds as well.
      auto early = ItemComponent::create("Chivalry", "missing.png", "missing.png", 6, 3, 0.5f, 1);
      early->setLowerRight(button);
      early->setLowerCosts(screens::item_rules::itemCosts(cost, cost, cost, cost, 0));
      // Both orders of the two calls must end at the same edge, so neither setter may rely on the
      // other having run first.
      EXPECT_FLOAT_EQ(hi(early->getLowerExtra()), hi(costs)) << cost;
    }
  }
}

TEST_F(ItemRowFit, AWaitingRowsNameKeepsClearOfTheTimeLeft) {
  for (const NumberNotation notation : kNotations) {
    zkextension::UtilMgr::setNumberNotation(notation);
    auto row = ItemComponent::create("Storehouse", "missing.png", "missing.png", 4, 20, 1, 1);
    row->setValue(screens::item_rules::shortForm(2345678));
    // 86399 seconds is 23h59m59s, three units of two digits each, so the time left takes much room
    // beside a seven-digit count.
    row->showWaitingTime(1, 90000, 86399, false);
    EXPECT_LE(hi(row->getValueLabel()), lo(row->getTimeIcon()) + 1e-3) << static_cast<int>(notation);
  }
}

TEST_F(ItemRowFit, TheSpeedUpPriceIsWrittenInThePlayersNotation) {
  auto row = ItemComponent::create("Hut", "missing.png", "missing.png", 4, 20, 1, 1);
  // 1,800,000 seconds are exactly 2000 steps of 900, and the price is one more than that.
  const double left = 900.0 * 2000;  // 2001 gold
  for (const NumberNotation notation : kNotations) {
    zkextension::UtilMgr::setNumberNotation(notation);
    row->showWaitingTime(1, left, left, false);
    // The price stays the exact number while the label is shortened: 2001 reads as 2.00K in the
    // short notation.
    EXPECT_EQ(row->getGoldPrice(), 2001);
    EXPECT_EQ(row->getGoldLabel()->getString(), screens::item_rules::shortForm(2001));
  }
  zkextension::UtilMgr::setNumberNotation(NumberNotation::Scientific);
  // Writes the price label by a second route, the update of a row already waiting, which has to
  // follow the notation as showWaitingTime does.
  row->updateTimeLeft(left);
  EXPECT_EQ(row->getGoldLabel()->getString(), "2.00E3");  // not the plain "2001"
}

}  // namespace
