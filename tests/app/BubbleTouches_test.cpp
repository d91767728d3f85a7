// The talk bubble over a tab's panel: a tap on the bubble puts it away and reaches nothing under
// it; a tap beside it reaches the panel as before. A probe laid over the whole panel (drawn with
// the panel, under the bubble) hears every touch the panel would hear.
#include "app/support/MainSceneFixture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kJobsTab = 1, kVillageTab = 2, kManagementPanel = 0;

class BubbleTouches : public apptest::MainSceneFixture {
protected:
  // A node over the management panel that takes every touch reaching the panel.
  void probePanel() {
    engine::Node* panel = layer->getPanel(kManagementPanel);
    probe_ = engine::Node::create();
    probe_->setContentSize(engine::Director::getInstance()->getWinSize());
    panel->addChild(probe_, 1000);
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
      ++heard_;
      return true;
    };
    probe_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, probe_.get());
  }
  engine::Vec2 world(const engine::Vec2& inLayer) const { return layer->convertToWorldSpace(inLayer); }

  engine::RefPtr<engine::Node> probe_;
  int heard_ = 0;
};

TEST_F(BubbleTouches, ATapOnTheBubbleOverAPanelPutsItAwayAndATapBesideItReachesThePanel) {
  struct Case {
    int tab;
    const char* text;  // about the open tab (no target), or sending the player to another tab
  };
  const Case cases[] = {
      {kJobsTab, "Make some of them farmers."},
      {kJobsTab, "Open the village tab [6] next."},
      {kVillageTab, "Granaries hold more food."},
      {kVillageTab, "Open the research tab [10] and study Worship."},
  };
  startPlaying();
  seconds(1.5f);
  tutorialDone({3, 4, 5, 6, 7, 8, 9, 18, 10});
  layer->clearTutorial(false);
  probePanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    layer->switchToTab(c.tab);
    seconds(1);
    while (layer->getBubble() != nullptr) layer->clearTutorial(false);
    heard_ = 0;

    layer->showMessageNow(c.text);
    ASSERT_NE(layer->getBubble(), nullptr);
    seconds(0.5f);
    const engine::Rect box = layer->getBubble()->getBubbleBox();
    const engine::Rect area = layer->getPanelArea();
    ASSERT_TRUE(area.intersectsRect(box)) << "the case needs a bubble over the panel";

    // Beside the bubble, in the panel: the panel hears it and the bubble stays.
    const float besideY = box.getMinY() - area.getMinY() > area.getMaxY() - box.getMaxY()
                              ? (area.getMinY() + box.getMinY()) / 2
                              : (box.getMaxY() + area.getMaxY()) / 2;
    touch(world(engine::Vec2(box.getMidX(), besideY)));
    EXPECT_EQ(heard_, 1) << "a tap beside the bubble reaches the panel";
    EXPECT_EQ(layer->getBubbleText(), c.text);

    // On the bubble: it goes, and the panel hears nothing.
    touch(world(engine::Vec2(box.getMidX(), box.getMidY())));
    EXPECT_EQ(heard_, 1) << "the tap on the bubble reached the panel under it";
    EXPECT_EQ(layer->getBubble(), nullptr);
    EXPECT_NE(layer->getBubbleText(), c.text);
  }
}

// While the layer answers no touch (a loading cover stands) a tap on the bubble leaves it.
TEST_F(BubbleTouches, TheBubbleStaysWhileTheLayerAnswersNoTouch) {
  startPlaying();
  seconds(1.5f);
  tutorialDone({3, 4, 5, 6, 7});
  layer->clearTutorial(false);
  layer->switchToTab(kJobsTab);
  seconds(1);
  while (layer->getBubble() != nullptr) layer->clearTutorial(false);
  layer->showMessageNow("Make some of them farmers.");
  ASSERT_NE(layer->getBubble(), nullptr);
  layer->deactive();
  const engine::Rect box = layer->getBubble()->getBubbleBox();
  touch(world(engine::Vec2(box.getMidX(), box.getMidY())));
  EXPECT_TRUE(told("Make some of them farmers."));
  layer->active();
  touch(world(engine::Vec2(box.getMidX(), box.getMidY())));
  EXPECT_FALSE(told("Make some of them farmers."));
}

}  // namespace
