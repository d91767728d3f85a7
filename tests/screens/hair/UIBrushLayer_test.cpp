// The brush screen headless: what it shows when the tab opens, where the canvas goes, painting
// strokes with their messages, the eraser and "+Unused", the attribute pop-up, the palette strip
// (scrolling and selecting), the trade lock and the trade cards.
#include "screens/hair/support/BrushScreenFixture.h"

#include "engine/EventListenerTouchOneByOne.h"
#include "screens/hair/BrushRules.h"

#include <gtest/gtest.h>

namespace {

class UIBrushLayerTest : public hairuitest::BrushScreenFixture {};

TEST_F(UIBrushLayerTest, OpeningShowsTheDIYModeWithThePaletteAndTheFirstBrush) {
  open();
  EXPECT_EQ(screen->getMode(), hair::UIBrushLayer::kDIY);
  EXPECT_TRUE(screen->isActive());
  EXPECT_EQ(screen->getLevelLabel()->getString(), "LV 1");
  ASSERT_EQ(screen->getBrushes().size(), 3u);
  EXPECT_EQ(screen->getBrushes()[1]->getColorId(), 12);
  EXPECT_EQ(screen->getBrushes()[1]->getTip()->getColor(), hair->getColor(12));
  EXPECT_EQ(screen->getBrushes()[1]->getPosition(), engine::Vec2(-110, 20));
  EXPECT_EQ(screen->getSelectedBrush(), 0);
  EXPECT_TRUE(screen->getBrushes()[0]->isSelected());
  EXPECT_FALSE(screen->getEraser()->isSelected());
  EXPECT_EQ(hair->getCurrentColor(), 1);
  EXPECT_FALSE(screen->getLeftArrow()->isVisible());
  EXPECT_FALSE(screen->getRightArrow()->isVisible());
  EXPECT_TRUE(screen->getLevelNode()->isVisible());
  EXPECT_TRUE(screen->getBrushContainer()->isVisible());
  EXPECT_FALSE(screen->getCardContainer()->isVisible());
  EXPECT_FALSE(screen->getPreviewHead()->isVisible());
  // Places in the rectangle (0, 40, 320, 245).
  EXPECT_EQ(screen->getEraser()->getPosition(), engine::Vec2(64, 40 + 0.45f * 245));
  EXPECT_EQ(screen->getConfirmButton()->getPosition(), engine::Vec2(64, 40 + 0.85f * 245));
  EXPECT_EQ(screen->getStrip()->getPosition(), engine::Vec2(160, 40 + 0.15f * 245));
  EXPECT_EQ(screen->getBadge()->getPosition(), engine::Vec2(256, 40 + 0.4f * 245));
  EXPECT_EQ(screen->getDIYButton()->getPosition(), engine::Vec2(160 - 27, 40 + 245 - 15));
  EXPECT_EQ(screen->getTradeButton()->getPosition(), engine::Vec2(160 + 26, 40 + 245 - 15));
}

TEST_F(UIBrushLayerTest, TheCanvasSitsOnTheLevelBackgroundAndTheViewScalesByLevel) {
  open();
  // Level 1 without an own hair: every one of the 4 × 3 cells is painted, against an allowance of
  // 1: none is left for a new cell.
  EXPECT_EQ(screen->getUnusedLabel()->getString(), "0");
  ASSERT_NE(screen->getCanvas(), nullptr);
  EXPECT_FLOAT_EQ(screen->getHairView()->getScale(), 6);
  const engine::Size bg = screen->getBackground()->getContentSize();
  ASSERT_GT(bg.width, 0) << "the level picture is loaded";
  // (anchor × k) − (first point × cell) − the background's anchor point: cells of 1 point.
  ASSERT_FLOAT_EQ(hair->getCellSize(), 1);
  EXPECT_EQ(screen->getCanvas()->getPosition(), engine::Vec2(4 * 0.25f - 1 * 1 - bg.width / 2, 12 * 0.25f - 0 - 0));
  const float cellHeights = 3 * 1 * 6;
  EXPECT_FLOAT_EQ(screen->getHairView()->getPositionY(), 40 + 245 / 2.0f + (245 / 4.0f - cellHeights) / 2);
  EXPECT_FLOAT_EQ(screen->getHairView()->getPositionX(), 160);

  hair->setLv(2);
  screen->updatePixman();
  EXPECT_EQ(screen->getLevelLabel()->getString(), "LV 2");
  EXPECT_FLOAT_EQ(screen->getHairView()->getScale(), 6);
  EXPECT_EQ(screen->getUnusedLabel()->getString(), "0");
  EXPECT_EQ(hair->canvas().width(), 5);
}

TEST_F(UIBrushLayerTest, AStrokePaintsEachNewlyEnteredCellOnce) {
  open();
  tap(brushPoint(screen->getBrushes()[1].get()));
  ASSERT_EQ(hair->getCurrentColor(), 2);
  const engine::Vec2 a = cellPoint(0, 0), b = cellPoint(1, 0), c = cellPoint(2, 0);
  events()->dispatchTouchBegan(a.x, a.y);
  EXPECT_TRUE(screen->isStrokeActive());
  EXPECT_EQ(hair->canvas().cell(0, 0), 2);
  // Moving within the same cell paints nothing more: no bubble for painting a colour twice.
  events()->dispatchTouchMoved(a.x + 2, a.y + 2);
  EXPECT_EQ(screen->getBubble(), nullptr);
  events()->dispatchTouchMoved(b.x, b.y);
  events()->dispatchTouchMoved(c.x, c.y);
  events()->dispatchTouchEnded(c.x, c.y);
  EXPECT_FALSE(screen->isStrokeActive());
  EXPECT_EQ(hair->canvas().cell(1, 0), 2);
  EXPECT_EQ(hair->canvas().cell(2, 0), 2);
  EXPECT_EQ(hair->canvas().cell(3, 0), 1);
  EXPECT_EQ(hair->canvas().cell(0, 1), 1);
  EXPECT_EQ(screen->getBubble(), nullptr);
  // The value grid follows the painting: colour 2 adds 2 to B per cell (three cells).
  EXPECT_EQ(screen->getValues()->getValue(1)->getString(), "06");
}

TEST_F(UIBrushLayerTest, PaintingACellWithItsOwnColourShowsAnEmptyBubbleForTwoSeconds) {
  open();
  tap(cellPoint(1, 1));  // colour 1 on a cell of colour 1
  ASSERT_NE(screen->getBubble(), nullptr);
  EXPECT_EQ(screen->getBubbleLabel()->getString(), "");
  // Another refusal while it shows does not stack a second bubble.
  engine::Node* first = screen->getBubble();
  tap(cellPoint(2, 1));
  EXPECT_EQ(screen->getBubble(), first);
  seconds(1.9f);
  EXPECT_NE(screen->getBubble(), nullptr);
  seconds(0.2f);
  EXPECT_EQ(screen->getBubble(), nullptr);
}

TEST_F(UIBrushLayerTest, TheEraserErasesAndARefusedEraseSaysSo) {
  open();
  tap(brushPoint(screen->getEraser()));
  EXPECT_EQ(screen->getSelectedBrush(), hair::Brush::kEraser);
  EXPECT_TRUE(screen->getEraser()->isSelected());
  EXPECT_FALSE(screen->getBrushes()[0]->isSelected());
  EXPECT_EQ(hair->getCurrentColor(), 0);
  tap(cellPoint(0, 0));
  EXPECT_EQ(hair->canvas().cell(0, 0), 0);
  EXPECT_EQ(screen->getUnusedLabel()->getString(), "0");  // 11 painted, allowance 1
  // Erase the middle column: (1, 1) then (1, 0) and (1, 2) would cut the drawing in two.
  tap(cellPoint(1, 0));
  tap(cellPoint(1, 1));
  ASSERT_EQ(screen->getBubble(), nullptr);
  tap(cellPoint(1, 2));
  ASSERT_NE(screen->getBubble(), nullptr);
  EXPECT_EQ(screen->getBubbleLabel()->getString(), "Cannot erase");
  EXPECT_EQ(hair->canvas().cell(1, 2), 1);
}

TEST_F(UIBrushLayerTest, PaintingPastTheAllowanceIsRefusedUntilPlusUnusedRaisesIt) {
  open();
  tap(brushPoint(screen->getEraser()));
  tap(cellPoint(3, 2));
  tap(cellPoint(3, 1));
  ASSERT_EQ(hair->canvas().usedCount(), 10);
  tap(brushPoint(screen->getBrushes()[0].get()));
  seconds(2.1f);
  tap(cellPoint(3, 1));
  ASSERT_NE(screen->getBubble(), nullptr);
  EXPECT_EQ(screen->getBubbleLabel()->getString(), "Not enough unused grid");
  EXPECT_EQ(hair->canvas().cell(3, 1), 0);
  seconds(2.1f);

  const int before = hair->getGridCount();
  for (int i = 1; i <= 3; ++i) {
    tap(centreOf(screen->getPlusUnusedButton()));
    EXPECT_EQ(hair->getGridCount(), before + i);
  }
  hair->setGridCount(11);
  tap(cellPoint(3, 1));
  EXPECT_EQ(hair->canvas().cell(3, 1), 1);
  EXPECT_EQ(screen->getUnusedLabel()->getString(), "0");
}

TEST_F(UIBrushLayerTest, TheAttributeWidgetsOpenTheDescriptionsAndAnyTouchClosesThem) {
  open();
  tap(centreOf(screen->getValues()->getSwatch(3)));
  EXPECT_TRUE(screen->isDescriptionShown());
  EXPECT_TRUE(screen->getDescription()->isVisible());
  EXPECT_EQ(screen->getDescription()->getDescription(3)->getString(), "fficeiency-Click");
  tap(cellPoint(0, 0));  // closes, paints nothing
  EXPECT_FALSE(screen->isDescriptionShown());
  EXPECT_EQ(screen->getBubble(), nullptr);
  tap(screen->getBadge()->convertToWorldSpace(engine::Vec2(0, 0)));
  EXPECT_TRUE(screen->isDescriptionShown());
}

// What the screen sends through the hair manager: hair uploads (their size variants) and
// traded-hair list requests.
namespace {
struct SentRequests : hair::HairPacket {
  std::vector<int> uploads;
  int tradeLists = 0;
  void sendHairShape(int index, int, int, int, int, const std::vector<int>&, std::uint32_t, std::uint32_t,
                     std::uint32_t, int) override {
    uploads.push_back(index);
  }
  void getTradeHair(int) override { ++tradeLists; }
};
}  // namespace

TEST_F(UIBrushLayerTest, ConfirmUploadsThePaintedHairAndWaitsForItsAnswer) {
  SentRequests sent;
  hair->setPacket(&sent);
  open();
  tap(centreOf(screen->getConfirmButton()));
  EXPECT_EQ(loadings, 1);
  // A new canvas is 4 × 3 cells of the first colour: 12 cells go up in the 24-cell variant.
  EXPECT_EQ(sent.uploads, std::vector<int>{1});
  hair->setPacket(nullptr);
}

TEST_F(UIBrushLayerTest, TheBrushStripScrollsByDragAndATapSelects) {
  makeHair(20);  // 10 columns, 6 shown
  open();
  EXPECT_EQ(screen->getPager(hair::UIBrushLayer::kDIY).getColumns(), 10);
  EXPECT_FALSE(screen->getLeftArrow()->isVisible());
  EXPECT_TRUE(screen->getRightArrow()->isVisible());
  const engine::Vec2 start = screen->getStrip()->convertToWorldSpace(engine::Vec2(0, 0));
  events()->dispatchTouchBegan(start.x, start.y);
  events()->dispatchTouchMoved(start.x - 50, start.y);
  EXPECT_EQ(screen->getPager(hair::UIBrushLayer::kDIY).getPage(), 2);
  EXPECT_FLOAT_EQ(screen->getBrushContainer()->getPositionX(), -88);
  EXPECT_TRUE(screen->getLeftArrow()->isVisible());
  events()->dispatchTouchMoved(start.x - 400, start.y);
  events()->dispatchTouchEnded(start.x - 400, start.y);
  EXPECT_EQ(screen->getPager(hair::UIBrushLayer::kDIY).getPage(), 4);
  EXPECT_FALSE(screen->getRightArrow()->isVisible());
  EXPECT_EQ(screen->getSelectedBrush(), 0);  // a scroll selects nothing

  // Brush 17 (column 8) is in view on page 4: a tap selects it, colour index + 1.
  tap(brushPoint(screen->getBrushes()[17].get()));
  EXPECT_EQ(screen->getSelectedBrush(), 17);
  EXPECT_EQ(hair->getCurrentColor(), 18);
  EXPECT_FALSE(screen->getBrushes()[0]->isSelected());
}

TEST_F(UIBrushLayerTest, TwelveColoursFillTheStripWithoutScrolling) {
  makeHair(12);
  open();
  EXPECT_FALSE(screen->getLeftArrow()->isVisible());
  EXPECT_FALSE(screen->getRightArrow()->isVisible());
  const engine::Vec2 start = screen->getStrip()->convertToWorldSpace(engine::Vec2(0, 0));
  events()->dispatchTouchBegan(start.x, start.y);
  events()->dispatchTouchMoved(start.x - 100, start.y);
  events()->dispatchTouchEnded(start.x - 100, start.y);
  EXPECT_EQ(screen->getPager(hair::UIBrushLayer::kDIY).getPage(), 0);
  EXPECT_FLOAT_EQ(screen->getBrushContainer()->getPositionX(), 0);
}

TEST_F(UIBrushLayerTest, AtLevelOneTradeIsGreyAndSaysWhenItUnlocks) {
  open();
  EXPECT_FALSE(screen->isTradeUnlocked());
  EXPECT_EQ(screen->getTradeButton()->getColor(), engine::Color3B(128, 128, 128));
  tap(centreOf(screen->getTradeButton()));
  EXPECT_EQ(screen->getMode(), hair::UIBrushLayer::kDIY);
  ASSERT_NE(screen->getBubble(), nullptr);
  EXPECT_EQ(screen->getBubbleLabel()->getString(), "Unlock at lv2");
}

TEST_F(UIBrushLayerTest, FromLevelTwoTradeShowsTheCardsAndTheSelectedHead) {
  hair->setLv(2);
  hair->addTradeHair(501, 7001);
  hair->addTradeHair(502, 7002);
  hair->completeAddTradeHair();
  names[7001] = "Ashford";
  open();
  ASSERT_TRUE(screen->isTradeUnlocked());
  EXPECT_EQ(screen->getTradeButton()->getColor(), engine::Color3B(255, 255, 255));
  ASSERT_EQ(screen->getCards().size(), 2u);
  EXPECT_EQ(screen->getCards()[1]->getPosition(), engine::Vec2(0, 0));
  EXPECT_EQ(screen->getCards()[0]->getPosition(), engine::Vec2(-100, 0));
  EXPECT_EQ(screen->getSelectedCard(), 0);
  EXPECT_TRUE(screen->getCards()[0]->isSelected());
  EXPECT_FALSE(screen->getCardsLoadingLabel()->isVisible());
  EXPECT_EQ(screen->getCards()[0]->getNameLabel()->getString(), "Ashford");
  EXPECT_TRUE(screen->getCards()[1]->isNamePending());
  EXPECT_EQ(screen->getCards()[1]->getNameLabel()->getString(), "Loading...");

  tap(centreOf(screen->getTradeButton()));
  EXPECT_EQ(screen->getMode(), hair::UIBrushLayer::kTrade);
  EXPECT_TRUE(screen->getCardContainer()->isVisible());
  EXPECT_FALSE(screen->getBrushContainer()->isVisible());
  EXPECT_FALSE(screen->getLevelNode()->isVisible());
  EXPECT_FALSE(screen->getCanvas()->isVisible());
  EXPECT_FALSE(screen->getEraser()->isVisible());
  EXPECT_TRUE(screen->getPreviewHead()->isVisible());
  EXPECT_EQ(screen->getPreviewHead()->getAnchorPoint(), engine::Vec2(0.5f, 0));

  // In trade mode the canvas takes no strokes; a tap on the second card selects it.
  tap(centreOf(screen->getCards()[1]->getHead()));
  EXPECT_EQ(screen->getSelectedCard(), 1);
  EXPECT_TRUE(screen->getCards()[1]->isSelected());
  EXPECT_FALSE(screen->getCards()[0]->isSelected());

  // The owner's name arrives: the card shows it within a second or so.
  names[7002] = "Brookmere";
  seconds(1.2f);
  EXPECT_FALSE(screen->getCards()[1]->isNamePending());
  EXPECT_EQ(screen->getCards()[1]->getNameLabel()->getString(), "Brookmere");

  tap(centreOf(screen->getDIYButton()));
  EXPECT_EQ(screen->getMode(), hair::UIBrushLayer::kDIY);
  EXPECT_TRUE(screen->getCanvas()->isVisible());
}

TEST_F(UIBrushLayerTest, RefreshShowsTheNextPagesThenAsksForANewList) {
  SentRequests sent;
  hair->setPacket(&sent);
  hair->setLv(2);
  for (long i = 0; i < 6; ++i) hair->addTradeHair(600 + i, 8000 + i);
  hair->completeAddTradeHair();
  open();
  ASSERT_EQ(screen->getCards().size(), 4u);
  services::RefreshButton* refresh = screen->getRefreshButton();
  EXPECT_FALSE(refresh->isVisible());
  tap(centreOf(screen->getTradeButton()));
  ASSERT_TRUE(refresh->isVisible());
  EXPECT_EQ(refresh->getPosition(), engine::Vec2(160, 40 + 0.3f * 245 + 8));
  EXPECT_EQ(refresh->getState(), services::RefreshButton::kGold);
  EXPECT_EQ(refresh->getPrice(), 10);

  // The second page: the two hairs left, shown at once; 10 gold paid.
  tap(centreOf(refresh->getButton()));
  EXPECT_DOUBLE_EQ(gold, 90);
  ASSERT_EQ(screen->getCards().size(), 2u);
  EXPECT_EQ(screen->getCards()[0]->getHairId(), 604);
  EXPECT_EQ(screen->getSelectedCard(), 0);
  EXPECT_EQ(loadings, 0);
  // The third page is empty; the fourth refresh asks for a new list and restarts the countdown.
  tap(centreOf(refresh->getButton()));
  EXPECT_TRUE(screen->getCards().empty());
  EXPECT_TRUE(screen->getCardsLoadingLabel()->isVisible());
  EXPECT_EQ(sent.tradeLists, 0);
  seconds(10);
  tap(centreOf(refresh->getButton()));
  EXPECT_EQ(loadings, 1);
  EXPECT_EQ(sent.tradeLists, 1);
  EXPECT_FLOAT_EQ(refresh->getTimeLeft(), 3600);
  EXPECT_DOUBLE_EQ(gold, 70);

  tap(centreOf(screen->getDIYButton()));
  EXPECT_FALSE(refresh->isVisible());
  hair->setPacket(nullptr);
}

TEST_F(UIBrushLayerTest, WithoutTradedHairsTheCardStripSaysLoading) {
  hair->setLv(2);
  open();
  EXPECT_TRUE(screen->getCards().empty());
  EXPECT_TRUE(screen->getCardsLoadingLabel()->isVisible());
}

TEST_F(UIBrushLayerTest, TouchesOutsideEveryElementAreNotTaken) {
  open();
  int below = 0;
  auto listener = engine::EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&below](engine::Touch*, engine::Event*) {
    ++below;
    return true;
  };
  events()->addEventListenerWithFixedPriority(listener, 10);
  tap(engine::Vec2(300, 470));  // above the panel's rectangle
  EXPECT_EQ(below, 1);
  tap(cellPoint(0, 0));  // on the canvas: the screen takes it
  EXPECT_EQ(below, 1);
}

}  // namespace
