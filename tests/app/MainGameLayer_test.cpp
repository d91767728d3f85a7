#include "app/MainGameLayer.h"

#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/ManagerLoadSteps.h"
#include "app/support/AppFixture.h"
#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkSubLayer.h"

#include <gtest/gtest.h>

namespace {

// A screen that records whether it is the active one.
class Popup : public zkextension::ZkLayer {
public:
  static engine::RefPtr<Popup> create() { return engine::createWithInit<Popup>(); }
};

// A screen of the stack that knows its parent.
class Cover : public zkextension::ZkLayer, public zkextension::ZkSubLayer {
public:
  static engine::RefPtr<Cover> create() { return engine::createWithInit<Cover>(); }
  void orientationUpdate(int, int, bool) override {}
};

class MainGameLayerTest : public apptest::AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    installHost("test-key");
    app::LogicMgr::sharedMgr()->setLoadSteps(&steps);
    auto& view = engine::Director::getInstance()->getView();
    view.setFrameSize(640, 1136);
    view.setDpi(326);
    app::GameMgr::sharedMgr()->initSetting();
    layer = dynamic_cast<app::MainGameLayer*>(app::LogicMgr::sharedMgr()->getMainGameLayer());
    ASSERT_NE(layer, nullptr);
  }
  void TearDown() override {
    engine::Director::resetInstance();
    simulation::PlayerMgr::purgeMgr();
    simulation::TutorialMgr::purgeMgr();
    catalogue::GameSettingMgr::purgeMgr();
    zkextension::TextMgr::purgeMgr();
    zkextension::UtilMgr::purgeMgr();
    AppFixture::TearDown();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
  }

  app::ManagerLoadSteps steps;
  app::MainGameLayer* layer = nullptr;
};

TEST_F(MainGameLayerTest, EntryRegistersTheLayerAndTheFirstReplyLoadsTheGame) {
  EXPECT_EQ(app::GameMgr::sharedMgr()->getActiveLayer(), layer);
  EXPECT_TRUE(layer->isActive());
  EXPECT_FALSE(layer->isLogoStartShown());
  frames(2);  // the locally answered ticket arrives at the next frame
  EXPECT_TRUE(layer->isLogoStartShown());
  EXPECT_FALSE(app::LogicMgr::sharedMgr()->isLoadPending());
  EXPECT_GT(zkextension::UtilMgr::sharedMgr()->getServerTime(), 0u);
}

TEST_F(MainGameLayerTest, FramesAdvanceTheGameClockAndFeedTicks) {
  frames(2);
  const double before = zkextension::UtilMgr::sharedMgr()->getTimeSinceServerTime();
  frames(30);
  EXPECT_NEAR(zkextension::UtilMgr::sharedMgr()->getTimeSinceServerTime() - before, 0.5, 1e-4);
  EXPECT_LT(layer->tickAccumulator().gathered(), 0.1f);
}

TEST_F(MainGameLayerTest, ErasingTheLowerOfTwoPopupsKeepsTheUpperActive) {
  auto first = Popup::create();
  auto second = Popup::create();
  layer->pushSubLayer(first.get());
  EXPECT_FALSE(layer->isActive());
  layer->pushSubLayer(second.get());
  EXPECT_FALSE(first->isActive());
  layer->eraseSubLayer(first.get());
  EXPECT_EQ(layer->getSubLayerCount(), 1u);
  EXPECT_EQ(layer->getTopSubLayer(), second.get());
  EXPECT_TRUE(second->isActive());
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(layer->popSubLayer(), 0);
  EXPECT_TRUE(layer->isActive());
  EXPECT_EQ(layer->popSubLayer(), 0);  // an empty stack changes nothing
}

TEST_F(MainGameLayerTest, PushingTellsASubLayerItsParentAndRemovingClearsIt) {
  auto cover = Cover::create();
  auto other = Cover::create();
  layer->pushSubLayer(cover.get());
  layer->pushSubLayer(other.get());
  EXPECT_EQ(cover->getParentLayer(), layer);
  layer->eraseSubLayer(cover.get());
  EXPECT_EQ(cover->getParentLayer(), nullptr);
  EXPECT_EQ(other->getParentLayer(), layer);
  layer->popSubLayer();
  EXPECT_EQ(other->getParentLayer(), nullptr);
}

TEST_F(MainGameLayerTest, ErasingALayerNotInTheStackChangesNothing) {
  auto shown = Popup::create();
  auto stranger = Popup::create();
  layer->pushSubLayer(shown.get());
  layer->eraseSubLayer(stranger.get());
  EXPECT_EQ(layer->getSubLayerCount(), 1u);
}

TEST_F(MainGameLayerTest, DelayedPopWaitsItsTime) {
  auto popup = Popup::create();
  layer->pushSubLayer(popup.get());
  layer->popSubLayerWithDelay(0);
  EXPECT_EQ(layer->getSubLayerCount(), 0u);

  layer->pushSubLayer(popup.get());
  layer->popSubLayerWithDelay(0.3f);
  frames(15);  // 0.25 s
  EXPECT_EQ(layer->getSubLayerCount(), 1u);
  frames(4);
  EXPECT_EQ(layer->getSubLayerCount(), 0u);
}

TEST_F(MainGameLayerTest, DelayedPushKeepsTheLayerAliveUntilPushed) {
  {
    auto popup = Popup::create();
    layer->pushSubLayerWithDelay(popup.get(), 0.2f);
  }  // the caller's handle is gone; the pending push holds the layer
  frames(6);
  EXPECT_EQ(layer->getSubLayerCount(), 0u);
  frames(8);
  ASSERT_EQ(layer->getSubLayerCount(), 1u);
  EXPECT_EQ(layer->getTopSubLayer()->getReferenceCount(), 2u);  // the stack and the container
}

TEST_F(MainGameLayerTest, BackgroundSavesAndForegroundLoadsAgain) {
  frames(2);
  app::GameMgr::sharedMgr()->pause();
  EXPECT_TRUE(layer->isResumeCoverShown());
  app::GameMgr::sharedMgr()->resume();
  EXPECT_TRUE(app::LogicMgr::sharedMgr()->isLoadPending());
  frames(2);
  EXPECT_FALSE(app::LogicMgr::sharedMgr()->isLoadPending());
  EXPECT_FALSE(layer->isResumeCoverShown());
}

}  // namespace
