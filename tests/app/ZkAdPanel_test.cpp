// The cross-promotion panel as the game shows it: a full-screen advert request answered by the
// panel (share 100) pushes ZkAdLayer on the main scene with the shipped pictures; its picture,
// frame and close button, the elastic scale in and out over 0.8 s, the link of picture k + 1,
// the close button's margin and the back key.
#include "app/MainGameLayer.h"

#include "app/support/MainSceneFixture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "services/AdMgr.h"
#include "services/ZkAdLayer.h"
#include "services/ZkAdRules.h"
#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using services::AdMgr;
using services::ZkAdLayer;

class ZkAdPanel : public apptest::MainSceneFixture {
protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    startPlaying();
    seconds(1.5f);
    ads = AdMgr::sharedMgr();
    ads->setCrossPromotionShare(100);
    ads->setLinkOpener([this](const std::string& link) {
      opened.push_back(link);
      return true;
    });
  }
  void TearDown() override {
    ads->setCrossPromotionShare(0);
    ads->setLinkOpener(nullptr);
    MainSceneFixture::TearDown();
  }
  // Requests a full-screen advert; the panel answers it.
  ZkAdLayer* request(long seed) {
    zkextension::ZkMath::seed(seed);
    ads->showFullScreenAdv([this] { ++clicked; }, [this] { ++closed; });
    return panel();
  }
  ZkAdLayer* panel() const { return dynamic_cast<ZkAdLayer*>(layer->getTopSubLayer()); }
  // A world point at an offset from a node's centre.
  static engine::Vec2 nearCentre(const engine::Node* node, float dx, float dy) {
    const engine::Vec2 c = centreOf(node);
    return engine::Vec2(c.x + dx, c.y + dy);
  }

  AdMgr* ads = nullptr;
  std::vector<std::string> opened;
  int clicked = 0;
  int closed = 0;
};

TEST_F(ZkAdPanel, ShowsPictureKInItsFrameAndGrowsInElasticallyOverEightTenthsOfASecond) {
  for (long seed : {1L, 2L, 3L, 4L, 5L}) {
    SCOPED_TRACE(seed);
    ZkAdLayer* p = request(seed);
    ASSERT_NE(p, nullptr);
    const int k = p->getPictureIndex();
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 7);
    zkextension::ZkMath::seed(seed);
    zkextension::ZkMath::random(100);              // the advert manager's draw for the share
    EXPECT_EQ(k, zkextension::ZkMath::random(7));  // random mod 7
    EXPECT_EQ(p->getLink(), ads->getCrossPromotionContent().linkForPicture(k));
    EXPECT_NE(p->getLink().find("/ad/0" + std::to_string(k + 1)), std::string::npos);
    const engine::Size picture = p->getPicture()->getContentSize();
    ASSERT_GT(picture.width, 0) << "the shipped picture ad/0" << k + 1 << ".jpg";
    EXPECT_EQ(p->getFrame()->getContentSize(), services::zkad::frameSize(picture, 1));
    EXPECT_EQ(p->getCloseButton()->getPosition(), engine::Vec2(picture.width / 2, picture.height / 2));
    EXPECT_EQ(p->getBackdrop()->getOpacity(), 200);
    EXPECT_EQ(p->getPanel()->getScale(), 0.0f);
    EXPECT_FALSE(p->isActive());
    seconds(0.4f);
    EXPECT_FALSE(p->isActive());
    touch(centreOf(p->getCloseButton()));  // not yet: still growing
    EXPECT_EQ(panel(), p);
    seconds(0.45f);
    EXPECT_TRUE(p->isActive());
    EXPECT_FLOAT_EQ(p->getPanel()->getScale(), 1.0f);
    p->close();
  }
}

TEST_F(ZkAdPanel, TheCloseButtonWithinItsMarginShrinksThePanelAwayAndReportsTheClose) {
  ZkAdLayer* p = request(3);
  seconds(0.9f);
  const float half = p->getCloseButton()->getContentSize().width / 2;
  touch(nearCentre(p->getCloseButton(), half + 9, 0));  // 9 points outside the button: in the margin
  EXPECT_TRUE(p->isClosing());
  EXPECT_EQ(panel(), p);
  seconds(0.4f);
  EXPECT_NE(p->getPanel()->getScale(), 1.0f);  // under way (an elastic ease-in winds up first)
  EXPECT_EQ(closed, 0);
  seconds(0.45f);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(clicked, 0);
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(ads->isPending());
}

TEST_F(ZkAdPanel, ATouchBeyondTheMarginOnTheBackdropDoesNothing) {
  ZkAdLayer* p = request(3);
  seconds(0.9f);
  const float half = p->getCloseButton()->getContentSize().width / 2;
  touch(nearCentre(p->getCloseButton(), half + 11, 0));
  EXPECT_FALSE(p->isClosing());
  touch(engine::Vec2(2, 2));
  EXPECT_FALSE(p->isClosing());
  EXPECT_EQ(panel(), p);
  p->close();
}

TEST_F(ZkAdPanel, ThePictureReportsTheClickOpensLinkKPlusOneAndCloses) {
  ZkAdLayer* p = request(5);
  seconds(0.9f);
  const std::string link = p->getLink();
  touch(nearCentre(p->getPicture(), -10, -10));
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(opened, std::vector<std::string>{link});
  seconds(0.85f);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(closed, 0);  // the request was answered by the click
}

TEST_F(ZkAdPanel, TheBackKeyClosesItAtOnce) {
  ZkAdLayer* p = request(2);
  seconds(0.2f);
  ASSERT_EQ(panel(), p);
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  dispatcher->dispatchKeyEvent(engine::KeyCode::Back, true);
  dispatcher->dispatchKeyEvent(engine::KeyCode::Back, false);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(closed, 1);
}

}  // namespace
