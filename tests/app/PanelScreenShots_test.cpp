// The village-name screen and the brush screen drawn for real with the built art in an offscreen
// GL window on a phone: the pictures are written to <build>/screenshots/ (phone_account.png,
// phone_account_typing.png, phone_brush.png, phone_brush_painted.png, phone_brush_message.png) for people to look at,
// and checked: each part looked at draws where it stands and nowhere else. Skipped where no GL context can be made or
// the art is not built.
#include "app/AccountPanel.h"
#include "app/AccountPanelEntry.h"
#include "app/BrushPanel.h"
#include "app/BrushPanelEntry.h"
#include "app/support/ScenePictureFixture.h"
#include "engine/Director.h"
#include "engine/support/PictureChecks.h"
#include "engine/text/IMEDispatcher.h"
#include "hair/PixmanMgr.h"
#include "simulation/PlayerMgr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PanelScreenShots : public apptest::ScenePictureFixture {
protected:
  void SetUp() override {
    ScenePictureFixture::SetUp();
    app::installAccountPanel(app::ScenePanelFactory::shared());
    app::installBrushPanel(app::ScenePanelFactory::shared());
  }

  static void touch(const engine::Node* node) { apptest::GameWindow::touch(node); }

  // Hiding the node changes pixels inside its box (or that of `boxOf`, for a node without a size
  // of its own) and none outside it.
  void expectDrawsOnlyInItsBox(const engine::Image& shot, engine::Node* node, const std::string& what,
                               const engine::Node* boxOf = nullptr) {
    enginetest::expectDrawsOnlyIn(window(), shot, node, enginetest::pixelsOf(boxOf != nullptr ? boxOf : node, 2), 20,
                                  what);
  }
};

TEST_F(PanelScreenShots, TheNameScreenDrawsItsBoxNameAndConfirm) {
  if (!startGame("panels")) GTEST_SKIP() << skip_;
  touch(layer()->getStartLabel());
  auto* panel = dynamic_cast<app::AccountPanel*>(layer()->getAccountScreen());
  ASSERT_NE(panel, nullptr);
  net::UICreateAccount* screen = panel->getScreen();
  seconds(0.2f);
  const engine::Image shot = shoot("phone_account");
  EXPECT_FALSE(layer()->getLogo()->isVisible());
  expectDrawsOnlyInItsBox(shot, screen->getTextBox(), "the text box");
  expectDrawsOnlyInItsBox(shot, screen->getNameLabel(), "the proposed name");
  expectDrawsOnlyInItsBox(shot, screen->getConfirmLabel(), "confirm");
  expectDrawsOnlyInItsBox(shot, screen->getTitleLabel(), "the name title");

  touch(screen->getTextBox());
  engine::IMEDispatcher::getInstance().dispatchInsertText("Willowbrook");
  seconds(0.1f);
  const engine::Image typing = shoot("phone_account_typing");
  ASSERT_TRUE(screen->getTextField()->isVisible());
  expectDrawsOnlyInItsBox(typing, screen->getTextField(), "the typed name");
}

TEST_F(PanelScreenShots, TheBrushScreenDrawsItsCanvasPaletteAndBadge) {
  if (!startGame("panels")) GTEST_SKIP() << skip_;
  simulation::PlayerMgr::sharedMgr()->mutableState().noAccount = false;
  touch(layer()->getStartLabel());
  seconds(2);
  layer()->switchToTab(8);
  seconds(0.6f);
  auto* panel = dynamic_cast<app::BrushPanel*>(layer()->getPanel(3));
  ASSERT_NE(panel, nullptr);
  hair::UIBrushLayer* brush = panel->getScreen();
  ASSERT_NE(brush->getCanvas(), nullptr);
  const engine::Image shot = shoot("phone_brush");
  expectDrawsOnlyInItsBox(shot, brush->getBrushes()[0].get(), "the first brush", brush->getBrushes()[0]->getFrame());
  expectDrawsOnlyInItsBox(shot, brush->getEraser(), "the eraser", brush->getEraser()->getFrame());
  expectDrawsOnlyInItsBox(shot, brush->getBackground(), "the level's head");
  expectDrawsOnlyInItsBox(shot, brush->getConfirmButton(), "the confirm button");

  // Paint the first cell with the second colour: the canvas changes there.
  auto* pixman = hair::PixmanMgr::sharedMgr();
  const float cell = pixman->getCellSize();
  // The first hint's bubble may stand over the control tapped here: a tap on it would put the
  // bubble away and reach nothing under it, so it is read and put away first.
  while (layer()->getBubble() != nullptr) layer()->clearTutorial(false);
  touch(brush->getBrushes()[1]->getFrame());
  const engine::Vec2 p = brush->getCanvas()->convertToWorldSpace(engine::Vec2(cell / 2, cell / 2));
  auto* d = engine::Director::getInstance()->getEventDispatcher();
  d->dispatchTouchBegan(p.x, p.y);
  d->dispatchTouchEnded(p.x, p.y);
  ASSERT_EQ(pixman->canvas().cell(0, 0), 2);
  seconds(0.1f);
  const engine::Image painted = shoot("phone_brush_painted");
  int changed = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const std::uint8_t* a = shot.pixel(x, y);
      const std::uint8_t* b = painted.pixel(x, y);
      changed += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
    }
  EXPECT_GT(changed, 0) << "the painted cell shows";

  // Trade is locked at level 1: the bubble says so beside the hair.
  seconds(2.1f);
  touch(brush->getTradeButton());
  ASSERT_NE(brush->getBubble(), nullptr);
  seconds(0.1f);
  const engine::Image message = shoot("phone_brush_message");
  expectDrawsOnlyInItsBox(message, brush->getBubble(), "the message bubble");
  expectDrawsOnlyInItsBox(message, brush->getBubbleLabel(), "the message text");
}

}  // namespace
