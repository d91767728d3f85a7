// The management panel's list: rows following the build queue, speed-ups, spacing, scrolling,
// remembered steps, which objects each tab lists, and the card variants of ItemComponent.
#include "screens/management/ManagementFixture.h"

#include "screens/management/ItemLists.h"
#include "simulation/QueueObject.h"

#include "engine/support/Touches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using screens::ItemComponent;
using screens::UIItemLayer;

// Puts orders straight into the player's queue, without paying for them or going through the
// panel, so a test can open a list whose rows already wait. The tests then read the rows back
// after taps, drags or simulated time. Queue the entry before open() where the row should wait
// from the start.
class UIItemLayerList : public screentest::ManagementFixture {
protected:
  // The entry is stored under its own key, made from type and id, so a second call for the same
  // object replaces the first order instead of adding another. No resources are taken, which lets
  // a test give total and remaining time freely.
  void queue(int type, int id, double count, float total, float left, bool ad) {
    const simulation::QueueObject entry(type, id, count, total, left, ad);
    player_->mutableState().queue[entry.key()] = entry;
  }
  // A point on a row away from its controls (the left end, over the name).
  static engine::Vec2 onRow(const ItemComponent* row) {
    // Row coordinates have their origin at the centre of the frame, so the left edge lies at minus
    // half the width. The point is 60 points in from that edge and 12 above the middle.
    return row->convertToWorldSpace(engine::Vec2(-row->getFrameSize().width / 2 + 60, 12));
  }
};

// Checks the figures a waiting row derives from its order. With 901 of 1000 seconds left, the
// clock reads 15 × 60 + 1 as "15m1s", and the bar is filled by the 99 seconds done, 0.099 of its
// full width.
TEST_F(UIItemLayerList, AQueuedOrderShowsItsTimeProgressAndPrice) {
  queue(4, 20, 5, 1000, 901, false);
  UIItemLayer& p = open(items({21, 20}), 2);
  // The waiting object is second in the list, so the row must find its order by type and id; row 0
  // checks that the order does not spill over to a neighbour.
  ItemComponent* row = p.getRow(1);
  ASSERT_TRUE(row->isWaiting());
  EXPECT_FALSE(p.getRow(0)->isWaiting());
  EXPECT_FALSE(row->isEnough());
  EXPECT_FALSE(row->isDull());            // a waiting row keeps its frame white...
  EXPECT_TRUE(p.getAddBar(1)->isGrey());  // ...and greys its knob
  EXPECT_EQ(row->getGoldPrice(), 2);
  EXPECT_EQ(row->getGoldLabel()->getString(), "2");
  EXPECT_EQ(row->getTimeLabel()->getString(), "15m1s");
  EXPECT_TRUE(row->getSpeedUpButton()->isVisible());
  EXPECT_FALSE(row->isByVideo());
  EXPECT_NEAR(row->getProgressWidth(), row->getProgressFullWidth() * 0.099f, 1e-3);

  // The time is changed behind the panel's back, so the row learns of it only through the
  // updateWaitingItem() call that follows. With one second left the price drops from 2 to 1, as it
  // is worked out anew from the time remaining.
  player_->mutableState().queue.begin()->second.setTimeLeft(1);
  p.updateWaitingItem();
  EXPECT_EQ(row->getGoldPrice(), 1);
  EXPECT_EQ(row->getTimeLabel()->getString(), "1s");
}

// Runs an order from start to end through the player's own clock. The test calls nothing on the
// panel after ordering, so the row's progress and its return to normal must reach it from
// updateQueueTime() alone.
TEST_F(UIItemLayerList, RowsFollowTheQueueAsTheSimulationRunsIt) {
  setPeople({}, 12);
  UIItemLayer& p = open(jobs(3), 1);
  p.changeCount(10);  // ten villagers: one second of training
  ASSERT_TRUE(p.getRow(0)->isWaiting());
  // Half of the one-second order: the row still waits and its bar stands at one half.
  player_->updateQueueTime(0.5);
  EXPECT_TRUE(p.getRow(0)->isWaiting());
  EXPECT_NEAR(p.getRow(0)->getProgressWidth(), p.getRow(0)->getProgressFullWidth() / 2, 1e-3);
  // The steps add up to 1.1 seconds, past the end of the order. The ten villagers now count in the
  // job, and 12 − 10 = 2 stay unemployed, which is enough to make the row orderable and its knob
  // coloured again.
  player_->updateQueueTime(0.6);
  EXPECT_FALSE(p.getRow(0)->isWaiting());
  EXPECT_FALSE(p.getRow(0)->getSpeedUpButton()->isVisible());
  EXPECT_EQ(p.getRow(0)->getValueLabel()->getString(), "10");
  EXPECT_EQ(p.getUnemployedBar()->getValueLabel()->getString(), "2");
  EXPECT_TRUE(p.getRow(0)->isEnough());
  EXPECT_FALSE(p.getAddBar(0)->isGrey());
}

// Gold is resource 8 here. The order costs 2 with 901 seconds left, so 20 falls to 18, the five
// items arrive in full and the queue entry goes.
TEST_F(UIItemLayerList, SpeedUpForGoldFinishesTheOrderAtOnce) {
  setAmount(8, 20);
  queue(4, 20, 5, 1000, 901, false);
  UIItemLayer& p = open(items({20}), 2);
  // The tap lands over the name, not on the button: a waiting row takes a tap on its body as a
  // speed-up, where a row that is not waiting would be selected.
  touch(onRow(p.getRow(0)));
  // Comparing the whole list also proves that no second sound was played, such as one for
  // selecting the row.
  EXPECT_EQ(effects, std::vector<int>{4});
  EXPECT_DOUBLE_EQ(player_->getResource(8), 18);
  EXPECT_DOUBLE_EQ(player_->getItem(20), 5);
  EXPECT_TRUE(player_->state().queue.empty());
  EXPECT_FALSE(p.getRow(0)->isWaiting());
  EXPECT_EQ(p.getRow(0)->getValueLabel()->getString(), "5");
}

// A tap on the speed-up button itself (over the row's add knob) speeds the order up too.
TEST_F(UIItemLayerList, ATapOnTheSpeedUpButtonItselfSpeedsUp) {
  setAmount(8, 20);
  queue(4, 20, 5, 1000, 901, false);
  UIItemLayer& p = open(items({20}), 2);
  engine::Sprite* button = p.getRow(0)->getSpeedUpButton();
  // An assertion rather than an expectation, since a tap at the place of a hidden button would
  // tell nothing about the button.
  ASSERT_TRUE(button->isVisibleInTree());
  touch(enginetest::centreOf(button));
  EXPECT_EQ(effects, std::vector<int>{4});
  EXPECT_DOUBLE_EQ(player_->getResource(8), 18);
  EXPECT_TRUE(player_->state().queue.empty());
}

// Every point of the speed-up button speeds up, also where the row's greyed add knob (with the
// margin around it that takes a finger) reaches under the button's left end.
TEST_F(UIItemLayerList, EveryPointOfTheSpeedUpButtonSpeedsUp) {
  // The shares run from close to the left end to close to the right end at mid-height. The low
  // ones matter most, because there the add knob's touch margin competes with the button for the
  // same finger.
  for (const float share : {0.05f, 0.25f, 0.5f, 0.75f, 0.95f}) {
    // The player outlives each round, so gold and queue are set back before the next one. Without
    // this, a later round would start with gold already spent, or with an order left by a failed
    // round.
    setAmount(8, 20);
    player_->mutableState().queue.clear();
    queue(4, 20, 5, 1000, 901, false);
    UIItemLayer& p = open(items({20}), 2);
    engine::Sprite* button = p.getRow(0)->getSpeedUpButton();
    ASSERT_TRUE(button->isVisibleInTree());
    const engine::Size size = button->getContentSize();
    // Cleared after the list is opened and just before the tap, so that the comparison below sees
    // the sounds of this tap alone.
    effects.clear();
    // The button's content coordinates start at its lower left corner, unlike those of a row, so a
    // share of the width gives the distance from its left end.
    touch(button->convertToWorldSpace(engine::Vec2(share * size.width, size.height / 2)));
    EXPECT_EQ(effects, std::vector<int>{4}) << "at " << share << " of the button";
    EXPECT_TRUE(player_->state().queue.empty()) << "at " << share << " of the button";
  }
}

// The price is 2 and only 1 gold is there. The refusal must leave both sides untouched: the gold
// is not taken in part and the order keeps running.
TEST_F(UIItemLayerList, SpeedUpWithoutEnoughGoldAsksForMore) {
  setAmount(8, 1);
  queue(4, 20, 5, 1000, 901, false);
  UIItemLayer& p = open(items({20}), 2);
  touch(onRow(p.getRow(0)));
  EXPECT_EQ(effects, std::vector<int>{5});
  EXPECT_EQ(main_.alerts, std::vector<std::string>{"you need more [13]!"});
  EXPECT_DOUBLE_EQ(player_->getResource(8), 1);
  EXPECT_EQ(player_->state().queue.size(), 1u);
  EXPECT_TRUE(p.getRow(0)->isWaiting());
}

// A video speed-up has two stages: the tap uses up one of the allowed videos and starts playing,
// and only the callback at the end finishes the order. The order must survive the time between
// them.
TEST_F(UIItemLayerList, SpeedUpByVideoFinishesWhenTheVideoEnds) {
  player_->mutableState().adLeft = 3;
  queue(3, 1, 40, 4, 3, true);
  // Job 1 starts empty, so the 40 found there at the end can only come from the finished order.
  setPeople({}, 0);
  UIItemLayer& p = open(jobs(3), 1);
  ASSERT_TRUE(p.getRow(1)->isByVideo());
  EXPECT_FALSE(p.getRow(1)->getGoldLabel()->isVisible());
  touch(onRow(p.getRow(1)));
  // The video is counted at the tap, not at its end: 3 becomes 2 while the order is still queued.
  EXPECT_EQ(player_->getAdLeft(), 2);
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(player_->state().queue.size(), 1u);  // not before the video is over
  // The fixture keeps the callback instead of playing anything; calling it stands for the video's
  // end.
  videos[0]();
  EXPECT_TRUE(player_->state().queue.empty());
  EXPECT_DOUBLE_EQ(player_->getPPLArrange(1), 40);
  EXPECT_FALSE(p.getRow(1)->isWaiting());
}

// The selection moves from the first row to the tapped one, and the old row must lose its mark, as
// one row is selected at a time.
TEST_F(UIItemLayerList, ATapSelectsARowThatIsNotWaiting) {
  UIItemLayer& p = open(items({20, 21, 1}), 2);
  touch(onRow(p.getRow(2)));
  EXPECT_EQ(p.getSelected(), 2);
  EXPECT_TRUE(p.getRow(2)->isSelected());
  EXPECT_FALSE(p.getRow(0)->isSelected());
  // Outside the panel nothing is taken.
  touch(engine::Vec2(240, 5));
  // Height 5 lies below the panel, whose lower edge stands at 20, so the selection made before
  // remains.
  EXPECT_EQ(p.getSelected(), 2);
}

TEST_F(UIItemLayerList, FewRowsShareTheSpareHeightAsGaps) {
  const struct {
    int mode;
    UIItemLayer::Objects (*objects)();
    // Five rows with six gaps of a sixth fill six pitches, and so do three rows with four gaps of
    // three quarters. The jobs differ: with the unemployed bar they take six places, and their gap
    // is an eighth of a pitch.
    float gap;  // in pitches
  } cases[] = {
      {2,
       [] {
         return items({20, 21, 1, 4, 16});
       },
       1.0f / 6},
      {1, [] { return jobs(5); }, 1.0f / 8},
      {3,
       [] {
         return items({4, 16, 20});
       },
       3.0f / 4},
  };
  // A panel tall enough for the gaps to be given in full.
  panel = UIItemLayer::create(engine::Rect(0, 0, 480, 330), services());
  scene_->addChild(panel);
  for (const auto& c : cases) {
    // The same panel takes the three lists in turn, so pitch, gap and row positions must be worked
    // out again for each and not carried over from the list before.
    panel->setItemList(c.objects(), nullptr, c.mode);
    const float pitch = panel->getPitch();
    EXPECT_FLOAT_EQ(panel->getGap(), pitch * c.gap) << c.mode;
    const int first = c.mode == 1 ? 1 : 0;  // the unemployed bar takes the top place
    // Rows are placed by their centres, counted down from the top at 330. In mode 2 row 0 lies one
    // gap and half a pitch down, 1/6 + 1/2 = 2/3 of a pitch; in mode 1 it lies two gaps and one
    // and a half pitches down, 1.75 pitches.
    EXPECT_FLOAT_EQ(panel->getRow(0)->getPositionY(), 330 - (first + 1) * pitch * c.gap - pitch * (first + 0.5f))
        << c.mode;
    // Neighbouring centres are one pitch and one gap apart, so the gap applies between rows too
    // and not just at the top.
    EXPECT_FLOAT_EQ(panel->getRow(0)->getPositionY() - panel->getRow(1)->getPositionY(), pitch * (1 + c.gap)) << c.mode;
  }
}

TEST_F(UIItemLayerList, GapsNeverPushTheListPastThePanel) {
  // Six places of 45 in 280 points leave 10 points for seven gaps.
  UIItemLayer& p = open(jobs(5), 1);
  // The usual gap for jobs, an eighth of 45, is about 5.6, and seven of them would need 39 points.
  // With 10 to spare the gap shrinks to about 1.4.
  EXPECT_FLOAT_EQ(p.getGap(), 10.0f / 7);
  const ItemComponent* last = p.getRow(4);
  // Positions are relative to the panel, whose lower edge is at 0, so the last row's bottom edge
  // must not fall below that.
  EXPECT_GE(last->getPositionY() - last->getFrameSize().height / 2, 0);
}

// The list follows the finger point for point (the row under it stays under it) and keeps the
// selection in view.
TEST_F(UIItemLayerList, ScrollingFollowsTheFingerAndKeepsTheSelectionInView) {
  UIItemLayer& p = open(items({20, 21, 1, 4, 16, 20, 21, 1}), 2);
  EXPECT_FALSE(p.getUpArrow()->isVisible());
  EXPECT_TRUE(p.getDownArrow()->isVisible());
  // The window starts at row 0 and the list is too long for it, so rows far below are hidden
  // rather than drawn outside the panel.
  EXPECT_FALSE(p.getRow(6)->isVisible());
  const engine::Vec2 start = onRow(p.getRow(1));
  const float pitch = p.getPitch();
  // Taken before the press, so the drag can be checked against where the row stood when the finger
  // came down.
  const float rowY = p.getRow(1)->convertToWorldSpace(engine::Vec2()).y;
  press(start);
  // Less than half a pitch: the list already moves by that part, though the first visible row is
  // still row 0.
  move(start + engine::Vec2(0, pitch * 0.4f));
  EXPECT_EQ(p.getFirstVisible(), 0);
  EXPECT_FLOAT_EQ(p.getRow(1)->convertToWorldSpace(engine::Vec2()).y, rowY + pitch * 0.4f) << "under the finger";
  move(start + engine::Vec2(0, pitch));
  EXPECT_EQ(p.getFirstVisible(), 1);
  move(start + engine::Vec2(0, 2 * pitch));
  EXPECT_EQ(p.getFirstVisible(), 2);
  // Effect 7 marks a change of the first visible row. It changed from 0 to 1 and from 1 to 2; the
  // move of 0.4 pitches changed nothing and so made no sound.
  EXPECT_EQ(std::count(effects.begin(), effects.end(), 7), 2);
  // The selection was on row 0 and is carried along to the first row still in view, so knobs and
  // orders do not act on a hidden row.
  EXPECT_EQ(p.getSelected(), 2);  // row 0 left the window
  EXPECT_FALSE(p.getRow(1)->isVisible());
  EXPECT_TRUE(p.getRow(7)->isVisible());
  EXPECT_TRUE(p.getUpArrow()->isVisible());
  // With row 7, the last one, in view there is nothing further down to point at.
  EXPECT_FALSE(p.getDownArrow()->isVisible());
  // Let go a fifth of a pitch past a row boundary, so the release has something to settle.
  move(start + engine::Vec2(0, pitch * 2.2f));
  release(start + engine::Vec2(0, pitch * 2.2f));
  // Settled with the first visible row where the first row was; a drag is no tap.
  EXPECT_FLOAT_EQ(p.getGap(), 0);
  // The panel's lower edge is at 20 and its height is 280, so row 2 ends half a pitch below the
  // top edge: the extra fifth of a pitch is taken back. A list that overflows has no gaps to add.
  EXPECT_FLOAT_EQ(p.getRow(2)->convertToWorldSpace(engine::Vec2()).y, 20 + 280 - pitch / 2);
  EXPECT_EQ(p.getSelected(), 2);
  EXPECT_TRUE(player_->state().queue.empty());
}

// Pulling down at the top leaves the list at row 0. A pull of 5000 points upwards, far more than
// the list is long, stops at row 2, since 7 − 5 = 2.
TEST_F(UIItemLayerList, ScrollingStopsAtTheEnds) {
  UIItemLayer& p = open(items({20, 21, 1, 4, 16, 20, 21}), 2);
  const engine::Vec2 start = onRow(p.getRow(2));
  touch(start, {start + engine::Vec2(0, -200)});
  EXPECT_EQ(p.getFirstVisible(), 0);
  touch(start, {start + engine::Vec2(0, 5000)});
  EXPECT_EQ(p.getFirstVisible(), 2);  // n − 5
}

// Follows remembered steps from the bars into the store, into a new panel and through a smaller
// limit. Steps are kept by object id, not by row, so they hold when the same object appears in
// another place or list.
TEST_F(UIItemLayerList, StepsAreRememberedPerItemAndJobInTheStore) {
  player_->mutableState().limit[0] = 1000;  // three steps
  UIItemLayer& p = open(items({20, 21}), 2);
  p.setSelect(1);
  p.setAddValue(2);
  p.updateAddDeductIndex();
  // The default of −1 tells a key that was not written from one that holds step 0, so the next
  // check shows that the untouched item was stored as well.
  EXPECT_EQ(store_->getIntegerForKey("itemadd_21", -1), 2);
  EXPECT_EQ(store_->getIntegerForKey("itemadd_20", -1), 0);
  open(jobs(3), 1);
  p.setSelect(2);
  p.setAddValue(1);
  p.setDeductValue(2);
  p.updateAddDeductIndex();
  EXPECT_EQ(store_->getIntegerForKey("ppladd_2", -1), 1);
  EXPECT_EQ(store_->getIntegerForKey("ppldeduct_2", -1), 2);
  EXPECT_EQ(store_->getIntegerForKey("itemadd_21", -1), 2);  // all keys are written together

  // A panel made later reads them back when it enters the scene.
  panel->removeFromParent();
  // The fixture lets go of the panel too, so the next open() has to make a new one whose steps can
  // come only from the store. The reference p is of no use from here on.
  panel.reset();
  UIItemLayer& again = open(items({21}), 2);
  // Item 21 was row 1 before and is row 0 now, yet keeps its step.
  EXPECT_EQ(again.getAddBar(0)->getStep(), 2);
  open(jobs(3), 1);
  EXPECT_EQ(again.getAddBar(2)->getStep(), 1);
  EXPECT_EQ(again.getDeductBar(2)->getStep(), 2);
  // Fewer steps clamp the remembered ones.
  player_->mutableState().limit[0] = 300;
  open(items({21}), 2);
  // A limit of 300 gives two steps, numbered 0 and 1, so the remembered 2 is brought down to 1.
  EXPECT_EQ(again.getAddBar(0)->getStep(), 1);
}

// Seven steps are numbered 0 to 6, so a stored 99 reads as 6 and a stored −4 as 0. The remembered
// value itself is already limited, not just the bar that shows it.
TEST_F(UIItemLayerList, StoredStepsOutOfRangeReadAsTheNearestStep) {
  player_->mutableState().limit[0] = 1e9;  // seven steps
  store_->setIntegerForKey("itemadd_20", 99);
  store_->setIntegerForKey("itemadd_21", -4);
  UIItemLayer& p = open(items({20, 21}), 2);
  EXPECT_EQ(p.rememberedItemAdd(20), 6);
  EXPECT_EQ(p.getAddBar(0)->getStep(), 6);
  EXPECT_EQ(p.getAddBar(1)->getStep(), 0);
}

TEST_F(UIItemLayerList, EachTabListsItsObjects) {
  using screens::item_lists::Gates;
  using screens::item_lists::objectsForMode;
  auto ids = [](const screens::item_lists::Objects& objects) {
    std::vector<int> out;
    // Type and id are packed into one number to compare lists at a glance: 420 is type 4 with id
    // 20, and 201 is type 2 with id 1. Order is compared too.
    for (const auto& o : objects) out.push_back(o->getType() * 100 + o->getId());
    return out;
  };
  EXPECT_EQ(ids(objectsForMode(1, *player_, *catalogue_, Gates{})), (std::vector<int>{300, 301, 302}));
  // The first gate adds job 3 and the second adds job 4; the next case, with the second gate
  // alone, shows that they work independently.
  EXPECT_EQ(ids(objectsForMode(1, *player_, *catalogue_, Gates{true, true, false})),
            (std::vector<int>{300, 301, 302, 303, 304}));
  EXPECT_EQ(ids(objectsForMode(1, *player_, *catalogue_, Gates{false, true, false})),
            (std::vector<int>{300, 301, 302, 304}));
  EXPECT_EQ(ids(objectsForMode(2, *player_, *catalogue_, Gates{})), (std::vector<int>{420, 421}));
  // The third gate adds item 1, which goes to the end of the list although its id is lower than
  // the others.
  EXPECT_EQ(ids(objectsForMode(2, *player_, *catalogue_, Gates{false, false, true})),
            (std::vector<int>{420, 421, 401}));
  // Troops and structures once a technology has made them available.
  EXPECT_TRUE(objectsForMode(3, *player_, *catalogue_, Gates{}).empty());
  EXPECT_EQ(ids(objectsForMode(6, *player_, *catalogue_, Gates{})), (std::vector<int>{201}));
  player_->setTech(1, true);
  player_->setTech(2, true);
  EXPECT_EQ(ids(objectsForMode(3, *player_, *catalogue_, Gates{})), (std::vector<int>{404, 416}));
  // Technology 3 has joined the list and stands ahead of the two that are already known.
  EXPECT_EQ(ids(objectsForMode(6, *player_, *catalogue_, Gates{})), (std::vector<int>{203, 201, 202}));
  // These modes have no list of objects and must give an empty one instead of failing.
  for (int mode : {0, 4, 5, 7}) EXPECT_TRUE(objectsForMode(mode, *player_, *catalogue_, Gates{}).empty()) << mode;
}

TEST_F(UIItemLayerList, RowsUseTheFramesOfTheirObjects) {
  UIItemLayer& p = open(items({20, 4, 16}), 3);
  EXPECT_EQ(p.getRow(0)->getNameLabel()->getString(), "Hut");
  EXPECT_EQ(p.getRow(1)->getNameLabel()->getString(), "Club");
  // Costs of the club: 3 food and 1 population, food first.
  ASSERT_NE(p.getRow(1)->getExtra(), nullptr);
  EXPECT_EQ(p.getRow(1)->getExtra()->getChildrenCount(), 4u);
  // Set before the list opens, so row 1 shows a known technology beside the unknown one in row 0:
  // no research time, no costs and no button. The 1m30s of row 0 is a time of 90 seconds.
  player_->setTech(1, true);
  UIItemLayer& research = open(techs({2, 1}), 6);
  EXPECT_EQ(research.getRow(0)->getValueLabel()->getString(), "1m30s");  // research time
  EXPECT_EQ(research.getRow(1)->getValueLabel()->getString(), "");       // researched
  EXPECT_NE(research.getRow(0)->getLowerExtra(), nullptr);
  EXPECT_EQ(research.getRow(1)->getLowerExtra(), nullptr);
  EXPECT_FALSE(research.getResearchButton(1)->isVisible());
  EXPECT_DOUBLE_EQ(research.getCanCount(3, 1), 0);
}

TEST(ItemComponentCards, WarTargetShowsTheClanOnlyWithAFlag) {
  auto withClan = ItemComponent::createWarTarget("Ann", 1234, 3, "ABC", 1);
  ASSERT_TRUE(withClan);
  EXPECT_EQ(withClan->getKind(), catalogue::ObjectType::kWarTarget);
  EXPECT_EQ(withClan->getValueLabel()->getString(), "1.23K");
  ASSERT_NE(withClan->getFlagIcon(), nullptr);
  EXPECT_EQ(withClan->getClanLabel()->getString(), "ABC");
  // The clan name is given here as well, so it is the flag of 0 that leaves the flag icon out.
  auto alone = ItemComponent::createWarTarget("Bob", 12, 0, "ABC", 1);
  EXPECT_EQ(alone->getFlagIcon(), nullptr);
  alone->updateWithWarTarget("Cy", 5678);
  EXPECT_EQ(alone->getNameLabel()->getString(), "Cy");
  // Large counts are shortened with rounding, not cut off: 5678 gives 5.68K, where cutting would
  // give 5.67K.
  EXPECT_EQ(alone->getValueLabel()->getString(), "5.68K");
}

// The card's picture has a dark square at its left (to 36 points) and a rule along its foot (6
// points up): the name, even a long one, stands right of the square and inside the card, the
// army and the clan above the rule, the soldier icon in the square.
TEST(ItemComponentCards, AWarTargetsTextsKeepOffThePicturesSquareAndRule) {
  // Run at two scales, since the distances of the picture grow with the card while the texts have
  // to be fitted anew.
  for (const float s : {1.0f, 2.0f}) {
    for (const char* name : {"Practice Camp", "Training Grounds", "A very long village name indeed"}) {
      auto card = ItemComponent::createWarTarget(name, 1234567, 3, "ABC", s);
      const float w = card->getFrameSize().width, h = card->getFrameSize().height;
      const engine::Rect title = card->getNameLabel()->getBoundingBox();
      // Boxes are in the card's own coordinates with the origin at its centre. At scale 1 the card
      // is 150 wide, so the square ends at −75 + 36 = −39, and the name must begin there or
      // further right.
      EXPECT_GE(title.getMinX(), -w / 2 + 36 * s) << name;
      EXPECT_LE(title.getMaxX(), w / 2) << name;
      for (const engine::Node* lower : std::vector<const engine::Node*>{card->getValueLabel(), card->getClanLabel()}) {
        // At scale 1 the foot is at −20 and the rule at −14; half a point of overlap is allowed
        // for the box of the text.
        EXPECT_GE(lower->getBoundingBox().getMinY(), -h / 2 + 6 * s - 0.5f) << name;
        EXPECT_GE(lower->getBoundingBox().getMinX(), -w / 2 + 36 * s) << name;
      }
      EXPECT_LE(std::abs(card->getSoldierIcon()->getPositionX() - (-w / 2 + 20 * s)), 1e-3f);
    }
  }
}

// With its centre at (200, 100) the card covers 125 to 275 across and 80 to 120 upwards. So 140 is
// in the left half (1) and 260 in the right (2), while 280 and the height 125 miss it and give 0.
TEST(ItemComponentCards, ClickItemTellsTheHalves) {
  auto card = ItemComponent::createWarTarget("Ann", 1, 0, "", 1);
  card->setPosition(200, 100);  // 150 × 40 around it
  EXPECT_EQ(card->clickItem(engine::Vec2(140, 100)), 1);
  EXPECT_EQ(card->clickItem(engine::Vec2(260, 110)), 2);
  EXPECT_EQ(card->clickItem(engine::Vec2(280, 100)), 0);
  EXPECT_EQ(card->clickItem(engine::Vec2(200, 125)), 0);
  card->setVisible(false);
  // The same point gave 1 above, so only being hidden can turn it into 0.
  EXPECT_EQ(card->clickItem(engine::Vec2(140, 100)), 0);
}

TEST(ItemComponentCards, WaitingDisplayStartsAndEnds) {
  auto card = ItemComponent::createWarTarget("Ann", 1, 0, "", 1);
  card->showWaitingTime(1, 1800, 1000, false);
  EXPECT_TRUE(card->isWaiting());
  // The call passes 1 as the price and the card shows 2, so the value passed in does not decide
  // what is shown.
  EXPECT_EQ(card->getGoldPrice(), 2);  // recomputed from the time left
  EXPECT_EQ(card->getTimeLabel()->getString(), "16m40s");
  EXPECT_NEAR(card->getProgressWidth(), card->getProgressFullWidth() * 800 / 1800, 1e-3);
  // The bar shows the time done, total minus left. Here that is 1800 − 2000 = −200, which has to
  // stop at 0.
  card->updateTimeLeft(2000);  // more than the total: the bar is empty, never negative
  EXPECT_FLOAT_EQ(card->getProgressWidth(), 0);
  card->finishWaitingTime();
  EXPECT_FALSE(card->isWaiting());
  EXPECT_FALSE(card->getTimeLabel()->isVisible());
  EXPECT_FALSE(card->getProgressBar()->isVisible());
}

}  // namespace

namespace {

using screens::ItemComponent;
using screens::UIItemLayer;

class ItemComponentCopy : public screentest::ManagementFixture {
protected:
  // Holds the order so the test can use its key; the player's queue gets a copy of its own.
  simulation::QueueObject queue_;
};

// The copy is made from the hut's row and then switched to the waiting well, so it must both take
// on what the new row has and drop what the old one showed.
TEST_F(ItemComponentCopy, TheEnlargedCopyShowsWhatTheRowShows) {
  setAmount(1, 100);
  queue_ = simulation::QueueObject(4, 21, 2, 20, 15, false);
  player_->mutableState().queue[queue_.key()] = queue_;
  UIItemLayer& p = open(items({20, 21}), 2);
  auto copy = ItemComponent::createItemComponent(*p.getRow(0));
  ASSERT_TRUE(copy);
  EXPECT_FLOAT_EQ(copy->getScale(), ItemComponent::kLargeScale);
  EXPECT_EQ(copy->getNameLabel()->getString(), "Hut");
  EXPECT_EQ(copy->getValueLabel()->getString(), "0");
  ASSERT_NE(copy->getExtra(), nullptr);
  EXPECT_EQ(copy->getExtra()->getChildrenCount(), p.getRow(0)->getExtra()->getChildrenCount());
  EXPECT_FALSE(copy->isWaiting());

  // The waiting well: its clock and price come along; the hut's costs go.
  copy->updateWithItemComponent(*p.getRow(1));
  EXPECT_EQ(copy->getId(), 21);
  EXPECT_EQ(copy->getNameLabel()->getString(), "Well");
  EXPECT_TRUE(copy->isWaiting());
  EXPECT_EQ(copy->getTimeLabel()->getString(), "15s");
  // 15 of 20 seconds are left, so 5 are done: a quarter of the bar.
  EXPECT_FLOAT_EQ(copy->getProgressWidth(), copy->getProgressFullWidth() / 4);
  // The costs of the first row are hidden, not removed, so getExtra() still returns a node here.
  EXPECT_FALSE(copy->getExtra()->isVisible());

  // A war-target card is no list row.
  EXPECT_FALSE(ItemComponent::createItemComponent(*ItemComponent::createWarTarget("Ann", 1, 0, "", 1)));
}

}  // namespace

namespace {

// A row made on its own, without a panel, has its change label from the start and only shows or
// hides it.
TEST(ItemComponentCards, ChangeValueShowsInItsColourUntilHidden) {
  auto row = screens::ItemComponent::create("Hut", "dlg_tools.png", "building/bld_house.png", 4, 20, 1, 1);
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->getChangeLabel()->isVisible());
  row->updateChangeValue("+3", engine::Color3B(0, 255, 0));
  EXPECT_TRUE(row->getChangeLabel()->isVisible());
  EXPECT_EQ(row->getChangeLabel()->getString(), "+3");
  EXPECT_EQ(row->getChangeLabel()->getColor(), engine::Color3B(0, 255, 0));
  row->hiddenChangeValue();
  EXPECT_FALSE(row->getChangeLabel()->isVisible());
}

TEST(ItemComponentCards, ACardCanBeGivenTheObjectItStandsFor) {
  auto card = screens::ItemComponent::createWarTarget("Loading...", 0, 0, "", 1);
  EXPECT_EQ(card->getId(), 0);
  // The card begins as a placeholder with id 0 and gets its real id later, without being built
  // again.
  card->setObject(catalogue::ObjectType::kWarTarget, 4711);
  EXPECT_EQ(card->getKind(), catalogue::ObjectType::kWarTarget);
  EXPECT_EQ(card->getId(), 4711);
}

}  // namespace
