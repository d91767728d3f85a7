// The war screen drawn for real with the built art in an offscreen GL window, on a 3:2 phone
// (320 × 480 points in 640 × 960 pixels), a 16:9 phone (320 × 568) and a pad (768 × 1024
// points, everything twice as large), with the x2 image set: two target cards, the troop grid
// and a scrolled record list; then an empty record list. Each picture goes to
// <build>/screenshots/ for people to look at, and each is checked: the parts of the screen do
// not overlap one another, and hiding the screen changes the picture in its rectangle and
// nowhere else. Skipped where no GL context can be made or the art is not built.
#include "screens/war/support/WarScreenFixture.h"

#include "engine/Director.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/support/PictureChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace wartest;
using war::ui::UIWarLayer;

namespace {

struct Device {
  const char* name;
  float width, height, factor, contentScale;
  bool wide, pad;
};

class WarScreenShots : public WarScreenTest, public ::testing::WithParamInterface<Device> {
protected:
  void SetUp() override {
    const Device device = GetParam();
    designWidth = device.width;
    designHeight = device.height;
    factor = device.factor;
    if (!pictures_.open("war screenshots", device.width, device.height, device.contentScale,
                        {"p1", "p2", "p3", "p4", "p5", "p6", "p7"})) {
      skip_ = pictures_.why();
      return;
    }
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene.get());
    background_ = engine::LayerColor::create(engine::Color4B(25, 35, 12, 255));
    scene->addChild(background_);
    mainLayer = engine::Node::create();
    scene->addChild(mainLayer);
  }

  void TearDown() override {
    WarScreenTest::TearDown();
    pictures_.close();
  }

  engine::Image shoot(const std::string& what) {
    const std::string name = std::string("war_") + GetParam().name + "_" + what;
    return enginetest::shootFrame(pictures_.window(), name);
  }

  // Hiding the screen changes many pixels of its rectangle and none outside it; the band above
  // it that the troop grid reaches into on a 3:2 phone (its upper strip) counts as inside.
  void expectDrawnInPlace(const engine::Image& shot, const std::string& what) {
    const enginetest::PixelBox rows = enginetest::rowsOf(warArea().getMinY(), upperEdge());
    enginetest::expectDrawsOnlyIn(pictures_.window(), shot, screen.get(), rows, shot.width() * (rows.y1 - rows.y0) / 20,
                                  what);
  }

  // The top of what the screen draws: its rectangle's, or on a 3:2 phone the upper troop
  // strip's, which reaches above it.
  float upperEdge() const { return std::max(warArea().getMaxY(), boxOf(screen->getStrips()[0].get()).getMaxY()); }

  // A node's box in the screen's space.
  engine::Rect boxOf(const engine::Node* node) const {
    const engine::Rect b = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    const engine::Vec2 a = screen->convertToNodeSpace(parent->convertToWorldSpace(b.origin));
    const engine::Vec2 c =
        screen->convertToNodeSpace(parent->convertToWorldSpace(b.origin + engine::Vec2(b.size.width, b.size.height)));
    return engine::Rect(std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y));
  }
  static bool overlap(const engine::Rect& a, const engine::Rect& b) {
    const float eps = 0.5f;  // touching edges are fine
    return a.getMinX() + eps < b.getMaxX() && b.getMinX() + eps < a.getMaxX() && a.getMinY() + eps < b.getMaxY() &&
           b.getMinY() + eps < a.getMaxY();
  }

  // The cards, the refresh button, every troop icon and count, and the list stand clear of one
  // another and inside the screen's width.
  void expectNoOverlaps() {
    std::vector<std::pair<std::string, engine::Rect>> parts;
    for (int k = 0; k < 2; ++k) parts.emplace_back("card " + std::to_string(k), boxOf(screen->getCard(k)->getFrame()));
    // The selection rim, drawn for a list row, is fitted to each card: its edges never cross the
    // card beside it (they once drew a line through the left card's name).
    for (int k = 0; k < 2; ++k) {
      const engine::Rect card = boxOf(screen->getCard(k)->getFrame());
      const engine::Rect rim = boxOf(screen->getCard(k)->getSelectFrame());
      EXPECT_GE(rim.getMinX(), card.getMinX() - 0.5f) << "card " << k;
      EXPECT_LE(rim.getMaxX(), card.getMaxX() + 0.5f) << "card " << k;
    }
    parts.emplace_back("refresh button", boxOf(screen->getRefreshButton()->getButton()));
    parts.emplace_back("refresh countdown", boxOf(screen->getRefreshButton()->getCountDownLabel()));
    parts.emplace_back("record list", screen->getListArea());
    for (int k = 0; k < war::ui::kTroops; ++k) {
      // Large enough to recognise: at least 12 points (× f) tall, not the 4 to 6 pixels of old.
      EXPECT_GE(boxOf(screen->getTroopIcon(k)).size.height, 12 * screen->getScreenClass().f) << "troop icon " << k;
      parts.emplace_back("troop icon " + std::to_string(k), boxOf(screen->getTroopIcon(k)));
      parts.emplace_back("troop count " + std::to_string(k), boxOf(screen->getTroopCount(k)));
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_GT(parts[i].second.size.width, 0) << parts[i].first << " has a size";
      EXPECT_GE(parts[i].second.getMinX(), -0.5f) << parts[i].first;
      EXPECT_LE(parts[i].second.getMaxX(), designWidth + 0.5f) << parts[i].first;
      EXPECT_LE(parts[i].second.getMaxY(), upperEdge() + 0.5f) << parts[i].first;
      EXPECT_GE(parts[i].second.getMinY(), warArea().getMinY() - 0.5f) << parts[i].first;
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        EXPECT_FALSE(overlap(parts[i].second, parts[j].second)) << parts[i].first << " and " << parts[j].first;
      }
    }
    // Inside a record row, the texts and icons stand apart too.
    for (const auto& row : screen->getRows()) {
      if (!row->isVisible()) continue;
      std::vector<std::pair<std::string, engine::Rect>> cells;
      cells.emplace_back("time", boxOf(row->getTimeLabel()));
      if (row->getFlagIcon()->isVisible()) {
        cells.emplace_back("flag", boxOf(row->getFlagIcon()));
        cells.emplace_back("short form", boxOf(row->getShortFormLabel()));
      }
      cells.emplace_back("name", boxOf(row->getNameLabel()));
      cells.emplace_back("soldier", boxOf(row->getSoldierIcon()));
      cells.emplace_back("army", boxOf(row->getArmyLabel()));
      if (row->getAmountLabel()->isVisible()) {
        cells.emplace_back("resource", boxOf(row->getResourceIcon()));
        cells.emplace_back("amount", boxOf(row->getAmountLabel()));
      }
      cells.emplace_back("war button", boxOf(row->getWarButton()));
      if (screen->getUpArrow()->isVisible()) cells.emplace_back("up arrow", boxOf(screen->getUpArrow()));
      if (screen->getDownArrow()->isVisible()) cells.emplace_back("down arrow", boxOf(screen->getDownArrow()));
      for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_LE(cells[i].second.getMaxX(), designWidth + 0.5f) << cells[i].first;
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
          EXPECT_FALSE(overlap(cells[i].second, cells[j].second))
              << "row " << row->getAttackerId() << ": " << cells[i].first << " and " << cells[j].first;
        }
      }
    }
  }

  void frames(int n) { pictures_.frames(n); }

  enginetest::ScreenPictureWindow pictures_;
  engine::RefPtr<engine::LayerColor> background_;
  std::string skip_;
};

}  // namespace

TEST_P(WarScreenShots, CardsTroopsAndRecordsDrawInPlaceWithoutOverlaps) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  setClock(0);
  war->getNewWarTarget();
  war->createWarTarget(501, 15200, 6, "HIL");
  war->completeWarTarget(501);
  war->createWarTarget(502, 42, 0, "");
  war->completeWarTarget(502);
  guild->setGuildMemberName(501, "Ashwood");
  guild->setGuildMemberName(502, "Bartholomew the Very Long Named");
  guild->setGuildMemberName(901, "Stonefist");
  guild->setGuildMemberName(903, "Quickstep of the Northern Hills");
  player->mutableState().items = {{4, 3}, {5, 120}, {8, 1200}, {12, 45}, {15, 7}};
  setClock(60);
  addRecord(901, 90000, 2, 1500, true, 5);
  addRecord(902, 4000, 3, 0, true, 0);
  addRecord(903, 700, 1, 64000, true, 12);
  for (std::uint32_t i = 0; i < 4; ++i) addRecord(910 + i, 200 + i, 1, 9, true, 0);
  war->getWarRecords()[1]->revenge = true;
  open(GetParam().wide, true, GetParam().pad);
  frames(2);
  const engine::Image full = shoot("records");
  expectNoOverlaps();
  expectDrawnInPlace(full, "the war screen");

  // Scrolled by two rows.
  const engine::Rect& list = screen->getListArea();
  const float h = screen->getRowHeight();
  auto* d = engine::Director::getInstance()->getEventDispatcher();
  const engine::Vec2 a = screen->convertToWorldSpace(engine::Vec2(list.getMidX() - 40, list.getMinY() + 5));
  d->dispatchTouchBegan(a.x, a.y);
  d->dispatchTouchMoved(a.x, a.y + 2 * h + 1);
  d->dispatchTouchEnded(a.x, a.y + 2 * h + 1);
  ASSERT_EQ(screen->getFirstVisibleRow(), 2);
  frames(2);
  const engine::Image scrolled = shoot("scrolled");
  expectNoOverlaps();
  expectDrawnInPlace(scrolled, "the scrolled war screen");
}

TEST_P(WarScreenShots, AnEmptyRecordListDrawsItsLabel) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  setClock(0);
  war->getNewWarTarget();
  war->createWarTarget(501, 15, 0, "");
  war->completeWarTarget(501);
  open(GetParam().wide, true, GetParam().pad);
  frames(2);
  const engine::Image empty = shoot("empty");
  expectNoOverlaps();
  expectDrawnInPlace(empty, "the war screen without records");
  const engine::Rect label = boxOf(screen->getEmptyLabel());
  EXPECT_TRUE(screen->getListArea().containsPoint(label.origin));
  EXPECT_TRUE(screen->getListArea().containsPoint(label.origin + engine::Vec2(label.size.width, label.size.height)));
}

INSTANTIATE_TEST_SUITE_P(Devices, WarScreenShots,
                         ::testing::Values(Device{"phone", 320, 480, 1, 2, false, false},
                                           Device{"wide", 320, 568, 1, 2, true, false},
                                           Device{"pad", 768, 1024, 2, 1, false, true}),
                         [](const ::testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });
