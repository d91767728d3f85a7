// The management panel's orders: villagers moved in and out of jobs, items bought and queued,
// knobs dragged to a step, research started or refused.
#include "screens/management/ManagementFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using screens::StepBar;
using screens::UIItemLayer;

// The count changes the panel shows and that still run.
std::vector<std::string> popTexts(const UIItemLayer& panel) {
  // Copies the strings out of the labels, which fade and vanish while time runs, so the result
  // stays valid after the pops themselves are gone.
  std::vector<std::string> texts;
  for (const engine::Label* pop : panel.getPops()) texts.push_back(pop->getString());
  return texts;
}

// Adds two lookups to the fixture: whether a sound was among those played, and which order the
// player has for an object. Tests that must rule out other sounds compare the whole list of
// effects instead.
class UIItemLayerOrders : public screentest::ManagementFixture {
protected:
  bool played(int effect) const { return std::find(effects.begin(), effects.end(), effect) != effects.end(); }
  const simulation::QueueObject* queued(int type, int id) const {
    const auto& queue = player_->state().queue;
    // The result points into the player's live queue and is null when the object has no order, so
    // callers assert on it first and must not use it once the order has left the queue.
    const auto it = queue.find(simulation::QueueObject::makeKey(type, id));
    return it != queue.end() ? &it->second : nullptr;
  }
};

TEST_F(UIItemLayerOrders, JobRowsShowTheirCountsAndTheUnemployedBar) {
  // The five numbers are the workers of jobs 0 to 4 and the last argument is the number of idle
  // villagers, which the unemployed bar shows.
  setPeople({10, 0, 1234, 0, 0}, 20);
  UIItemLayer& p = open(jobs(3), 1);
  ASSERT_EQ(p.getRowCount(), 3);
  ASSERT_NE(p.getUnemployedBar(), nullptr);
  EXPECT_EQ(p.getUnemployedBar()->getValueLabel()->getString(), "20");
  EXPECT_EQ(p.getRow(0)->getValueLabel()->getString(), "10");
  EXPECT_EQ(p.getRow(2)->getValueLabel()->getString(), "1.23K");
  EXPECT_EQ(p.getRow(0)->getNameLabel()->getString(), "Farmers");
  // Every job row has both bars; the first row is selected.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(p.getAddBar(i), nullptr);
    EXPECT_NE(p.getDeductBar(i), nullptr);
  }
  EXPECT_TRUE(p.getRow(0)->isSelected());
  EXPECT_FALSE(p.getRow(1)->isSelected());
}

TEST_F(UIItemLayerOrders, BarsHaveAsManyStepsAsThePopulationLimitAllows) {
  const struct {
    double limit;
    int steps;
    const char* topLabel;
  } cases[] = {{200, 1, "+1"}, {201, 2, "+10"}, {999, 2, "+10"}, {1000, 3, "+100"}};
  // The cases sit on both sides of each threshold: 200 still gives one step and 201 two, 999 two
  // and 1000 three. Step n stands for 10 to the power n, so the third is +100.
  for (const auto& c : cases) {
    player_->mutableState().limit[0] = c.limit;
    UIItemLayer& p = open(items({20}), 2);
    StepBar* bar = p.getAddBar(0);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(p.getSteps(), c.steps) << c.limit;
    // A single step leaves nothing to choose, so such a bar has neither track nor ticks; otherwise
    // it has one tick for each step.
    EXPECT_EQ(bar->getTrack() != nullptr, c.steps > 1) << c.limit;
    EXPECT_EQ(bar->getTicks().size(), c.steps > 1 ? static_cast<std::size_t>(c.steps) : 0u) << c.limit;
    EXPECT_EQ(bar->getKnobLabel()->getString(), "+1") << c.limit;
    // Nine lies beyond every bar in the table, so this reaches the top step through the limit that
    // setStep() applies.
    bar->setStep(9);
    EXPECT_EQ(bar->getKnobLabel()->getString(), c.topLabel) << c.limit;
  }
}

TEST_F(UIItemLayerOrders, AHundredVillagersWithThirtyIdleTrainsThirty) {
  player_->mutableState().limit[0] = 1000;
  setPeople({70, 0, 0, 0, 0}, 30);
  UIItemLayer& p = open(jobs(3), 1);
  p.setSelect(1);
  // The order is cut to the idle villagers: 100 asked, 30 there, so 30 are queued and the pop says
  // +30. They leave the idle at once, so they cannot be ordered a second time while in training.
  p.changeCount(100);
  const simulation::QueueObject* entry = queued(3, 1);
  ASSERT_NE(entry, nullptr);
  EXPECT_DOUBLE_EQ(entry->getCount(), 30);
  // Index 5 of the arrangement holds the idle villagers, after the jobs.
  EXPECT_DOUBLE_EQ(player_->getPPLArrange(5), 0);
  EXPECT_DOUBLE_EQ(player_->getPPLArrange(1), 0);  // they arrive when trained
  EXPECT_TRUE(played(8));
  EXPECT_EQ(popTexts(p), std::vector<std::string>{"+30"});
  EXPECT_TRUE(p.getRow(1)->isWaiting());
  EXPECT_FALSE(p.getRow(0)->isWaiting());
  EXPECT_EQ(p.getUnemployedBar()->getValueLabel()->getString(), "0");
}

// An order of exactly one skips the queue: job 0 rises to 1 and the idle fall from 5 to 4 in the
// same call, with no waiting time.
TEST_F(UIItemLayerOrders, OneVillagerMovesAtOnce) {
  setPeople({}, 5);
  UIItemLayer& p = open(jobs(3), 1);
  p.changeCount(1);
  EXPECT_DOUBLE_EQ(player_->getPPLArrange(0), 1);
  EXPECT_DOUBLE_EQ(player_->getPPLArrange(5), 4);
  EXPECT_TRUE(player_->state().queue.empty());
  EXPECT_EQ(p.getRow(0)->getValueLabel()->getString(), "1");
  EXPECT_EQ(popTexts(p), std::vector<std::string>{"+1"});
}

// A count change slides along the selected row's middle line, clear of the name, the count and
// the costs all the way, and is gone once it has faded.
TEST_F(UIItemLayerOrders, ACountChangeSlidesClearOfTheRowsTexts) {
  // Stocked before opening, so that the purchase goes through and produces a pop to follow.
  setAmount(1, 1000);
  setAmount(3, 1000);
  setAmount(2, 1000);
  UIItemLayer& p = open(items({20, 21}), 2);
  p.setSelect(0);
  p.changeCount(1);
  const std::vector<engine::Label*> pops = p.getPops();
  ASSERT_EQ(pops.size(), 1u);
  const screens::ItemComponent* row = p.getRow(0);
  // The boxes below are given in the coordinates of the parent, so comparing them with those of
  // the row's texts makes sense only while the pop is a child of that row.
  ASSERT_EQ(pops[0]->getParent(), row);
  // Two boxes are apart when they are separated on at least one axis, so one true condition of the
  // four is enough. Vertically, half a point of overlap is tolerated. The lambda uses the label
  // itself and may be called only while the pop still exists.
  const auto clear = [&](const std::string& when) {
    const engine::Rect pop = pops[0]->getBoundingBox();
    const std::vector<const engine::Node*> texts = {row->getNameLabel(), row->getValueLabel(), row->getExtra()};
    for (const engine::Node* text : texts) {
      const engine::Rect box = text->getBoundingBox();
      const bool apart = pop.getMaxY() <= box.getMinY() + 0.5f || pop.getMinY() >= box.getMaxY() - 0.5f ||
                         pop.getMaxX() <= box.getMinX() || pop.getMinX() >= box.getMaxX();
      EXPECT_TRUE(apart) << when << ": the pop crosses a text of the row";
    }
    EXPECT_LE(std::abs(pop.getMidY()), 1.0f) << when;  // on the middle line
  };
  clear("at its start");
  seconds(0.35f);
  clear("half-way");
  // Together 0.85 seconds have passed, by which time the pop must have left the panel's list; the
  // pointer taken earlier is not used again.
  seconds(0.5f);
  EXPECT_TRUE(p.getPops().empty());
}

// With nobody idle the amount is cut to zero, and then the call must do nothing at all: no empty
// order in the queue, no pop and no order sound.
TEST_F(UIItemLayerOrders, NobodyIdleMovesNobody) {
  setPeople({10, 0, 0, 0, 0}, 0);
  UIItemLayer& p = open(jobs(3), 1);
  EXPECT_FALSE(p.getRow(0)->isEnough());
  EXPECT_TRUE(p.getAddBar(0)->isGrey());
  p.changeCount(5);
  EXPECT_DOUBLE_EQ(player_->getPPLArrange(0), 10);
  EXPECT_TRUE(player_->state().queue.empty());
  EXPECT_TRUE(popTexts(p).empty());
  EXPECT_FALSE(played(8));
}

TEST_F(UIItemLayerOrders, DeductSendsWorkersBackToIdle) {
  setPeople({4, 0, 0, 0, 0}, 6);
  UIItemLayer& p = open(jobs(3), 1);
  EXPECT_FALSE(p.getDeductBar(0)->isGrey());
  EXPECT_TRUE(p.getDeductBar(1)->isGrey());  // nobody carries water
  // Ten are asked for and four work there, so the job stops at 0 and the idle become 6 + 4 = 10;
  // the count cannot go negative.
  p.changeCount(-10);
  EXPECT_DOUBLE_EQ(player_->getPPLArrange(0), 0);
  EXPECT_DOUBLE_EQ(player_->getPPLArrange(5), 10);
  EXPECT_EQ(popTexts(p), std::vector<std::string>{"-10"});
  EXPECT_TRUE(p.getDeductBar(0)->isGrey());
  // An empty job gives nobody back and plays nothing.
  effects.clear();
  // The sounds were cleared just before, so an empty list shows that this call alone stayed
  // silent.
  p.changeCount(-1);
  EXPECT_DOUBLE_EQ(player_->getPPLArrange(5), 10);
  EXPECT_TRUE(effects.empty());
}

// One hut costs 10 of resource 1 and 5 of resource 3. The stocks would cover 3 and 20 huts, and
// the scarcer one decides. Three are paid for at once, leaving 35 − 30 = 5 and 100 − 15 = 85.
TEST_F(UIItemLayerOrders, TenOrderedWhenTheStoresCoverThreeQueuesThree) {
  setAmount(1, 35);
  setAmount(3, 100);
  UIItemLayer& p = open(items({20}), 2);
  p.changeCount(10);
  const simulation::QueueObject* entry = queued(4, 20);
  ASSERT_NE(entry, nullptr);
  EXPECT_DOUBLE_EQ(entry->getCount(), 3);
  EXPECT_FLOAT_EQ(entry->getTotalTime(), 90);  // 3 × 30 s
  EXPECT_DOUBLE_EQ(player_->getResource(1), 5);
  EXPECT_DOUBLE_EQ(player_->getResource(3), 85);
  // Paid for but not yet built: the items are counted only when the queue is done with them.
  EXPECT_DOUBLE_EQ(player_->getItem(20), 0);
  EXPECT_EQ(popTexts(p), std::vector<std::string>{"+3"});
  EXPECT_TRUE(p.getRow(0)->isWaiting());
  EXPECT_FALSE(p.getRow(0)->isEnough());
}

// The stock covers one hut exactly, so paying must bring both resources to 0 without refusing at
// the boundary. The row then goes dull at once, without the list being opened again.
TEST_F(UIItemLayerOrders, OneItemIsAddedAtOnce) {
  setAmount(1, 10);
  setAmount(3, 5);
  UIItemLayer& p = open(items({20}), 2);
  p.changeCount(1);
  EXPECT_DOUBLE_EQ(player_->getItem(20), 1);
  EXPECT_TRUE(player_->state().queue.empty());
  EXPECT_DOUBLE_EQ(player_->getResource(1), 0);
  EXPECT_DOUBLE_EQ(player_->getResource(3), 0);
  EXPECT_EQ(p.getRow(0)->getValueLabel()->getString(), "1");
  // Now nothing is left for another.
  EXPECT_TRUE(p.getRow(0)->isDull());
  EXPECT_TRUE(p.getAddBar(0)->isGrey());
}

// Nothing is ordered, and the refusal sounds and says what is short (not silence).
TEST_F(UIItemLayerOrders, NothingAffordableOrdersNothingAndSaysWhatIsShort) {
  UIItemLayer& p = open(items({20, 21}), 2);
  EXPECT_TRUE(p.getRow(0)->isDull());
  EXPECT_FALSE(p.getRow(0)->isEnough());
  p.changeCount(5);
  EXPECT_TRUE(player_->state().queue.empty());
  EXPECT_EQ(effects, std::vector<int>{5});
  ASSERT_EQ(main_.alerts.size(), 1u);
  // Searching backwards from position 0 tests whether the text starts with these words; which
  // resource follows is left open.
  EXPECT_EQ(main_.alerts[0].rfind("you need more ", 0), 0u) << main_.alerts[0];
  EXPECT_TRUE(popTexts(p).empty());
}

TEST_F(UIItemLayerOrders, AKnobOfARowThatCannotPayRefusesTheTouch) {
  UIItemLayer& p = open(items({20}), 2);
  const engine::Vec2 knob = p.getAddBar(0)->knobWorldPosition();
  // Presses the knob and drags it 100 points. The refusal comes at the press, so no knob is held,
  // the drag moves no step and the release orders nothing.
  touch(knob, {knob + engine::Vec2(100, 0)});
  EXPECT_EQ(effects, std::vector<int>{5});
  EXPECT_EQ(p.getDraggedKnob(), UIItemLayer::kNoKnob);
  EXPECT_EQ(p.getAddBar(0)->getStep(), 0);
  EXPECT_TRUE(player_->state().queue.empty());
}

// Dragging only chooses the amount; the order is placed on release. Until then the label is
// enlarged, so the number can be read beside the finger.
TEST_F(UIItemLayerOrders, DraggingTheAddKnobPicksAStepAndReleasingOrders) {
  player_->mutableState().limit[0] = 1000;  // three steps: 1, 10, 100
  setAmount(1, 1000);
  setAmount(3, 1000);
  UIItemLayer& p = open(items({21, 20}), 2);
  StepBar* bar = p.getAddBar(1);
  const engine::Vec2 start = bar->knobWorldPosition();
  press(start + engine::Vec2(10, 0));  // inside the margin around the knob
  EXPECT_EQ(p.getDraggedKnob(), UIItemLayer::kAddKnob);
  EXPECT_EQ(p.getSelected(), 1);
  EXPECT_FLOAT_EQ(bar->getKnobLabel()->getScale(), 1.5f);
  // Three ticks divide the bar into two halves, so half its width leads from step 0 to step 1.
  move(start + engine::Vec2(p.getBarWidth() / 2, 0));  // to the middle tick
  EXPECT_EQ(bar->getStep(), 1);
  move(start + engine::Vec2(p.getBarWidth() * 3, 0));  // past the end
  // The finger is far past the end of the bar, and the step stops at the last one instead of
  // running on.
  EXPECT_EQ(bar->getStep(), 2);
  // Effect 7 sounds once for each change of step, here 0 to 1 and 1 to 2.
  EXPECT_EQ(std::count(effects.begin(), effects.end(), 7), 2);
  release(start + engine::Vec2(p.getBarWidth() * 3, 0));
  EXPECT_FLOAT_EQ(bar->getKnobLabel()->getScale(), 1.0f);
  const simulation::QueueObject* entry = queued(4, 20);
  ASSERT_NE(entry, nullptr);
  EXPECT_DOUBLE_EQ(entry->getCount(), 100);
  EXPECT_EQ(bar->getStep(), 2);  // the knob stays where it was left
  // A hundred huts take 100 × 10 and 100 × 5, so the first resource is used up exactly and 500 of
  // the second remain.
  EXPECT_DOUBLE_EQ(player_->getResource(1), 0);
  EXPECT_DOUBLE_EQ(player_->getResource(3), 500);
}

// Every step is in reach of a tap: a tap on the track moves the knob to the nearest step and
// orders nothing; the next tap on the knob, where the finger already is, orders that step.
TEST_F(UIItemLayerOrders, ATapOnTheTrackPicksThatStepWithoutOrdering) {
  player_->mutableState().limit[0] = 1000;  // three steps: 1, 10, 100
  setAmount(1, 1000);
  setAmount(3, 1000);
  UIItemLayer& p = open(items({21, 20}), 2);
  StepBar* bar = p.getAddBar(1);
  // The bar's origin is its centre, which is where the middle of three ticks lies.
  const engine::Vec2 centre = bar->convertToWorldSpace(engine::Vec2(0, 0));
  touch(centre);  // the middle tick: "+10"
  EXPECT_EQ(bar->getStep(), 1);
  EXPECT_EQ(bar->getKnobLabel()->getString(), "+10");
  EXPECT_EQ(p.getSelected(), 1);
  // Only the step sound: a tap that also placed an order would add another sound to the list.
  EXPECT_EQ(effects, std::vector<int>{7});
  EXPECT_TRUE(player_->state().queue.empty());
  EXPECT_DOUBLE_EQ(player_->getResource(1), 1000);
  touch(bar->convertToWorldSpace(engine::Vec2(bar->getWidth() / 2, 0)));  // the far end: "+100"
  EXPECT_EQ(bar->getStep(), 2);
  EXPECT_TRUE(player_->state().queue.empty());
  // The knob now stands at the far end, so its position has to be asked for again; this tap is a
  // press and release without movement, which orders the step shown.
  touch(bar->knobWorldPosition());
  const simulation::QueueObject* entry = queued(4, 20);
  ASSERT_NE(entry, nullptr);
  EXPECT_DOUBLE_EQ(entry->getCount(), 100);
  // A bar of one step has no track to tap: beside its knob nothing happens.
  player_->mutableState().limit[0] = 200;
  UIItemLayer& one = open(items({21}), 2);
  // At a limit of 200 the bar has one step, so the track refuses even a point at its centre.
  EXPECT_FALSE(one.getAddBar(0)->trackContains(one.getAddBar(0)->convertToWorldSpace(engine::Vec2(0, 0)), 6));
}

// The deduct bar runs the other way: its knob rests at −1 and larger amounts lie to the left. A
// full bar width to the left reaches −10, and the release moves ten workers: 15 − 10 = 5 and 20 +
// 10 = 30.
TEST_F(UIItemLayerOrders, DraggingTheDeductKnobLeftTakesMoreOut) {
  player_->mutableState().limit[0] = 250;  // two steps: 1, 10
  setPeople({15, 0, 0, 0, 0}, 20);
  UIItemLayer& p = open(jobs(3), 1);
  StepBar* bar = p.getDeductBar(0);
  const engine::Vec2 start = bar->knobWorldPosition();
  press(start);
  EXPECT_EQ(p.getDraggedKnob(), UIItemLayer::kDeductKnob);
  move(start + engine::Vec2(20, 0));  // rightwards: stays on −1
  EXPECT_EQ(bar->getStep(), 0);
  move(start - engine::Vec2(p.getBarWidth(), 0));
  EXPECT_EQ(bar->getStep(), 1);
  release(start - engine::Vec2(p.getBarWidth(), 0));
  EXPECT_DOUBLE_EQ(player_->getPPLArrange(0), 5);
  EXPECT_DOUBLE_EQ(player_->getPPLArrange(5), 30);
}

TEST_F(UIItemLayerOrders, ResearchWhileAnotherRunsIsRefusedAndTakesNothing) {
  // Stocks are set high, so that the running research is what stands in the way and not a missing
  // resource.
  for (int r : {1, 2, 3, 7}) setAmount(r, 500);
  player_->mutableState().currentResearch = 3;
  player_->mutableState().researchTimeLeft = 30;
  UIItemLayer& p = open(techs({2}), 6);
  engine::Sprite* button = p.getResearchButton(0);
  ASSERT_NE(button, nullptr);
  // The button stays visible on a dull row, so a tap can still be answered with the reason for the
  // refusal.
  EXPECT_TRUE(button->isVisible());
  EXPECT_TRUE(p.getRow(0)->isDull());
  touch(button->convertToWorldSpace(engine::Vec2(5, 5)));
  EXPECT_EQ(main_.alerts, std::vector<std::string>{"you can only research one\ntechnique at the same time!"});
  EXPECT_EQ(effects, std::vector<int>{5});
  EXPECT_EQ(player_->getCurrentResearch(), 3);
  for (int r : {1, 2, 3, 7}) EXPECT_DOUBLE_EQ(player_->getResource(r), 500) << r;
}

// The message names the resource and the amount in stock, 10, and the check stops before the
// amount needed. Nothing is paid, and a current research of 0 means that none is running.
TEST_F(UIItemLayerOrders, ResearchWithoutTheResourcesIsRefused) {
  setAmount(1, 10);
  UIItemLayer& p = open(techs({1}), 6);
  p.research(0);
  ASSERT_EQ(main_.alerts.size(), 1u);
  EXPECT_EQ(main_.alerts[0].rfind("you need more food (10/", 0), 0u) << main_.alerts[0];  // names what is short
  EXPECT_EQ(player_->getCurrentResearch(), 0);
  EXPECT_DOUBLE_EQ(player_->getResource(1), 10);
}

TEST_F(UIItemLayerOrders, ResearchPaysStartsAndShowsItsClockUntilDone) {
  for (int r : {1, 2, 3, 7}) setAmount(r, 100);
  UIItemLayer& p = open(techs({1, 3}), 6);
  touch(p.getResearchButton(0)->convertToWorldSpace(engine::Vec2(1, 1)));
  EXPECT_EQ(player_->getCurrentResearch(), 1);
  // Technology 1 takes 40 of each of these three, so 100 becomes 60. Payment happens at the start,
  // not when the research is done.
  for (int r : {1, 2, 3}) EXPECT_DOUBLE_EQ(player_->getResource(r), 60) << r;
  EXPECT_TRUE(played(8));
  EXPECT_TRUE(p.getRow(0)->isWaiting());
  EXPECT_DOUBLE_EQ(p.getRow(0)->getTotalWait(), 45);
  EXPECT_FALSE(p.getResearchButton(0)->isVisible());
  EXPECT_TRUE(p.getRow(1)->isDull());  // one research at a time
  EXPECT_TRUE(p.completeResearch());

  // 20 of 45 seconds are done, so the bar shows 20/45 and the clock the remaining 25.
  player_->updateQueueTime(20);
  EXPECT_FLOAT_EQ(p.getRow(0)->getProgressWidth(), p.getRow(0)->getProgressFullWidth() * 20 / 45);
  EXPECT_EQ(p.getRow(0)->getTimeLabel()->getString(), "25s");
  // This makes 50 seconds in all, past the 45 needed. The technology is now known, its button
  // stays hidden, and the other row is no longer held back.
  player_->updateQueueTime(30);
  EXPECT_TRUE(player_->haveTech(1));
  EXPECT_FALSE(p.getRow(0)->isWaiting());
  EXPECT_FALSE(p.getResearchButton(0)->isVisible());
  EXPECT_FALSE(p.getRow(1)->isDull());
}

// completeResearch() reports whether the panel showed the completion. It needs both conditions, a
// visible panel and the research list in it: hiding the panel gives false, and so does a visible
// panel with the items.
TEST_F(UIItemLayerOrders, CompletionIsShownOnlyByTheVisibleResearchList) {
  UIItemLayer& p = open(techs({1}), 6);
  EXPECT_TRUE(p.completeResearch());
  p.setVisible(false);
  EXPECT_FALSE(p.completeResearch());
  p.setVisible(true);
  open(items({20}), 2);
  EXPECT_FALSE(p.completeResearch());
}

}  // namespace

namespace {

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class UIItemLayerWaitingOrders : public screentest::ManagementFixture {};

TEST_F(UIItemLayerWaitingOrders, ARowWithAnOrderInTheQueueTakesNoOther) {
  setAmount(1, 1000);
  setAmount(3, 1000);
  UIItemLayer& p = open(items({20}), 2);
  p.changeCount(10);
  // A copy, not a reference, so that the comparison after the second order is against the earlier
  // state of the queue.
  const auto before = player_->state().queue;
  ASSERT_EQ(before.size(), 1u);
  p.changeCount(5);
  EXPECT_EQ(player_->state().queue, before);  // the first order and its clock stay
  // Only the first ten huts are paid for: 1000 − 100 = 900 and 1000 − 50 = 950. There is stock for
  // five more, so it is the waiting order that blocks the second one.
  EXPECT_DOUBLE_EQ(player_->getResource(1), 900);
  EXPECT_DOUBLE_EQ(player_->getResource(3), 950);
}

}  // namespace
