/*
 * Checks the resource bar and its nine rows: where they stand, what they show, when they blink and
 * how they take touches. Most bar tests write amounts and limits into the player's state, call
 * refreshResource to carry them to the rows, then read back labels, bar widths and colours. Blinks
 * run as actions, so those tests let time pass with seconds() before looking at a colour. Layout
 * tests build single ResourceComponent rows of a chosen size instead. The app context, number
 * notation and main game listener outlive a row, so whatever a test installs there has to be put
 * back.
 */
#include "screens/UILayer.h"

#include "screens/ResourceExplanations.h"
#include "screens/support/ScreenFixture.h"
#include "engine/Director.h"
#include "engine/support/Touches.h"
#include "simulation/MainGameListener.h"
#include "zkextension/AppContext.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

namespace {

using screens::ResourceComponent;
using screens::UILayer;

// Doubles the dimension factor, so that an offset which forgets to scale shows up as a wrong
// position.
class PadContext : public zkextension::AppContext {
public:
  float getDimensionFactor() override { return 2.0f; }
};

class UILayerTest : public screentest::ScreenFixture {
protected:
  // The base fixture goes first because player_, catalogue_ and scene_ are used right after it.
  // The bar gets its sources before it joins the scene.
  void SetUp() override {
    ScreenFixture::SetUp();
    bar = UILayer::create();
    bar->setSources(player_.get(), catalogue_.get());
    scene_->addChild(bar);
  }
  // Clears the app context because some tests install a PadContext that is local to the test body;
  // the pointer must not reach the next test.
  void TearDown() override {
    bar.reset();
    zkextension::setAppContext(nullptr);
    ScreenFixture::TearDown();
  }
  // Writes straight into the player's state. The bar shows the new numbers only after the next
  // refreshResource.
  void set(int i, double amount, double limit) {
    player_->mutableState().amount[static_cast<std::size_t>(i)] = amount;
    player_->mutableState().limit[static_cast<std::size_t>(i)] = limit;
  }

  // Holds its own reference, so the bar and its rows can still be read after a test takes the bar
  // out of the scene.
  engine::RefPtr<UILayer> bar;
};

TEST_F(UILayerTest, RowsSitInTheirPlacesWithTheirWidths) {
  struct Place {
    float x, y, w;
  };
  // The bar is 480 wide. The two upper lines are halves of 240; the third is split 0.333, 0.334,
  // 0.333 (159.84 + 160.32 + 159.84 = 480) and the fourth 320.16 + 159.84. Lines are 25 apart and
  // rows 20 high, which leaves a gap of 5.
  const Place places[] = {{0, 300, 240},           {240, 300, 240},   {0, 275, 240},
                          {240, 275, 240},         {0, 250, 159.84f}, {159.84f, 250, 160.32f},
                          {320.16f, 250, 159.84f}, {0, 225, 320.16f}, {320.16f, 225, 159.84f}};
  for (int i = 0; i < UILayer::kRows; ++i) {
    ResourceComponent* row = bar->getRow(i);
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->getPositionX(), places[i].x, 1e-3) << "row " << i;
    EXPECT_FLOAT_EQ(row->getPositionY(), places[i].y) << "row " << i;
    EXPECT_NEAR(row->getRowSize().width, places[i].w, 1e-3) << "row " << i;
    EXPECT_FLOAT_EQ(row->getRowSize().height, 20);
    // Only the first four rows carry a rate; for the others getRateLabel returns null, so code
    // that uses it must check.
    EXPECT_EQ(row->getRateLabel() != nullptr, i < 4) << "row " << i;
  }
  EXPECT_EQ(bar->getRow(1)->getNameLabel()->getString(), "Food");
  EXPECT_TRUE(bar->getRow(7)->getValueLabel()->isVisible());  // the prayer research costs
  EXPECT_FALSE(bar->getRow(8)->getBar()->isVisible());
  EXPECT_TRUE(bar->getRow(8)->getValueLabel()->isVisible());
}

// The context is installed before the row is created, since the positions are read right after
// create with no further layout call.
TEST_F(UILayerTest, RowPartsScaleWithTheDimensionFactor) {
  PadContext pad;
  zkextension::setAppContext(&pad);
  auto row = ResourceComponent::create(engine::Size(200, 40), "t_res1", "missing.png", 24, true);
  // A missing icon has no width: the texts start 2s from the left edge.
  EXPECT_EQ(row->getNameLabel()->getPosition(), engine::Vec2(4, 20));
  // The amount is anchored at its right edge, so x 190 means it ends 10 short of the 200 wide row,
  // which is 5 units at factor 2.
  EXPECT_EQ(row->getValueLabel()->getPosition(), engine::Vec2(190, 20));
  EXPECT_EQ(row->getRateLabel()->getPosition(), engine::Vec2(100, 20));
  EXPECT_EQ(row->getRateLabel()->getString(), "+0.0/s");
  EXPECT_EQ(row->getBar()->getPosition(), engine::Vec2(0, 36));
  EXPECT_EQ(row->getBar()->getContentSize(), engine::Size(200, 2));
  EXPECT_EQ(row->getBackground()->getContentSize(), engine::Size(200, 40));
  EXPECT_EQ(row->getBackground()->getOpacity(), 128);
  EXPECT_EQ(row->getValueLabel()->getAnchorPoint(), engine::Vec2(1, 0.5f));
}

// The scale is room / width, capped at 1: 40 / 80 gives 0.5 and 25 / 100 gives 0.25. A width of 0
// gives 1 without a division, and no room or negative room gives 0, never a negative scale that
// would mirror the text.
TEST(ResourceRowFit, ATextIsScaledDownOnlyWhenItIsWiderThanItsRoom) {
  struct Case {
    float width, room, scale;
  };
  const Case cases[] = {{40, 50, 1},      {50, 50, 1}, {0, 10, 1}, {80, 40, 0.5f},
                        {100, 25, 0.25f}, {30, 0, 0},  {30, -4, 0}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ResourceComponent::fitScale(c.width, c.room), c.scale) << c.width << " in " << c.room;
}

// The right edge of a label anchored at its left, and the left edge of one anchored at its right.
float rightEdge(const engine::Label* l) {
  // The content size does not include the scale, so it is multiplied in: a label 200 wide at scale
  // 0.5 covers 100.
  return l->getPositionX() + l->getContentSize().width * l->getScaleX();
}
float leftEdge(const engine::Label* l) {
  return l->getPositionX() - l->getContentSize().width * l->getScaleX();
}

// The name gives way to whatever stands to its right, with a gap of 4, which is 2 units at factor
// 2.
TEST_F(UILayerTest, ALongNameStaysClearOfTheRateAndTheAmount) {
  PadContext pad;
  zkextension::setAppContext(&pad);
  // Text ids without the "t_" prefix are shown as they stand.
  const std::string longName = "Population of every village in the valley";
  auto rated = ResourceComponent::create(engine::Size(240, 40), longName, "missing.png", 24, true);
  // Guards the test itself: if the name measured short, the checks on shrinking would prove
  // nothing.
  ASSERT_GT(rated->getNameLabel()->getContentSize().width, 100);
  EXPECT_LT(rated->getNameLabel()->getScale(), 1);
  // A shrunk name fills its room exactly, so its right edge is compared for equality within
  // rounding and not just as a bound.
  EXPECT_NEAR(rightEdge(rated->getNameLabel()), leftEdge(rated->getRateLabel()) - 4, 1e-3);
  // A longer rate leaves less room: the name shrinks again.
  const float before = rated->getNameLabel()->getScale();
  rated->setSpeed(-12345.6);
  EXPECT_LT(rated->getNameLabel()->getScale(), before);
  EXPECT_LE(rightEdge(rated->getNameLabel()), leftEdge(rated->getRateLabel()) - 4 + 1e-3);

  // Without a rate the amount is the name's right neighbour, and setValue has to fit the name
  // again.
  auto plain = ResourceComponent::create(engine::Size(240, 40), longName, "missing.png", 24, false);
  plain->setValue(123456789);
  EXPECT_LT(plain->getNameLabel()->getScale(), 1);
  EXPECT_LE(rightEdge(plain->getNameLabel()), leftEdge(plain->getValueLabel()) - 4 + 1e-3);

  // A name that fits is drawn at its own size.
  auto shortRow = ResourceComponent::create(engine::Size(240, 40), "t_res1", "missing.png", 24, true);
  shortRow->setSpeed(1.5);
  EXPECT_EQ(shortRow->getNameLabel()->getScale(), 1);
  EXPECT_LT(rightEdge(shortRow->getNameLabel()), leftEdge(shortRow->getRateLabel()));
}

// Rows 0 to 3 count as full once the amount reaches the limit, but only food (1) and water (3)
// count as empty at 0. With amount and limit both 0 the row is full, so full wins over empty. Rows
// 4 to 8 stay normal even at their limit.
TEST_F(UILayerTest, BlinkStatesFollowTheStores) {
  struct Case {
    int resource;
    double amount, limit;
    int state;
  };
  const Case cases[] = {
      {1, 0, 200, ResourceComponent::kEmpty},    {1, 200, 200, ResourceComponent::kFull},
      {1, 80, 200, ResourceComponent::kNormal},  {3, 0, 150, ResourceComponent::kEmpty},
      {3, 150, 150, ResourceComponent::kFull},   {3, 0, 0, ResourceComponent::kFull},
      {1, 0, 0, ResourceComponent::kFull},       {0, 0, 200, ResourceComponent::kNormal},
      {0, 200, 200, ResourceComponent::kFull},   {2, 0, 200, ResourceComponent::kNormal},
      {2, 200, 200, ResourceComponent::kFull},   {4, 100, 100, ResourceComponent::kNormal},
      {5, 100, 100, ResourceComponent::kNormal}, {6, 100, 100, ResourceComponent::kNormal},
      {8, 200, 200, ResourceComponent::kNormal}, {7, 200, 200, ResourceComponent::kNormal},
  };
  for (const Case& c : cases) {
    set(c.resource, c.amount, c.limit);
    bar->refreshResource();
    EXPECT_EQ(bar->getRow(c.resource)->getBlinkState(), c.state)
        << "resource " << c.resource << " at " << c.amount << " of " << c.limit;
    set(c.resource, 1, 1000);  // back to a steady middle for the next case
    bar->refreshResource();
  }
}

// One blink takes a second: after half of it the background has the full tint, after the other
// half the base colour again. The opacity stays at 128 throughout, since only the colour is
// animated.
TEST_F(UILayerTest, ABlinkTintsTheBackgroundOnlyAndASteadyStateStartsNothingNew) {
  set(1, 200, 200);
  bar->refreshResource();
  ResourceComponent* food = bar->getRow(1);
  engine::LayerColor* bg = food->getBackground();
  EXPECT_EQ(bg->getNumberOfRunningActions(), 1u);
  seconds(0.5f);
  EXPECT_EQ(bg->getColor(), ResourceComponent::kFullColor);
  EXPECT_EQ(bg->getOpacity(), 128);
  seconds(0.5f);
  EXPECT_EQ(bg->getColor(), ResourceComponent::kBackgroundColor);
  // Refreshing with the state unchanged must not start another blink; a second action would raise
  // the count and the two would fight over the colour.
  for (int i = 0; i < 5; ++i) bar->refreshResource();
  EXPECT_EQ(bg->getNumberOfRunningActions(), 1u);
  // Straight from full to empty, then steady again with the base colour back.
  set(1, 0, 200);
  // Goes from full to empty without passing through normal. The old blink has to be stopped, or
  // its tint would mix with the empty colour checked half a second later.
  bar->refreshResource();
  seconds(0.5f);
  EXPECT_EQ(bg->getColor(), ResourceComponent::kEmptyColor);
  set(1, 50, 200);
  bar->refreshResource();
  // Returning to normal both stops the action and puts the colour back; stopping alone could leave
  // the background at a half-blended tint.
  EXPECT_EQ(bg->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(bg->getColor(), ResourceComponent::kBackgroundColor);
}

TEST_F(UILayerTest, RatesShowTheirSignAndColourTheLabelOnlyWhenTheSignChanges) {
  ResourceComponent* row = bar->getRow(0);
  engine::Label* rate = row->getRateLabel();
  row->setSpeed(0);
  // Zero counts as rising: it gets a plus sign and the rising colour.
  EXPECT_EQ(rate->getString(), "+" + zkextension::UtilMgr::convertDoubleToShortForm(0, 4, true, 1, "\t", true) + "/s");
  EXPECT_EQ(rate->getColor(), ResourceComponent::kRisingColor);
  rate->setColor(engine::Color3B(1, 2, 3));  // marks whether the colour is set again
  // The sign is the same as before, so the marker colour must survive while the text still
  // changes.
  row->setSpeed(2.5);
  EXPECT_EQ(rate->getString(), "+2.5/s");
  EXPECT_EQ(rate->getColor(), engine::Color3B(1, 2, 3));
  row->setSpeed(-1.5);
  EXPECT_EQ(rate->getString(), "-1.5/s");
  EXPECT_EQ(rate->getColor(), ResourceComponent::kFallingColor);
  EXPECT_EQ(row->getSignState(), ResourceComponent::kNegative);
}

// The text drops the fraction but the bar keeps it: 1234.9 of 2000 is written from 1234, while the
// bar covers 0.61745 of its full width.
TEST_F(UILayerTest, ValuesShowTheWholePartAndBarsTheRatio) {
  set(2, 1234.9, 2000);
  bar->refreshResource();
  ResourceComponent* row = bar->getRow(2);
  const std::string whole = zkextension::UtilMgr::convertDoubleToShortForm(1234, 4, false, 2, "\t", true);
  const std::string limit = zkextension::UtilMgr::convertDoubleToShortForm(2000, 4, false, 2, "\t", true);
  EXPECT_EQ(row->getValueLabel()->getString(), whole + "/" + limit);  // a store shows its limit
  // A single amount shows its whole part: 1234.9 is "1.234K", not "1.235K".
  EXPECT_NE(ResourceComponent::valueText(1234.9),
            zkextension::UtilMgr::convertDoubleToShortForm(1234.9, 4, false, 3, "\t", true));
  EXPECT_FLOAT_EQ(row->getBar()->getContentSize().width, row->getBarFullWidth() * static_cast<float>(1234.9 / 2000));
  set(2, 300, 200);  // above the limit: longer than the row's bar
  bar->refreshResource();
  EXPECT_FLOAT_EQ(row->getBar()->getContentSize().width, row->getBarFullWidth() * 1.5f);
  set(3, 0, 0);  // no limit: no bar
  bar->refreshResource();
  // With a limit of 0 the width has to come out as 0, so the ratio must not be taken by dividing
  // by the limit.
  EXPECT_FLOAT_EQ(bar->getRow(3)->getBar()->getContentSize().width, 0);
}

// Stores (population, food, production, water, prayer) show amount/limit; faith, happiness and
// morale (out of 100) and gold show the amount alone.
TEST_F(UILayerTest, StoresShowTheirLimitAndTheOthersTheirAmount) {
  // Every row gets the same 12 of 500, so a difference in the text can come only from the kind of
  // resource.
  for (int i = 0; i < 9; ++i) set(i, 12, 500);
  bar->refreshResource();
  for (int i = 0; i < 9; ++i) {
    const bool store = i == 0 || i == 1 || i == 2 || i == 3 || i == 7;
    EXPECT_EQ(bar->getRow(i)->getValueLabel()->getString(), store ? "12/500" : "12") << "row " << i;
  }
  // A long amount pushes the rate left instead of running under it.
  set(0, 123456, 999999);
  bar->refreshResource();
  const ResourceComponent* row = bar->getRow(0);
  // The amount and the rate are both anchored at the right, so the amount's left edge is its x
  // less its width, and the rate's x is already its right edge. Leaving out the amount's scale
  // makes the bound stricter if the amount is shrunk.
  const float valueLeft = row->getValueLabel()->getPositionX() - row->getValueLabel()->getContentSize().width;
  EXPECT_LE(row->getRateLabel()->getPositionX(), valueLeft);
}

// Four- to seven-digit stores with their limits and rates, in every notation, on rows as narrow
// for their text as the phone's bar (half the width: about twelve characters of the amount's
// font): the name, the rate and the amount stand apart, left to right, inside the row, and the
// name keeps a legible part of its width, drawn no smaller than the numbers.
TEST_F(UILayerTest, LongAmountsAndRatesNeverOverlapInAnyNotation) {
  struct Case {
    double amount, limit, rate;
  };
  // The notation is shared by the whole process, so it is set before the rows are built and
  // changed only between them.
  for (const auto notation : {zkextension::NumberNotation::Short, zkextension::NumberNotation::Scientific,
                              zkextension::NumberNotation::Engineering}) {
    zkextension::UtilMgr::setNumberNotation(notation);
    for (const float width : {150.0f, 200.0f}) {
      for (const bool rated : {true, false}) {
        auto row = ResourceComponent::create(engine::Size(width, 20), "Population", "missing.png", 12, rated);
        // One row takes all four cases in turn, so each layout starts from the sizes the previous
        // one left behind. The last case has shorter numbers than the one before it and a rate of
        // 0.
        for (const Case& c : {Case{1234, 2000, 1.5}, Case{20230, 25200, 235.2}, Case{2634000, 3750000, -9988.1},
                              Case{875140, 1250000, 0}}) {
          row->setValue(c.amount, c.limit);
          row->setSpeed(c.rate);
          const engine::Label* name = row->getNameLabel();
          const engine::Label* value = row->getValueLabel();
          const engine::Label* rate = row->getRateLabel();
          const std::string where = value->getString() + (rate ? " " + rate->getString() : std::string()) + " in " +
                                    std::to_string(width) + ", notation " + std::to_string(static_cast<int>(notation));
          // The bounding box already takes in anchor and scale, so the same two helpers serve
          // labels anchored at either side.
          auto lo = [](const engine::Node* n) { return n->getBoundingBox().getMinX(); };
          auto hi = [](const engine::Node* n) { return n->getBoundingBox().getMaxX(); };
          // Whatever stands directly left of the amount must end before it: the rate if there is
          // one, otherwise the name.
          EXPECT_LE(hi(rate ? rate : name), lo(value) + 1e-3) << where;
          if (rate) {
            EXPECT_LE(hi(name), lo(rate) + 1e-3) << where;
          }
          EXPECT_LE(hi(value), width + 1e-3) << where;
          EXPECT_GE(name->getScaleX(), 0.45f) << where;  // still readable
          // Never small print beside full-sized numbers: the name shrinks no more than the amount.
          EXPECT_GE(name->getScaleX(), value->getScaleX() - 0.02f) << where;
        }
      }
    }
  }
  // Put back for the tests that follow, which expect the short form. The EXPECT checks above do
  // not leave the test when they fail, so this line is still reached.
  zkextension::UtilMgr::setNumberNotation(zkextension::NumberNotation::Short);
}

// The prayer bar follows god experience, 30 / 120 = 0.25, and not the row's amount and limit.
TEST_F(UILayerTest, PrayerRowShowsGodPowerProgressAndFlashesWhiteOnALevelUp) {
  player_->mutableState().godExp = 30;
  player_->mutableState().godNextExp = 120;
  bar->refreshResource();
  ResourceComponent* prayer = bar->getRow(7);
  EXPECT_FLOAT_EQ(prayer->getBar()->getContentSize().width, prayer->getBarFullWidth() * 0.25f);
  bar->godPowerLevelUp();
  seconds(0.5f);
  EXPECT_EQ(prayer->getBackground()->getColor(), engine::Color3B(255, 255, 255));
  seconds(0.5f);
  EXPECT_EQ(prayer->getBackground()->getColor(), ResourceComponent::kBackgroundColor);
  // The flash runs once, unlike the blink of a full or empty store: after a second no action is
  // left and the blink state has not changed.
  EXPECT_EQ(prayer->getBackground()->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(prayer->getBlinkState(), ResourceComponent::kNormal);
}

// No refreshResource is called here: player_->update itself has to bring the new rate to the bar,
// and must stop doing so once the bar has left the scene.
TEST_F(UILayerTest, TheSimulationReachesTheBarWhileItIsInTheScene) {
  player_->mutableState().noAccount = false;  // a player whose village runs
  player_->mutableState().consumption[1] = 3;
  player_->boostSpeed(1, 100, 2);  // marks the rates for display at the next tick
  player_->update(0.1, false);
  EXPECT_NE(bar->getRow(1)->getRateLabel()->getString(), "+0.0/s");
  // Kept for comparison: the raised consumption and the second boost would change this text if the
  // bar were still being told.
  const std::string shown = bar->getRow(1)->getRateLabel()->getString();
  bar->removeFromParent();
  player_->mutableState().consumption[1] = 7;
  player_->boostSpeed(1, 100, 3);
  player_->update(0.1, false);  // no longer registered
  EXPECT_EQ(bar->getRow(1)->getRateLabel()->getString(), shown);
}

// The catcher lies behind the bar at order -1. The point (100, 305) is inside row 0, which spans x
// 0 to 240 and y 300 to 320, so the catcher hears the touch only if the bar lets it through.
TEST_F(UILayerTest, TouchesPassThroughTheBar) {
  bool heard = false;
  struct Catcher : engine::Layer {
    bool* heard = nullptr;
    bool onTouchBegan(engine::Touch*, engine::Event*) override { return *heard = true; }
  };
  auto catcher = engine::makeRef<Catcher>();
  catcher->init();
  catcher->heard = &heard;
  catcher->setTouchEnabled(true);
  scene_->addChild(catcher, -1);
  bar->active();
  engine::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(100, 305);
  EXPECT_TRUE(heard);
}

// A tap on a row says what its resource is for; a tap below the bar is not taken.
TEST_F(UILayerTest, ATapOnARowExplainsItsResource) {
  struct Alerts : simulation::MainGameListener {
    std::vector<std::string> texts;
    void alertMsg(const std::string& text) override { texts.push_back(text); }
  } alerts;
  player_->setMainGame(&alerts);
  frames(1);
  for (int i = 0; i < 9; ++i) {
    const ResourceComponent* row = bar->getRow(i);
    // The middle is worked out in the bar's own coordinates, (120, 310) for row 0, and turned into
    // world coordinates for the tap.
    const engine::Vec2 middle(row->getPositionX() + row->getRowSize().width / 2,
                              row->getPositionY() + row->getRowSize().height / 2);
    enginetest::tapAt(bar->convertToWorldSpace(middle));
    // Each tap must raise exactly one alert. ASSERT stops the test here, because back() on an
    // empty list would be undefined.
    ASSERT_EQ(alerts.texts.size(), static_cast<std::size_t>(i + 1));
    EXPECT_EQ(alerts.texts.back(), screens::resourceExplanation(i));
  }
  // The lowest rows start at y 225, so a tap at y 100 is well below the bar and must add no alert.
  enginetest::tapAt(engine::Vec2(100, 100));
  EXPECT_EQ(alerts.texts.size(), 9u);
  // The listener is local to this test, so the player must let go of it before it is destroyed.
  player_->setMainGame(nullptr);
}

// Each text must begin with its resource's name, at the same index the rows use. Index 9 is just
// past the end and gives an empty text.
TEST(ResourceExplanations, EveryResourceIsExplained) {
  const char* words[9] = {"Population", "Food",   "Production", "Water", "Faith",
                          "Happiness",  "Morale", "Prayer",     "Gold"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(screens::resourceExplanation(i).rfind(words[i], 0), 0u) << i;
  EXPECT_EQ(screens::resourceExplanation(9), "");
}

// The sign follows the rounded text and not the raw number: -0.01 shows as 0.0 and so keeps its
// plus, while -0.06 rounds to -0.1 and counts as a fall. This keeps "-0.0/s" off the bar.
TEST_F(UILayerTest, ARateThatShowsAsNothingIsNoFall) {
  bar->refreshResource();
  ResourceComponent* row = bar->getRow(1);
  row->setSpeed(-0.01);
  EXPECT_EQ(row->getRateLabel()->getString(), "+0.0/s");
  EXPECT_EQ(row->getSignState(), ResourceComponent::kNonNegative);
  row->setSpeed(-0.06);
  EXPECT_EQ(row->getRateLabel()->getString(), "-0.1/s");
}

}  // namespace
