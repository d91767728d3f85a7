/*
 * Runs the main scene through its fixture and checks how it starts, keeps its stack of screens,
 * covers itself while loading and goes to the background and back. The scene enters with a loading
 * cover on the stack, so the tests call load() or startPlaying() before they count screens of
 * their own. Waiting is done with frames() and seconds(), which lets a delayed push, pop or
 * deadline be checked shortly before and shortly after it falls due.
 */
#include "app/MainGameLayer.h"

#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/UILoadingLayer.h"
#include "app/support/MainSceneFixture.h"
#include "engine/Director.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkSubLayer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A screen of the stack.
class Popup : public zkextension::ZkLayer {
public:
  static engine::RefPtr<Popup> create() { return engine::createWithInit<Popup>(); }
};

// A screen of the stack that knows its parent.
class Cover : public zkextension::ZkLayer, public zkextension::ZkSubLayer {
public:
  static engine::RefPtr<Cover> create() { return engine::createWithInit<Cover>(); }
  // Nothing here depends on the orientation, so the body stays empty.
  void orientationUpdate(int, int, bool) override {}
};

class MainGameLayerTest : public apptest::MainSceneFixture {};

// Counts the frames drawn.
class CountingRenderer : public engine::Renderer {
public:
  // The count belongs to the test because the renderer itself is handed over to the director; the
  // int must outlive the renderer.
  explicit CountingRenderer(int* frames) : frames_(frames) {}
  void beginFrame(const engine::View&) override {}
  void endFrame() override { ++*frames_; }

private:
  int* frames_;
};

TEST_F(MainGameLayerTest, EntryShowsTheLogoUnderTheLoadingCoverUntilTheFirstReply) {
  EXPECT_EQ(app::GameMgr::sharedMgr()->getActiveLayer(), layer);
  EXPECT_EQ(simulation::PlayerMgr::sharedMgr()->screen().getTab(), 0);  // the simulation reaches the scene
  ASSERT_EQ(layer->getSubLayerCount(), 1u);
  EXPECT_NE(dynamic_cast<app::UILoadingLayer*>(layer->getTopSubLayer()), nullptr);
  EXPECT_FALSE(layer->isActive());
  EXPECT_TRUE(layer->isLogoShowingNow());
  EXPECT_FALSE(layer->isLogoStartShown());
  // Both bars wait away from y 0, the place they slide to once play starts.
  EXPECT_EQ(layer->getTabBar()->getPosition(), engine::Vec2(0, -50));
  EXPECT_EQ(layer->getResourceBar()->getPosition(), engine::Vec2(0, 100));
  EXPECT_TRUE(layer->getVillage()->isFullScreen());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(layer->getPanel(i)->isVisible()) << i;
  for (int i = 0; i < app::MainGameLayer::kTapTargets; ++i) EXPECT_FALSE(layer->getTapTarget(i)->isVisible());
  EXPECT_TRUE(layer->getLogo()->isVisible());
  EXPECT_EQ(layer->getVersionLabel()->getString(), "v1.0.7");

  load();  // the locally answered ticket arrives at the next frame
  EXPECT_TRUE(layer->isLogoStartShown());
  EXPECT_EQ(layer->getSubLayerCount(), 0u);
  EXPECT_TRUE(layer->isActive());
  EXPECT_FALSE(app::LogicMgr::sharedMgr()->isLoadPending());
  EXPECT_GT(zkextension::UtilMgr::sharedMgr()->getServerTime(), 0u);
}

TEST_F(MainGameLayerTest, FramesAdvanceTheGameClockAndFeedTicks) {
  load();
  const double before = zkextension::UtilMgr::sharedMgr()->getTimeSinceServerTime();
  frames(30);
  // Thirty frames at 60 a second make 0.5 s of game time.
  EXPECT_NEAR(zkextension::UtilMgr::sharedMgr()->getTimeSinceServerTime() - before, 0.5, 1e-4);
  // Half a second went in, so a remainder below 0.1 shows that the accumulator passes time on
  // instead of piling it up.
  EXPECT_LT(layer->tickAccumulator().gathered(), 0.1f);
}

TEST_F(MainGameLayerTest, ErasingTheLowerOfTwoPopupsKeepsTheUpperActive) {
  load();
  auto first = Popup::create();
  auto second = Popup::create();
  layer->pushSubLayer(first.get());
  EXPECT_FALSE(layer->isActive());
  // Activated by hand, so that the check after the next push sees a real change from active to
  // inactive.
  first->active();
  layer->pushSubLayer(second.get());
  EXPECT_FALSE(first->isActive());
  // The erased screen lies below the top one, so neither the upper screen nor the main layer may
  // change its active state.
  layer->eraseSubLayer(first.get());
  EXPECT_EQ(layer->getSubLayerCount(), 1u);
  EXPECT_EQ(layer->getTopSubLayer(), second.get());
  EXPECT_TRUE(second->isActive());
  EXPECT_EQ(first->getParent(), nullptr);
  // The result is 0 here and on the empty stack below, so it does not tell whether a screen was
  // removed.
  EXPECT_EQ(layer->popSubLayer(), 0);
  EXPECT_TRUE(layer->isActive());
  EXPECT_EQ(layer->popSubLayer(), 0);  // an empty stack changes nothing
}

TEST_F(MainGameLayerTest, PushingTellsASubLayerItsParentAndRemovingClearsIt) {
  load();
  auto cover = Cover::create();
  auto other = Cover::create();
  layer->pushSubLayer(cover.get());
  layer->pushSubLayer(other.get());
  EXPECT_EQ(cover->getParentLayer(), layer);
  layer->eraseSubLayer(cover.get());
  EXPECT_EQ(cover->getParentLayer(), nullptr);
  // Erasing one screen must leave the parent of the others alone.
  EXPECT_EQ(other->getParentLayer(), layer);
  // Clearing the parent has to work through a pop as well as through an erase.
  layer->popSubLayer();
  EXPECT_EQ(other->getParentLayer(), nullptr);
}

TEST_F(MainGameLayerTest, ErasingALayerNotInTheStackChangesNothing) {
  load();
  auto shown = Popup::create();
  auto stranger = Popup::create();
  layer->pushSubLayer(shown.get());
  layer->eraseSubLayer(stranger.get());
  EXPECT_EQ(layer->getSubLayerCount(), 1u);
}

TEST_F(MainGameLayerTest, DelayedPopWaitsItsTime) {
  load();
  auto popup = Popup::create();
  layer->pushSubLayer(popup.get());
  // With no delay the pop happens inside the call, before another frame runs.
  layer->popSubLayerWithDelay(0);
  EXPECT_EQ(layer->getSubLayerCount(), 0u);

  layer->pushSubLayer(popup.get());
  layer->popSubLayerWithDelay(0.3f);
  frames(15);  // 0.25 s
  EXPECT_EQ(layer->getSubLayerCount(), 1u);
  // 15 + 4 = 19 frames are about 0.317 s, just past the 0.3 s asked for.
  frames(4);
  EXPECT_EQ(layer->getSubLayerCount(), 0u);
}

TEST_F(MainGameLayerTest, DelayedPushKeepsTheLayerAliveUntilPushed) {
  load();
  {
    auto popup = Popup::create();
    layer->pushSubLayerWithDelay(popup.get(), 0.2f);
  }  // the caller's handle is gone; the pending push holds the layer
  // 6 frames are 0.1 s, too early for the 0.2 s delay; the 8 after them bring it to about 0.233 s.
  frames(6);
  EXPECT_EQ(layer->getSubLayerCount(), 0u);
  frames(8);
  ASSERT_EQ(layer->getSubLayerCount(), 1u);
  // Two and not three: the pending push has let go of its own hold.
  EXPECT_EQ(layer->getTopSubLayer()->getReferenceCount(), 2u);  // the stack and the container
}

TEST_F(MainGameLayerTest, HidingTheLoadingCoverLeavesOtherScreensAndCancelsADelayedOne) {
  load();
  auto popup = Popup::create();
  layer->showLoading(0);
  // The popup lies above the cover, so hideLoading must take the cover from beneath it rather than
  // pop the top.
  layer->pushSubLayer(popup.get());
  layer->hideLoading();
  ASSERT_EQ(layer->getSubLayerCount(), 1u);
  EXPECT_EQ(layer->getTopSubLayer(), popup.get());
  layer->popSubLayer();
  layer->showLoading(0.5f);
  seconds(0.2f);
  // Hidden 0.2 s into a 0.5 s delay; by 0.7 s the cover would have appeared had the delayed push
  // survived.
  layer->hideLoading();
  seconds(0.5f);
  EXPECT_EQ(layer->getSubLayerCount(), 0u);
  EXPECT_FALSE(layer->isLoadingShown());
}

// A cover that no answer takes down goes at its deadline and the connection alert runs instead;
// one taken down in time, or replaced by a later one, runs nothing.
TEST_F(MainGameLayerTest, ALoadingCoverWithoutAnAnswerGivesWayToTheConnectionAlertAtItsDeadline) {
  load();
  int alerts = 0;
  // A counter takes the place of the alert, so each case can tell none, one and several apart.
  layer->setLoadingTimeout([&] { ++alerts; });
  const float deadline = app::MainGameLayer::kLoadingDeadline;
  struct Case {
    const char* what;
    float delay;       // of showLoading
    float answeredAt;  // seconds after showing; negative: never
    int alertsAfter;
  };
  const Case cases[] = {
      {"answered in time", 0, deadline - 1, 0},
      {"never answered", 0, -1, 1},
      {"a delayed cover never answered", 0.5f, -1, 1},
      {"a delayed cover answered before it showed", 0.5f, 0.2f, 0},
  };
  for (const Case& c : cases) {
    alerts = 0;
    layer->showLoading(c.delay);
    if (c.answeredAt >= 0) {
      seconds(c.answeredAt);
      // This holds during the delay too: the last case asks at 0.2 s, before its cover is due at
      // 0.5 s.
      EXPECT_TRUE(layer->isLoadingShown()) << c.what;
      layer->hideLoading();
    }
    // Long enough even if the deadline is counted from the delayed cover's appearance, with one
    // second to spare.
    seconds(c.delay + deadline + 1);
    EXPECT_FALSE(layer->isLoadingShown()) << c.what;
    EXPECT_EQ(layer->getSubLayerCount(), 0u) << c.what;
    EXPECT_EQ(alerts, c.alertsAfter) << c.what;
  }
  // A cover shown again after one was taken down counts its own deadline.
  alerts = 0;
  layer->showLoading(0);
  seconds(deadline - 2);
  // Two seconds of the first cover's time are left here, and the next cover must not inherit them.
  layer->hideLoading();
  layer->showLoading(0);
  seconds(deadline - 2);
  EXPECT_TRUE(layer->isLoadingShown());
  EXPECT_EQ(alerts, 0);
  // Brings the second cover to one second past its own deadline.
  seconds(3);
  EXPECT_FALSE(layer->isLoadingShown());
  EXPECT_EQ(alerts, 1);
}

TEST_F(MainGameLayerTest, ACoverPoppedByAnotherScreenCanBeShownAgain) {
  load();
  layer->showLoading(0);
  layer->popSubLayer();  // not through hideLoading
  // The shown state has to follow the stack, or the next showLoading would take the cover for
  // present and add nothing.
  EXPECT_FALSE(layer->isLoadingShown());
  layer->showLoading(0);
  EXPECT_TRUE(layer->isLoadingShown());
  EXPECT_EQ(layer->getSubLayerCount(), 1u);
}

TEST_F(MainGameLayerTest, AScreenAlreadyOnTheStackIsNotPushedTwice) {
  load();
  auto popup = Popup::create();
  layer->pushSubLayer(popup.get());
  layer->pushSubLayer(popup.get());
  EXPECT_EQ(layer->getSubLayerCount(), 1u);
  // A single pop empties the stack and gives the scene back its active state.
  EXPECT_EQ(layer->popSubLayer(), 0);
  EXPECT_TRUE(layer->isActive());
}

TEST_F(MainGameLayerTest, BackgroundCoversTheGameAndForegroundLoadsAgain) {
  startPlaying();
  // Lets the bars slide in and the logo end, so that the logo seen after the pause comes from the
  // pause.
  seconds(1.5f);
  ASSERT_FALSE(layer->isLogoShowingNow());
  // Going to the background stops drawing first; the cover is drawn at once all the same.
  int drawn = 0;
  auto* director = engine::Director::getInstance();
  director->setRenderer(std::make_unique<CountingRenderer>(&drawn));
  director->stopAnimation();
  app::GameMgr::sharedMgr()->pause();
  EXPECT_EQ(drawn, 1);
  // Takes the counting renderer out before the int it points to goes out of scope.
  director->setRenderer(nullptr);
  director->startAnimation();
  EXPECT_TRUE(layer->isResumeCoverShown());
  EXPECT_TRUE(layer->isLogoShowingNow());
  EXPECT_TRUE(layer->isLoadingShown());
  app::GameMgr::sharedMgr()->resume();
  // Coming back starts a new load, and the cover stays until its reply, which the two frames let
  // in.
  EXPECT_TRUE(app::LogicMgr::sharedMgr()->isLoadPending());
  frames(2);
  EXPECT_FALSE(app::LogicMgr::sharedMgr()->isLoadPending());
  EXPECT_FALSE(layer->isResumeCoverShown());
  EXPECT_TRUE(layer->isLogoStartShown());
  EXPECT_FALSE(layer->isLoadingShown());
}

}  // namespace
