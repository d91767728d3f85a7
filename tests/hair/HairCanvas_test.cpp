#include "hair/HairCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hair;

namespace {

// A canvas from rows of text, the top row first: '.' empty, a digit its colour.
HairCanvas canvasOf(const std::vector<std::string>& rows, int allowance = 100) {
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows[0].size());
  auto own = PixmanHair::create();
  own->width = w;
  own->height = h;
  for (int r = 0; r < h; ++r) {
    const std::string& line = rows[static_cast<std::size_t>(h - 1 - r)];
    for (int c = 0; c < w; ++c)
      own->pixels.push_back(line[static_cast<std::size_t>(c)] == '.' ? 0 : line[static_cast<std::size_t>(c)] - '0');
  }
  HairCanvas canvas;
  canvas.setGridAllowance(allowance);
  canvas.build(w, h, own.get(), 9);
  return canvas;
}

}  // namespace

TEST(HairCanvasTest, NewCanvasWithoutOwnHairIsAllColourOne) {
  HairCanvas canvas;
  canvas.build(4, 3, nullptr, 5);
  EXPECT_EQ(canvas.usedCount(), 12);
  for (int v : canvas.cells()) EXPECT_EQ(v, 1);
  // Allowance 1: recolouring works, erasing works, painting an erased cell again is refused.
  EXPECT_EQ(canvas.draw(0, 0, 3), HairCanvas::kDone);
  EXPECT_EQ(canvas.cell(0, 0), 3);
  EXPECT_EQ(canvas.usedCount(), 12);
  EXPECT_EQ(canvas.draw(3, 2, 0), HairCanvas::kDone);
  EXPECT_EQ(canvas.usedCount(), 11);
  EXPECT_EQ(canvas.draw(3, 2, 2), HairCanvas::kNoGridLeft);
  EXPECT_EQ(canvas.cell(3, 2), 0);
  EXPECT_EQ(canvas.usedCount(), 11);
}

TEST(HairCanvasTest, OwnHairIsPlacedAtItsRectangleAndBadPixelsAreEmpty) {
  auto own = PixmanHair::create();
  own->x = 1;
  own->y = 1;
  own->width = 2;
  own->height = 2;
  own->pixels = {2, 0, 7, 3};  // bottom row 2 0, top row 7 3; 7 is beyond a palette of 5
  HairCanvas canvas;
  canvas.build(4, 4, own.get(), 5);
  EXPECT_EQ(canvas.cell(1, 1), 2);
  EXPECT_EQ(canvas.cell(2, 1), 0);
  EXPECT_EQ(canvas.cell(1, 2), 0);
  EXPECT_EQ(canvas.cell(2, 2), 3);
  EXPECT_EQ(canvas.cell(0, 0), 0);
  EXPECT_EQ(canvas.usedCount(), 2);
}

TEST(HairCanvasTest, AddRule) {
  struct Row {
    std::vector<std::string> rows;
    int c, r;
    bool allowed;
  };
  const Row rows[] = {
      {{"...", "...", "..."}, 2, 2, true},  // the first cell may go anywhere
      {{"...", ".1.", "..."}, 1, 2, true},  // edge
      {{"...", ".1.", "..."}, 0, 0, true},  // corner (diagonal rule)
      {{"....", ".1..", "...."}, 3, 2, false}, {{"1...", "....", "...."}, 2, 1, false},
  };
  for (const Row& row : rows) {
    HairCanvas canvas = canvasOf(row.rows);
    EXPECT_EQ(canvas.checkContinuousAdd(row.c, row.r), row.allowed) << row.c << "," << row.r;
  }
  HairCanvas canvas = canvasOf({"...", ".1.", "..."});
  canvas.setDiagonal(false);
  EXPECT_FALSE(canvas.checkContinuousAdd(0, 0));
  EXPECT_TRUE(canvas.checkContinuousAdd(1, 0));
}

TEST(HairCanvasTest, EraseRule) {
  struct Row {
    std::vector<std::string> rows;
    int c, r;
    bool allowed;
  };
  const Row rows[] = {
      {{"111"}, 1, 0, false},                // the middle of a line
      {{"111"}, 0, 0, true},                 // an end
      {{"1.1"}, 0, 0, true},                 // no filled neighbours
      {{".1.", "1.1", "..."}, 1, 2, false},  // its two corner neighbours touch only through it
      {{"11", "11"}, 0, 0, true},
      {{"1.", "11", ".1"}, 0, 1, true},      // neighbours still joined through a corner path
      {{"1..", ".1.", "..1"}, 1, 1, false},  // the middle of a diagonal
      {{"11111", "1...1", "1.1.1"}, 2, 0, true},
  };
  for (const Row& row : rows) {
    HairCanvas canvas = canvasOf(row.rows);
    EXPECT_EQ(canvas.checkContinuousErase(row.c, row.r), row.allowed) << row.rows[0] << " at " << row.c << "," << row.r;
  }
}

TEST(HairCanvasTest, EraseThatWouldSplitIsRefused) {
  HairCanvas canvas = canvasOf({"1.1", "111"});  // a U: the bottom middle joins both arms
  EXPECT_EQ(canvas.draw(1, 0, 0), HairCanvas::kWouldSplit);
  EXPECT_EQ(canvas.draw(0, 1, 0), HairCanvas::kDone);  // the tip of an arm
  HairCanvas line = canvasOf({"11111"});
  EXPECT_EQ(line.draw(2, 0, 0), HairCanvas::kWouldSplit);
  EXPECT_EQ(line.cell(2, 0), 1);
  EXPECT_EQ(line.usedCount(), 5);
}

TEST(HairCanvasTest, PaintingResults) {
  HairCanvas canvas = canvasOf({"....", ".2..", "...."}, 2);
  EXPECT_EQ(canvas.draw(1, 1, 2), HairCanvas::kSameColor);
  EXPECT_EQ(canvas.draw(3, 1, 4), HairCanvas::kNotConnected);
  EXPECT_EQ(canvas.cell(3, 1), 0);
  EXPECT_EQ(canvas.draw(2, 2, 4), HairCanvas::kDone);  // corner
  EXPECT_EQ(canvas.usedCount(), 2);
  EXPECT_EQ(canvas.draw(3, 2, 4), HairCanvas::kNoGridLeft);
  EXPECT_EQ(canvas.draw(2, 2, 5), HairCanvas::kDone);       // recolouring needs no allowance
  EXPECT_EQ(canvas.draw(0, 0, 0), HairCanvas::kSameColor);  // erasing an empty cell
  EXPECT_EQ(canvas.draw(0, 0, -3), HairCanvas::kSameColor);
  EXPECT_EQ(canvas.usedCount(), 2);
  EXPECT_EQ(canvas.draw(9, 9, 1), HairCanvas::kSameColor);  // outside
}

TEST(HairCanvasTest, ConnectionSearchConsumesTheCopy) {
  HairCanvas canvas = canvasOf({"11.", "..1"});
  std::vector<int> cells = canvas.cells();
  std::set<int> targets = {2 + 3 * 0};  // (2, 0)
  EXPECT_TRUE(canvas.checkConnectCount(0, 1, cells, targets));
  std::vector<int> none = canvas.cells();
  std::set<int> far = {2};
  EXPECT_FALSE(canvas.checkConnectCount(2, 1, none, far));  // an empty start
}

TEST(HairCanvasTest, OwnHairIsTheBoundingBoxOfThePaintedCells) {
  HairCanvas canvas = canvasOf({".....", "..3..", ".12..", "....."});
  auto hair = canvas.toHair(4);
  EXPECT_EQ(hair->id, PixmanHair::kUnsentId);
  EXPECT_EQ(hair->level, 4);
  EXPECT_EQ(hair->x, 1);
  EXPECT_EQ(hair->y, 1);
  EXPECT_EQ(hair->width, 2);
  EXPECT_EQ(hair->height, 2);
  EXPECT_EQ(hair->pixels, (std::vector<int>{1, 2, 0, 3}));
  HairCanvas empty = canvasOf({"..", ".."});
  auto none = empty.toHair(1);
  EXPECT_EQ(none->width, 0);
  EXPECT_TRUE(none->pixels.empty());
}

TEST(HairCanvasTest, PointToCell) {
  struct Row {
    float x, y;
    int c, r;
  };
  const Row rows[] = {{0, 0, 0, 0},    {9.9f, 0, 0, 0}, {10, 0, 1, 0},     {39.9f, 29.9f, 3, 2},
                      {40, 5, -1, -1}, {5, 30, -1, -1}, {-0.1f, 5, -1, -1}};
  for (const Row& row : rows) {
    int c = 7, r = 7;
    cellAt(row.x, row.y, 4, 3, 10.0f, c, r);
    EXPECT_EQ(c, row.c) << row.x << "," << row.y;
    EXPECT_EQ(r, row.r) << row.x << "," << row.y;
  }
}

TEST(HairCanvasTest, LineRingAndCornerJoinOnSmallGrids) {
  // Rows top first. Each case: may (c, r) be erased, and may it then be painted back.
  struct Row {
    std::vector<std::string> rows;
    bool diagonal;
    int c, r;
    bool erase;
  };
  const std::vector<std::string> ring = {"111", "1.1", "111"};
  const std::vector<std::string> bigRing = {"1111", "1..1", "1..1", "1111"};
  const std::vector<std::string> arch = {"1111", "1..1", "1..1", "1..1"};
  const std::vector<std::string> corner = {"11..", "11..", "..11", "..11"};
  const Row rows[] = {
      {{"11111"}, true, 4, 0, true},   // a line's end
      {{"11111"}, true, 1, 0, false},  // next to the end is still inside
      {{"1", "1", "1"}, false, 0, 1, false},
      {ring, true, 0, 0, true},  // every cell of a closed ring may go
      {ring, true, 1, 0, true},
      {ring, false, 2, 1, true},
      {bigRing, true, 1, 3, true},
      {bigRing, false, 0, 0, true},
      {arch, true, 1, 3, false},  // the top of an open ring holds both sides
      {arch, true, 0, 0, true},
      {arch, false, 3, 0, true},
      {corner, true, 1, 2, false},  // two blocks joined only at one corner
      {corner, true, 2, 1, false},
      {corner, true, 0, 3, true},
      {corner, false, 1, 2, true},  // without the diagonal rule they were apart already
  };
  for (const Row& row : rows) {
    HairCanvas canvas = canvasOf(row.rows);
    canvas.setDiagonal(row.diagonal);
    const std::string where = row.rows[0] + (row.diagonal ? " diagonal" : " edges") + " at " + std::to_string(row.c) +
                              "," + std::to_string(row.r);
    const int used = canvas.usedCount();
    EXPECT_EQ(canvas.draw(row.c, row.r, 0), row.erase ? HairCanvas::kDone : HairCanvas::kWouldSplit) << where;
    EXPECT_EQ(canvas.usedCount(), row.erase ? used - 1 : used) << where;
    if (row.erase) {
      // The hole touches what is left, so it may be painted back.
      EXPECT_TRUE(canvas.checkContinuousAdd(row.c, row.r)) << where;
      EXPECT_EQ(canvas.draw(row.c, row.r, 3), HairCanvas::kDone) << where;
      EXPECT_EQ(canvas.usedCount(), used) << where;
    }
  }
  // Joining two pieces at a corner is a legal stroke with the diagonal rule only.
  HairCanvas apart = canvasOf({"1..", "...", "..1"});
  EXPECT_TRUE(apart.checkContinuousAdd(1, 1));
  apart.setDiagonal(false);
  EXPECT_FALSE(apart.checkContinuousAdd(1, 1));
}
