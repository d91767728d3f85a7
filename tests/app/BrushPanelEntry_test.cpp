// The brush screen as the hair tab shows it through its panel factory entry, over the process
// managers and the shipped catalogue: opening the tab builds the canvas of the current level, the
// palette and the trade lock; opening it again after a level-up rebuilds them.
#include "app/BrushPanel.h"
#include "app/BrushPanelEntry.h"
#include "app/support/MainSceneFixture.h"
#include "hair/PixmanMgr.h"

#include <gtest/gtest.h>

namespace {

class BrushPanelEntry : public apptest::MainSceneFixture {
protected:
  void SetUp() override {
    // Before the main scene enters: it builds its panels then.
    app::installBrushPanel(app::ScenePanelFactory::shared());
    MainSceneFixture::SetUp();
  }
  hair::UIBrushLayer* screen() const {
    auto* panel = dynamic_cast<app::BrushPanel*>(layer->getPanel(3));
    return panel != nullptr ? panel->getScreen() : nullptr;
  }
};

TEST_F(BrushPanelEntry, OpeningTheHairTabBuildsTheCanvasAndPalette) {
  startPlaying();
  seconds(2);
  hair::UIBrushLayer* brush = screen();
  ASSERT_NE(brush, nullptr);
  EXPECT_FALSE(layer->getPanel(3)->isVisible());
  layer->switchToTab(8);
  EXPECT_TRUE(layer->getPanel(3)->isVisible());
  auto* pixman = hair::PixmanMgr::sharedMgr();
  ASSERT_GT(pixman->getColorCount(), 0) << "the shipped palette";
  EXPECT_EQ(brush->getBrushes().size(), static_cast<std::size_t>(pixman->getColorCount()));
  ASSERT_NE(brush->getCanvas(), nullptr);
  EXPECT_EQ(brush->getCanvas(), pixman->getCanvasNode());
  EXPECT_EQ(brush->getLevelLabel()->getString(), "LV 1");
  EXPECT_FALSE(brush->isTradeUnlocked());
  EXPECT_EQ(brush->getMode(), hair::UIBrushLayer::kDIY);

  layer->switchToTab(1);
  pixman->lvUp();
  layer->switchToTab(8);
  EXPECT_EQ(brush->getLevelLabel()->getString(), "LV 2");
  EXPECT_TRUE(brush->isTradeUnlocked());
  EXPECT_EQ(pixman->canvas().width(), pixman->getPixmanSetting(2)->getWidth());
}

}  // namespace
