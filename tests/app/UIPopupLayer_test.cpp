/*
 * Checks a popup that shows a picture and a text over a dark veil and closes on a tap, either as
 * plain content or as news of a technology. The fixture builds a small catalogue from JSON and a
 * player with empty services, and lends both to the popup. Tests fill the popup first, then push
 * it on a host layer that keeps a stack, and tap. Only the technology popup makes the player ready
 * for the next milestone when it closes.
 */
#include "app/UIPopupLayer.h"

#include "zkextension/support/StackedMainLayer.h"

#include "app/support/LayerFixture.h"
#include "catalogue/GameSettingMgr.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/ZkMainLayer.h"
#include "zkextension/ZkSubLayerStack.h"

#include <gtest/gtest.h>

namespace {

using app::UIPopupLayer;

using Host = zktest::StackedMainLayer;

// Texts and one technology (id 5, name "t_tech5", picture "ico/tech/tech05.png").
constexpr const char* kCatalogue = R"({"d": [[["t_tech5", "Pottery"], ["t_hello", "Hello"]], [], [], [],
  [[5, "t_tech5", "t_tech5_more", "ico/tech/tech05.png", [], [], 0, 0, 0, 0, 0, 0, 10, 1, 1, 1, 1, 1]]]})";

class UIPopupLayerTest : public apptest::LayerFixture {
protected:
  void SetUp() override {
    LayerFixture::SetUp();
    catalogue = catalogue::GameSettingMgr::createFromJsonText(kCatalogue);
    player = std::make_unique<simulation::PlayerMgr>(simulation::PlayerMgr::Services{});
    host = Host::create();
    scene_->addChild(host);
    popup = UIPopupLayer::create();
    popup->setSources(player.get(), catalogue.get());
  }
  // The popup and its host go before the player and the catalogue, because setSources gave the
  // popup plain pointers to those two.
  void TearDown() override {
    popup.reset();
    host.reset();
    player.reset();
    catalogue.reset();
    LayerFixture::TearDown();
  }

  std::unique_ptr<catalogue::GameSettingMgr> catalogue;
  std::unique_ptr<simulation::PlayerMgr> player;
  engine::RefPtr<Host> host;
  engine::RefPtr<UIPopupLayer> popup;
};

TEST_F(UIPopupLayerTest, ContentIsAPictureAndATextOverADarkVeil) {
  popup->setContent("ico/misc/pic.png", "t_hello");
  EXPECT_EQ(popup->getVeil()->getContentSize(), engine::Size(480, 320));
  EXPECT_EQ(popup->getVeil()->getOpacity(), 200);
  EXPECT_EQ(popup->getVeil()->getColor(), engine::Color3B(0, 0, 0));
  // On the 480 by 320 screen this is the middle across and 70% of the height; the text sits at
  // half the height, below it.
  EXPECT_EQ(popup->getPicture()->getPosition(), engine::Vec2(240, 224));
  EXPECT_FLOAT_EQ(popup->getPicture()->getScale(), 2);
  EXPECT_EQ(popup->getText()->getString(), "Hello");
  EXPECT_EQ(popup->getText()->getPosition(), engine::Vec2(240, 160));
  EXPECT_FALSE(popup->isNewTech());
}

TEST_F(UIPopupLayerTest, ATapClosesANewTechnologyAndReadiesTheNextMilestone) {
  ASSERT_TRUE(popup->setNewTech(5));
  EXPECT_EQ(popup->getText()->getString(), "Pottery");
  host->pushSubLayer(popup.get());
  EXPECT_EQ(popup->getParentLayer(), host.get());
  EXPECT_FALSE(player->isReadyForMilestone());
  // A corner far from the picture and the text, so the popup has to close on a tap outside its
  // content as well.
  tap(10, 300);
  EXPECT_TRUE(player->isReadyForMilestone());
  EXPECT_EQ(host->stack.size(), 0u);
  EXPECT_TRUE(host->isActive());
}

TEST_F(UIPopupLayerTest, APlainPopupClosesWithoutTouchingMilestones) {
  popup->setContent("ico/misc/pic.png", "t_hello");
  host->pushSubLayer(popup.get());
  tap(10, 300);
  EXPECT_FALSE(player->isReadyForMilestone());
  EXPECT_EQ(host->stack.size(), 0u);
}

TEST_F(UIPopupLayerTest, AnUnknownTechnologyShowsNothing) {
  EXPECT_FALSE(popup->setNewTech(99));
  // A failed lookup must leave the popup as it was made: no picture node and no technology mark.
  EXPECT_EQ(popup->getPicture(), nullptr);
  EXPECT_FALSE(popup->isNewTech());
}

}  // namespace
