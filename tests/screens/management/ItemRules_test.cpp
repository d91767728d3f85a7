#include "screens/management/ItemRules.h"

#include "catalogue/ResearchSetting.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

namespace {

using namespace screens::item_rules;

TEST(ItemRules, StepCountGrowsWithThePopulationLimit) {
  const struct {
    double limit;
    int steps;
  } cases[] = {{0, 1},    {150, 1},  {200, 1}, {201, 2},    {250, 2}, {999, 2},
               {1000, 3}, {9999, 3}, {1e4, 4}, {123456, 5}, {1e7, 7}, {1e12, 7}};
  for (const auto& c : cases) EXPECT_EQ(stepCount(c.limit), c.steps) << c.limit;
}

TEST(ItemRules, StepValuesArePowersOfTen) {
  EXPECT_DOUBLE_EQ(stepValue(0), 1);
  EXPECT_DOUBLE_EQ(stepValue(1), 10);
  // Index 6 is the last one a bar can have, since there are at most 7 steps counted from 0.
  EXPECT_DOUBLE_EQ(stepValue(6), 1e6);
}

TEST(ItemRules, DragPicksTheNearestStepAndHoldsAtTheEnds) {
  // A bar 100 wide with 5 steps: the steps sit at −50, −25, 0, 25, 50 from the centre.
  const struct {
    float d;
    int steps;
    int k;
  } cases[] = {{-80, 5, 0}, {-50, 5, 0}, {-38, 5, 0}, {-37, 5, 1}, {0, 5, 2},    {12, 5, 2}, {13, 5, 3},
               {50, 5, 4},  {51, 5, 4},  {400, 5, 4}, {100, 1, 0}, {-100, 2, 0}, {1, 2, 1}};
  for (const auto& c : cases) EXPECT_EQ(stepFromDrag(c.d, 100, c.steps), c.k) << c.d << " with " << c.steps;
}

TEST(ItemRules, RememberedStepsAreClampedToTheBars) {
  // A step remembered from a longer bar may not exist on this one: with 2 steps the last index is
  // 1.
  EXPECT_EQ(clampStep(5, 2), 1);
  EXPECT_EQ(clampStep(-1, 3), 0);
  EXPECT_EQ(clampStep(2, 3), 2);
  EXPECT_EQ(clampStep(4, 1), 0);
}

TEST(ItemRules, TheRefusalNamesEachResourceShortWithWhatIsHeldAndNeeded) {
  std::array<double, 9> costs{}, amounts{};
  costs[1] = 20;  // food
  costs[7] = 40;  // prayer
  costs[2] = 30;  // production
  amounts[1] = 25;
  amounts[7] = 12.6;
  amounts[2] = 5;
  EXPECT_EQ(needMoreText(costs, amounts), "you need more production (5/30) and prayer (12/40)!");
  amounts[2] = 30;
  EXPECT_EQ(needMoreText(costs, amounts), "you need more prayer (12/40)!");
  amounts[7] = 40;
  EXPECT_EQ(needMoreText(costs, amounts), "");
}

TEST(ItemRules, AffordableCountIsCutByEachCostInTurn) {
  std::array<double, 9> held{};
  held[1] = 35;                                  // food
  held[3] = 100;                                 // water
  held[2] = 7;                                   // production
  const auto costs = itemCosts(10, 5, 0, 0, 0);  // food 10, water 5
  // Ten ordered, food covers three.
  const Affordable three = affordable(10, costs, held);
  EXPECT_DOUBLE_EQ(three.count, 3);
  EXPECT_TRUE(three.enough);
  // Water would cover twenty; food is checked first and already cut it.
  EXPECT_DOUBLE_EQ(affordable(2, costs, held).count, 2);
  // Food cuts a hundred to 35, then production (7 held, 2 each) to 3.
  EXPECT_DOUBLE_EQ(affordable(100, itemCosts(1, 0, 2, 0, 0), held).count, 3);
  // Nothing held of a cost: not enough, count 0.
  const Affordable none = affordable(1, itemCosts(0, 0, 0, 1, 0), held);
  EXPECT_DOUBLE_EQ(none.count, 0);
  EXPECT_FALSE(none.enough);
  // No costs at all: everything asked for.
  EXPECT_DOUBLE_EQ(affordable(1000, {}, held).count, 1000);
}

// The "+1" knob holds its place as the village grows: step 0 stands at the bar's start whatever
// the number of steps (a bar of 1 step as one of 7), the last at its end, the others evenly
// between; a drag to a step's place picks that step.
TEST(ItemRules, StepZeroStaysPutAsTheBarGainsSteps) {
  const float width = 90;
  for (int steps = 1; steps <= kMaxSteps; ++steps) {
    EXPECT_FLOAT_EQ(stepOffset(0, steps, width), -width / 2) << steps << " steps";
    if (steps > 1) {
      EXPECT_FLOAT_EQ(stepOffset(steps - 1, steps, width), width / 2) << steps << " steps";
    }
    for (int k = 0; k < steps; ++k) {
      EXPECT_EQ(stepFromDrag(stepOffset(k, steps, width), width, steps), k) << k << " of " << steps;
      if (k > 0) {
        EXPECT_GT(stepOffset(k, steps, width), stepOffset(k - 1, steps, width)) << k << " of " << steps;
      }
    }
    EXPECT_FLOAT_EQ(stepOffset(steps + 3, steps, width), stepOffset(steps - 1, steps, width)) << "clamped";
  }
}

TEST(ItemRules, SpeedUpPriceRoundsHalvesUp) {
  const struct {
    double left;
    int price;
  } cases[] = {{0, 1},   {0.2, 1},  {1, 1},    {450, 1},  {450.5, 2}, {451, 2},
               {901, 2}, {1350, 2}, {1351, 3}, {2250, 3}, {2251, 4},  {90000, 101}};
  for (const auto& c : cases) EXPECT_EQ(speedUpPrice(c.left), c.price) << c.left;
}

TEST(ItemRules, ProgressShareStaysBetweenNothingAndAll) {
  EXPECT_FLOAT_EQ(progressShare(100, 100), 0);
  EXPECT_FLOAT_EQ(progressShare(100, 25), 0.75f);
  EXPECT_FLOAT_EQ(progressShare(100, 150), 0);  // more left than in all: never negative
  EXPECT_FLOAT_EQ(progressShare(100, -5), 1);
  // A total of 0 counts as finished, which also avoids dividing by it.
  EXPECT_FLOAT_EQ(progressShare(0, 0), 1);
}

TEST(ItemRules, TimeLeftIsRoundedUpToWholeSecondsInThreeUnits) {
  EXPECT_EQ(timeLeftText(0.2), "1s");
  // 59.5 is rounded up to 60 before it is split, and units of zero are left out, so the text is
  // "1m" and not "1m0s".
  EXPECT_EQ(timeLeftText(59.5), "1m");
  EXPECT_EQ(timeLeftText(3725), "1h2m5s");
  // 90061 is a day, an hour, a minute and a second; the second is the fourth unit and is dropped.
  EXPECT_EQ(timeLeftText(90061), "1d1h1m");
  EXPECT_EQ(timeLeftText(-3), "0s");
}

TEST(ItemRules, SpareHeightIsSharedAsGaps) {
  // Six rows fill the height, so five leave one pitch to spare: 48 / 6 = 8.
  EXPECT_FLOAT_EQ(rowGap(48, 5, kModeInternal), 8);  // pitch / 6
  EXPECT_FLOAT_EQ(rowGap(48, 5, kModeJobs), 6);      // pitch / 8
  EXPECT_FLOAT_EQ(rowGap(48, 3, kModeTroop), 36);    // 3 pitches over 4 gaps
  // From six rows on nothing is spare, and with nine the gap stays 0 instead of going negative.
  EXPECT_FLOAT_EQ(rowGap(48, 6, kModeInternal), 0);
  EXPECT_FLOAT_EQ(rowGap(48, 9, kModeResearch), 0);
}

TEST(ItemRules, PitchDependsOnTheLayout) {
  EXPECT_FLOAT_EQ(rowPitch(0, 1), 45);
  EXPECT_FLOAT_EQ(rowPitch(1, 1), 50);
  EXPECT_FLOAT_EQ(rowPitch(3, 1), 50);
  // Layout 4 uses the same 45 as layout 0, doubled here by the dimension of 2.
  EXPECT_FLOAT_EQ(rowPitch(4, 2), 90);
}

TEST(ItemRules, FirstVisibleRowAndArrows) {
  EXPECT_EQ(firstVisibleRow(0, 45, 10), 0);
  EXPECT_EQ(firstVisibleRow(67, 45, 10), 1);
  // The offset is rounded to the nearest row: 67 / 45 = 1.49 gives 1, 68 / 45 = 1.51 gives 2.
  EXPECT_EQ(firstVisibleRow(68, 45, 10), 2);
  EXPECT_EQ(firstVisibleRow(10000, 45, 10), 5);  // n − 5
  EXPECT_EQ(firstVisibleRow(-90, 45, 10), 0);
  // With four rows n − 5 is −1, so the lower bound of 0 has to win over the upper one.
  EXPECT_EQ(firstVisibleRow(90, 45, 4), 0);
  EXPECT_FALSE(showsUpArrow(0));
  EXPECT_TRUE(showsUpArrow(1));
  EXPECT_TRUE(showsDownArrow(3, 10));
  // Six rows are in view, so starting at row 4 already shows the last of ten.
  EXPECT_FALSE(showsDownArrow(4, 10));
  EXPECT_FALSE(showsDownArrow(0, 6));
}

TEST(ItemRules, FramesByObject) {
  EXPECT_EQ(frameForResource(), "dlg_items.png");
  EXPECT_EQ(frameForTech(), "dlg_tech.png");
  EXPECT_EQ(frameForJob(0), "dlg_ppl.png");
  EXPECT_EQ(frameForJob(4), "dlg_ppl.png");
  EXPECT_EQ(frameForJob(5), "dlg_unemploy.png");
  const struct {
    int group;
    const char* frame;
  } cases[] = {{0, "dlg_items.png"},  {1, "dlg_items.png"},   {2, "dlg_tools.png"},
               {3, "dlg_weapon.png"}, {4, "dlg_tools.png"},   {6, "dlg_tools.png"},
               {7, "dlg_tools.png"},  {8, "dlg_defense.png"}, {9, "dlg_items.png"}};
  for (const auto& c : cases) EXPECT_EQ(frameForItem(c.group), c.frame) << c.group;
}

TEST(ItemRules, PopIconsAreDrawnAtHalfScale) {
  EXPECT_FLOAT_EQ(iconScale("ico/pop/pop_food.png", 1), 0.5f);
  EXPECT_FLOAT_EQ(iconScale("ico/item/itm_hoe.png", 1), 1);
  // Outside the pop pictures the scale passed in is kept, so this 0.5 is the argument itself.
  EXPECT_FLOAT_EQ(iconScale("ico/tech/tech_worship.png", 0.5f), 0.5f);
}

TEST(ItemRules, KnobLabels) {
  EXPECT_EQ(knobText(0, true), "+1");
  EXPECT_EQ(knobText(0, false), "-1");
  EXPECT_EQ(knobText(2, true), "+100");
  EXPECT_EQ(knobText(3, false), "-1K");
  EXPECT_EQ(knobText(6, true), "+1M");
}

TEST(ItemRules, CostsInTheirOrderWithTheirIcons) {
  const auto entries = costEntries(itemCosts(10, 20, 30, 0, 2));
  // The cost of 0 leaves no entry, so five arguments give four. The order is that of the
  // arguments, not of the resource numbers: 1, 3, 2, 0.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].resource, 1);
  EXPECT_EQ(entries[0].icon, "ico/resource/ico_food.png");
  EXPECT_EQ(entries[1].resource, 3);
  EXPECT_DOUBLE_EQ(entries[1].amount, 20);
  EXPECT_EQ(entries[1].icon, "ico/resource/ico_water.png");
  EXPECT_EQ(entries[2].resource, 2);
  EXPECT_EQ(entries[2].icon, "ico/resource/ico_product.png");
  EXPECT_EQ(entries[3].resource, 0);
  EXPECT_EQ(entries[3].icon, "ico/resource/ico_pop.png");
  EXPECT_EQ(costEntries(itemCosts(0, 0, 0, 5, 0)).at(0).icon, "ico/resource/ico_god.png");
}

TEST(ItemRules, ClickerIconsByTapGain) {
  const struct {
    double gain;
    int icons;
  } cases[] = {{0, 0}, {0.5, 0}, {1, 1}, {2, 2}, {9, 2}, {10, 3}, {99, 3}, {100, 4}, {500, 5}, {999, 5}, {1000, 6}};
  // The count goes up at 1, 2, 10, 100, 500 and 1000, and a gain below 1 shows no icon.
  for (const auto& c : cases) EXPECT_EQ(clickerIcons(c.gain), c.icons) << c.gain;
}

TEST(ItemRules, GainGroupsInTheirOrder) {
  rapidjson::Document row;
  // Water 20, food 30, production 0, fourth 5, fifth −10, tap 100.
  row.Parse(R"([9, "n", "d", "p.png", [], [], 20, 30, 0, 5, -10, 100, 60, 1, 1, 1, 1, 1])");
  const auto tech = catalogue::ResearchSetting::create(row);
  ASSERT_TRUE(tech);
  const auto groups = gainGroups(*tech);
  // The production of 0 and the fifth gain of −10 make no group; only positive gains are shown.
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].icon, "ico/item/itm_hoe.png");  // food first
  // One icon for each ten percent: 30 gives 3.
  EXPECT_EQ(groups[0].count, 3);
  EXPECT_EQ(groups[1].icon, "ico/item/itm_pot.png");
  EXPECT_EQ(groups[1].count, 2);
  EXPECT_EQ(groups[2].icon, "ico/resource/ico_faith.png");
  EXPECT_EQ(groups[2].count, 1);  // under ten percent still shows one
  EXPECT_EQ(groups[3].icon, "ico/btn/btn_clicker00.png");
  // The tap gain is counted by the clicker thresholds and not by tens, so 100 gives 4.
  EXPECT_EQ(groups[3].count, 4);
}

TEST(ItemRules, GainIconsShareTheWidth) {
  // 2 + 3 icons: 3 spacings inside groups and one group gap of 15.
  const std::vector<GainGroup> groups = {{"a", 2}, {"b", 3}};
  EXPECT_FLOAT_EQ(gainSpacing(groups, 170, 15, 10), 10);  // room for more than 10
  EXPECT_FLOAT_EQ(gainSpacing(groups, 39, 15, 10), 8);    // (39 − 15) / 3
  // A single icon has no spacing to share the width over, so the largest spacing is returned.
  EXPECT_FLOAT_EQ(gainSpacing({{"a", 1}}, 170, 15, 10), 10);
}

TEST(ItemRules, TheVillageCardGrowsInQuarterStepsAsFarAsTheStripAllows) {
  struct Case {
    float frameW, frameH, stripW, stripH, margin;
    float scale;
  };
  const Case cases[] = {
      {300, 44, 480, 100, 4, 1.5f},        // wide strip: the largest size
      {300, 44, 320, 100, 4, 1.0f},        // a phone's strip: (320 − 8) / 300 = 1.04, a quarter step is 1
      {600, 88, 768, 200, 8, 1.25f},       // a pad's: (768 − 16) / 600 = 1.253
      {300, 44, 480, 60, 4, 1.0f},         // a low strip: (60 − 8) / 44 = 1.18
      {300, 44, 60, 100, 4, 52.0f / 300},  // too narrow for a quarter: fitted exactly
      {300, 44, 8, 100, 4, 0.0f},          // no room at all
      {0, 0, 480, 100, 4, 1.5f},           // a card without a size is shown at the largest
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(villageCardScale(c.frameW, c.frameH, c.stripW, c.stripH, c.margin, 1.5f), c.scale)
        << c.frameW << "x" << c.frameH << " in " << c.stripW << "x" << c.stripH;
  }
}

}  // namespace

namespace {

TEST(ItemRules, ACardSaysATroopsStrengthBeforeItsDescription) {
  using namespace screens::item_rules;
  struct Case {
    int group;
    double attack, hitPoints;
    const char* description;
    const char* detail;
  };
  const Case cases[] = {
      {kGroupTroop, 6, 10, "A foot soldier's first weapon.", "Attack 6, hit points 10. A foot soldier's first weapon."},
      {kGroupTroop, 360, 40, "", "Attack 360, hit points 40."},
      // Large values in the short form the card's costs use.
      {kGroupTroop, 1500, 2000, "Big.", "Attack 1.50K, hit points 2.00K. Big."},
      {kGroupFortification, 20, 0, "Stakes around the village.", "Attack 20. Stakes around the village."},
      {2, 0, 0, "A home for five more villagers.", "A home for five more villagers."},
      {4, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cardDetail(strengthText(c.group, c.attack, c.hitPoints), c.description), c.detail) << c.detail;
  }
  EXPECT_EQ(jobDescriptionId("t_job_food"), "t_job_food_desc");
  EXPECT_EQ(jobDescriptionId(""), "");
}

}  // namespace

namespace {

TEST(ItemRules, ALineThatDoesNotFitShrinksAtOneScale) {
  using screens::item_rules::fitLine;
  using screens::item_rules::LineFit;
  const struct {
    float head, tail, room, gap;
    LineFit fit;
  } cases[] = {
      {100, 80, 200, 10, {1, 1}},        // fits whole
      {100, 80, 190, 10, {1, 1}},        // fits exactly
      {100, 80, 154, 10, {0.8f, 0.8f}},  // both give way alike
      {100, 100, 100, 10, {0.45f, 0.45f}},
      {0, 80, 40, 10, {1, 0.5f}},   // a line of costs alone: no gap
      {120, 0, 60, 10, {0.5f, 1}},  // a name alone
      {100, 80, 5, 10, {0, 0}},     // no room at all
      {-5, 80, 100, 10, {1, 1}},    // a negative width counts as none
  };
  for (const auto& c : cases) {
    const LineFit fit = fitLine(c.head, c.tail, c.room, c.gap);
    EXPECT_NEAR(fit.head, c.fit.head, 1e-4) << c.head << " " << c.tail << " in " << c.room;
    EXPECT_NEAR(fit.tail, c.fit.tail, 1e-4) << c.head << " " << c.tail << " in " << c.room;
    const float used = c.head * fit.head + c.tail * fit.tail + (c.head > 0 && c.tail > 0 ? c.gap : 0.0f);
    if (c.room >= c.gap) {
      EXPECT_LE(used, c.room + 1e-3) << c.head << " " << c.tail << " in " << c.room;
    }
  }
}

}  // namespace
