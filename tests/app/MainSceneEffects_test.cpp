/*
 * Plays what the main scene lays over the game: level-up and rank gift displays, falling coins,
 * floating values, message bubbles, and the tap targets with the tutorial that unlocks them.
 * Displays share one queue and messages another, so what arrives while something shows has to wait
 * its turn. Most tests use play() to get past the logo, and several then clear the tutorial's
 * bubbles so that their own message comes up first. Sound numbers recorded by the fixture serve as
 * evidence that a touch or a display took effect.
 */
#include "app/MainGameLayer.h"

#include "app/support/MainSceneFixture.h"
#include "clan/GuildMgr.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "host/Host.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

class MainSceneEffects : public apptest::MainSceneFixture {
protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    // A fixed seed makes ZkMath's random draws repeat from run to run; it comes after the
    // fixture's own set-up so that nothing there can use up draws from it.
    zkextension::ZkMath::seed(7);
  }
  void play() {
    startPlaying();
    // The logo still counts as showing 0.75 s after the start and is over by 1.25 s, so 1.5 s
    // leaves the scene ready for touches and displays.
    seconds(1.5f);
  }
  // The labels with this text among the scene's children.
  int labelsWith(const std::string& text) const {
    // A count rather than a yes or no, so a value added twice does not pass for one. Labels deeper
    // in the tree are not looked at.
    int n = 0;
    for (engine::Node* child : layer->getChildren()) {
      if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == text) ++n;
    }
    return n;
  }
};

// Rank gifts of given types, logging when each is used.
class Gifts : public app::RankGiftSource {
public:
  // The log is the test's own and must outlive this source; the types are handed out from front to
  // back.
  Gifts(std::deque<int> types, std::vector<std::string>* log) : types_(std::move(types)), log_(log) {}
  std::optional<int> getRankGift() override {
    // No gift is an ordinary answer, on which the scene ends the display at once.
    if (types_.empty()) return std::nullopt;
    // Looking leaves the gift in place; useRankGift takes it away.
    return types_.front();
  }
  void useRankGift() override {
    // Needs a gift at the front, so it may be called only after getRankGift has returned one. The
    // log entry is written before the pop because it reads the type from the front.
    log_->push_back("gift" + std::to_string(types_.front()));
    types_.pop_front();
  }

private:
  std::deque<int> types_;
  std::vector<std::string>* log_;
};

TEST_F(MainSceneEffects, AGodPowerLevelUpDuringTheLogoWaitsForTheTabBar) {
  load();
  layer->showGodPower();
  // Under the logo the display is queued and not started.
  EXPECT_EQ(layer->getPopupQueue(), std::deque<int>{app::MainGameLayer::kPopupGodPower});
  // With an account the start label leads straight into play instead of opening the account
  // screen.
  simulation::PlayerMgr::sharedMgr()->mutableState().noAccount = false;
  touch(centreOf(layer->getStartLabel()));
  seconds(0.6f);
  EXPECT_FALSE(layer->isPopupShowing());
  EXPECT_FALSE(layer->getGodIcon()->isVisible());
  // 0.6 + 0.15 = 0.75 s after the start; the queued display begins between the two checks.
  seconds(0.15f);  // the tab bar is in
  EXPECT_TRUE(layer->isPopupShowing());
  EXPECT_TRUE(layer->getGodIcon()->isVisible());
  EXPECT_TRUE(layer->getFlash()->isVisible());
  EXPECT_EQ(effects.back(), 6);
  seconds(0.2f);
  EXPECT_NEAR(layer->getGodIcon()->getScale(), 10, 0.3);
  // 153 of 255 is 60 percent, so the flash is part of the way through its fade.
  EXPECT_EQ(layer->getFlash()->getOpacity(), 153);
  // With the 0.2 s above, at least 1.5 s have passed since the display began, enough for it to end
  // and hide its icon and flash.
  seconds(1.3f);
  EXPECT_FALSE(layer->isPopupShowing());
  EXPECT_FALSE(layer->getGodIcon()->isVisible());
  EXPECT_FALSE(layer->getFlash()->isVisible());
  EXPECT_TRUE(layer->getPopupQueue().empty());
}

TEST_F(MainSceneEffects, DisplaysArrivingTogetherPlayInArrivalOrder) {
  play();
  std::vector<std::string> log;
  Gifts gifts({1, 3}, &log);
  layer->setRankGiftSource(&gifts);
  // Level-up sounds go into the same log as the used gifts, so one vector holds the order of both
  // kinds.
  layer->setEffectPlayer([&log](int id) {
    if (id == 6) log.push_back("god");
  });
  layer->showRankGift();
  layer->showGodPower();
  layer->showRankGift();
  // The first rank gift started at once and so is not in the queue; the two requests after it wait
  // in the order they came.
  EXPECT_EQ(layer->getPopupQueue(),
            (std::deque<int>{app::MainGameLayer::kPopupGodPower, app::MainGameLayer::kPopupRankGift}));
  EXPECT_TRUE(layer->getRankGiftLogo()->isVisible());
  // One step for each of the three displays; each ends within its 1.5 s and lets the next begin.
  seconds(1.5f);
  seconds(1.5f);
  seconds(1.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"gift1", "god", "gift3"}));
  EXPECT_FALSE(layer->isPopupShowing());
  layer->showRankGift();  // no gift left: the display ends at once
  EXPECT_FALSE(layer->isPopupShowing());
}

TEST_F(MainSceneEffects, TheClanManagersGiftIsShownThenPaidOut) {
  play();
  while (layer->getBubble()) layer->clearTutorial(true);
  auto* player = simulation::PlayerMgr::sharedMgr();
  // Resource 8 is the gold.
  const double gold = player->getResource(8);
  clan::GuildMgr::sharedMgr()->addRankGift(2, 5, 100);
  layer->showRankGift();
  EXPECT_TRUE(layer->getRankGiftLogo()->isVisible());
  // The gift is paid when its display ends, not when it appears.
  EXPECT_DOUBLE_EQ(player->getResource(8), gold);
  seconds(1.5f);
  EXPECT_FALSE(layer->getRankGiftLogo()->isVisible());
  EXPECT_DOUBLE_EQ(player->getResource(8), gold + 100);
  // A paid gift is gone from the manager, so it cannot be paid again.
  EXPECT_EQ(clan::GuildMgr::sharedMgr()->getRankGiftCount(), 0u);
  ASSERT_NE(layer->getBubble(), nullptr);  // the manager's message about the rank
  EXPECT_NE(layer->getBubble()->getShownText().find("Robber"), std::string::npos);
}

TEST_F(MainSceneEffects, CoinsFallAndTheCollectedOnesCountWhenAllAreResolved) {
  play();
  auto* player = simulation::PlayerMgr::sharedMgr();
  const double gold = player->getResource(8);
  layer->coinEffect(3);
  ASSERT_EQ(layer->getCoins().size(), 3u);
  for (const auto& coin : layer->getCoins()) {
    // Coins start at scale 0 and have grown to full size by the check half a second later.
    EXPECT_FLOAT_EQ(coin->getScale(), 0);
    // On a screen 320 wide and 568 high this puts the coins between x 64 and 256 and between y 393
    // and 398.
    EXPECT_GE(coin->getPositionX(), 0.2f * 320);
    EXPECT_LE(coin->getPositionX(), 0.8f * 320);
    EXPECT_GE(coin->getPositionY(), 568 - 195 + 20);
    EXPECT_LE(coin->getPositionY(), 568 - 195 + 25);
  }
  seconds(0.5f);
  // A plain pointer into the list. The touch below takes this coin out of the list, so the pointer
  // must not be used after it.
  engine::Sprite* first = layer->getCoins().front().get();
  EXPECT_FLOAT_EQ(first->getScale(), 1);
  touch(first->getPosition() + engine::Vec2(4, 0));  // within the 5-point margin
  EXPECT_EQ(layer->getCoins().size(), 2u);
  EXPECT_DOUBLE_EQ(player->getResource(8), gold + 1);
  EXPECT_EQ(effects.back(), 9);
  EXPECT_EQ(labelsWith("+1"), 1);
  // The gold is added at once, but the battle's coin count is written only when no coin is left to
  // collect.
  EXPECT_TRUE(player->state().battleCoins.empty());
  seconds(2.0f);  // the others disappear uncollected
  EXPECT_TRUE(layer->getCoins().empty());
  ASSERT_EQ(player->state().battleCoins.size(), 1u);
  // One of three coins was collected, so the entry holds 1.
  EXPECT_EQ(player->state().battleCoins.begin()->second, 1);
  EXPECT_EQ(labelsWith("+1"), 0);  // the floating value is gone too
}

TEST_F(MainSceneEffects, AFloatingValueJumpsAndGoes) {
  play();
  layer->popValue("+5", engine::Vec2(100, 100));
  EXPECT_EQ(labelsWith("+5"), 1);
  // The value is still there at 0.2 s and gone by 0.35 s.
  seconds(0.2f);
  EXPECT_EQ(labelsWith("+5"), 1);
  seconds(0.15f);
  EXPECT_EQ(labelsWith("+5"), 0);
}

TEST_F(MainSceneEffects, MessagesWaitForTheBubbleBeforeThem) {
  play();
  layer->clearTutorial(true);  // the tutorial's own message
  while (layer->getBubble()) layer->clearTutorial(true);
  layer->showAlertMessage("first");
  layer->showAlertMessage("second");
  ASSERT_NE(layer->getBubble(), nullptr);
  EXPECT_EQ(layer->getBubble()->getShownText(), "first");
  EXPECT_EQ(layer->getBubble()->getPosition(), engine::Vec2(40, 568 - 180));
  EXPECT_EQ(layer->getWaitingMessages(), std::deque<std::string>{"second"});
  // Clearing the first bubble brings up the waiting message within the same touch.
  touch(centreOf(layer->getBubble()->getBubble()));  // a touch on the bubble clears it
  ASSERT_NE(layer->getBubble(), nullptr);
  EXPECT_EQ(layer->getBubble()->getShownText(), "second");
  layer->clearTutorial(true);
  EXPECT_EQ(layer->getBubble(), nullptr);
}

TEST_F(MainSceneEffects, DisabledTapTargetsDoNothingAndFoodTapsLeadTheTutorialOn) {
  play();
  while (layer->getBubble()) layer->clearTutorial(true);
  auto* player = simulation::PlayerMgr::sharedMgr();
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  ASSERT_EQ(tutorial->getCurrentState(), 3);
  // Target and resource numbers differ: target 0 gives food, resource 1, and target 1 gives water,
  // resource 3.
  const double water = player->getResource(3);
  // Emptied so that the sounds counted below come from the taps alone.
  effects.clear();
  touch(layer->getTapTarget(1)->getPosition());  // water, disabled in state 3
  EXPECT_DOUBLE_EQ(player->getResource(3), water);
  EXPECT_TRUE(effects.empty());

  const double food = player->getResource(1);
  touch(layer->getTapTarget(0)->getPosition());
  EXPECT_GT(player->getResource(1), food);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_GE(effects[0], 0);
  EXPECT_LE(effects[0], 3);
  EXPECT_EQ(layer->getVillage()->getLastResource(), 1);

  // The limit of 200 taps lets a tutorial that does not move on fail at the next check instead of
  // looping forever.
  for (int i = 0; i < 200 && tutorial->getCurrentState() == 3; ++i) touch(layer->getTapTarget(0)->getPosition());
  ASSERT_EQ(tutorial->getCurrentState(), 4);
  EXPECT_FALSE(layer->isTapTargetEnabled(0));
  EXPECT_TRUE(layer->isTapTargetEnabled(1));
  ASSERT_NE(layer->getBubble(), nullptr);  // the next state's message
  // The same words, whatever line breaks the bubble's width put in.
  auto flat = [](std::string t) {
    // Turns line breaks into spaces on both sides of the comparison, so only the words have to
    // agree.
    for (char& c : t) c = c == '\n' ? ' ' : c;
    return t;
  };
  EXPECT_EQ(flat(layer->getBubble()->getShownText()),
            flat(app::TutorialMessageNode::cutIconCodes(tutorial->getMsg(), nullptr)));
}

TEST_F(MainSceneEffects, TheTapTutorialEndsByPointingAtTheJobsTab) {
  play();
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  // Tap whichever target the tutorial enables until its tap states are done.
  for (int i = 0; i < 1000 && tutorial->getCurrentState() >= 3 && tutorial->getCurrentState() <= 6; ++i) {
    for (int t = 0; t < app::MainGameLayer::kTapTargets; ++t) {
      if (layer->isTapTargetEnabled(t)) {
        touch(layer->getTapTarget(t)->getPosition());
        // One tap a round: a tap may move the tutorial on, and then another target is the enabled
        // one.
        break;
      }
    }
    // Rounds 49, 99, 149 and so on each let 6 frames, 0.1 s, go by.
    if (i % 50 == 49) frames(6);  // let the village grow between bursts of taps
  }
  ASSERT_EQ(tutorial->getCurrentState(), 7);
  EXPECT_TRUE(layer->getTabBar()->getAttention(1)->isVisible());
  EXPECT_TRUE(layer->getTabBar()->isUnlocked(1));
  // With the tap states over, the limit to one target is lifted.
  for (int t = 0; t < app::MainGameLayer::kTapTargets; ++t) EXPECT_TRUE(layer->isTapTargetEnabled(t)) << t;
  ASSERT_NE(layer->getBubble(), nullptr);
  // Opening the jobs tab completes the state and clears the mark.
  touch(centreOf(layer->getTabBar()->getButton(1)));
  EXPECT_EQ(layer->getCurrentTab(), 1);
  EXPECT_TRUE(tutorial->isCompleteTutorialState(7));
  EXPECT_FALSE(layer->getTabBar()->getAttention(1)->isVisible());
}

class QuitHost : public apptest::KeyedHost {
public:
  using KeyedHost::KeyedHost;
  bool showQuitPopup() override {
    // Counts the requests, so that asking twice for one key stroke would show.
    ++asked;
    return true;
  }
  int asked = 0;
};

TEST_F(MainSceneEffects, TheBackKeyAsksTheHostToConfirmQuitting) {
  QuitHost quit(dir_.string(), "test-key");
  host::install(&quit);
  // A whole stroke, press and release, must ask just once.
  engine::Director::getInstance()->getEventDispatcher()->dispatchKeyEvent(engine::KeyCode::Back, true);
  engine::Director::getInstance()->getEventDispatcher()->dispatchKeyEvent(engine::KeyCode::Back, false);
  EXPECT_EQ(quit.asked, 1);
  // The quitting host is local to this test, so the fixture's host goes back in before it is
  // destroyed.
  host::install(host_.get());
}

}  // namespace

namespace {

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  // The comparisons are strict, so boxes that merely share an edge do not overlap: with x from 0
  // to 10 and from 10 to 20, 10 < 10 fails.
  return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
         b.getMinY() < a.getMaxY();
}

}  // namespace

// The tap screen's buttons hold still under the finger: a bubble that comes up over one (the
// jobs-tab hint above the tab bar, over the lower row) neither takes its taps nor moves it, and
// the bubble points at the tab its text names; a tap beside the buttons still puts it away.
TEST_F(MainSceneEffects, ABubbleOverATapButtonLeavesItsTapsToTheButton) {
  play();
  while (layer->getBubble()) layer->clearTutorial(true);
  auto* player = simulation::PlayerMgr::sharedMgr();
  layer->showAlertMessage("Villagers can work for you.\nOpen the jobs tab [5] and make them work.");
  ASSERT_NE(layer->getBubble(), nullptr);
  const std::optional<engine::Rect> target = layer->getBubbleTarget();
  ASSERT_TRUE(target.has_value());
  EXPECT_TRUE(target->containsPoint(centreOf(layer->getTabBar()->getButton(1))));
  const engine::Rect bubble = layer->getBubble()->getBubbleBox();
  // Stays -1 when no plate lies under the bubble; the assertion stops the test before that is used
  // as an index. With several plates covered, the last one is taken.
  int covered = -1;
  for (int t = 0; t < app::MainGameLayer::kTapTargets; ++t)
    if (overlaps(bubble, layer->getTapPlate(t)->getBoundingBox())) covered = t;
  ASSERT_NE(covered, -1) << "the hint stands over a tap button";
  const engine::Vec2 plateBefore = layer->getTapPlate(covered)->getPosition();
  // A point of the covered button inside the bubble.
  const engine::Rect plate = layer->getTapPlate(covered)->getBoundingBox();
  // The middle of the shared area: with the plate from x 10 to 100 and the bubble from 40 to 200,
  // the larger left edge is 40, the smaller right edge 100, and x becomes 70.
  const engine::Vec2 at(
      (std::max(plate.getMinX(), bubble.getMinX()) + std::min(plate.getMaxX(), bubble.getMaxX())) / 2,
      (std::max(plate.getMinY(), bubble.getMinY()) + std::min(plate.getMaxY(), bubble.getMaxY())) / 2);
  ASSERT_TRUE(bubble.containsPoint(at));
  const double population = player->getResource(0);
  effects.clear();
  touch(at);
  EXPECT_NE(layer->getBubble(), nullptr) << "the bubble stays";
  EXPECT_EQ(layer->getTapPlate(covered)->getPosition(), plateBefore);
  // Which plate is covered depends on the layout, so both an enabled and a disabled button are
  // provided for.
  if (layer->isTapTargetEnabled(covered)) {
    EXPECT_FALSE(effects.empty()) << "the button answered";
  } else {
    EXPECT_TRUE(effects.empty()) << "a disabled button takes the tap and does nothing";
  }
  // The population may grow in the meantime, so the check is that the tap costs no villagers.
  EXPECT_GE(player->getResource(0), population);
  // Beside the buttons the bubble is put away.
  for (float x = bubble.getMinX() + 2; x < bubble.getMaxX() && layer->getBubble(); x += 4) {
    const engine::Vec2 p(x, bubble.getMaxY() - 2);
    bool onButton = false;
    for (int t = 0; t < app::MainGameLayer::kTapTargets; ++t)
      onButton = onButton || layer->getTapPlate(t)->getBoundingBox().containsPoint(p);
    if (!onButton) touch(p);
  }
  EXPECT_EQ(layer->getBubble(), nullptr);
}
