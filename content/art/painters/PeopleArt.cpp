#include "content/art/painters/PeopleArt.h"

#include "content/art/painters/Kit.h"

#include <cstdio>
#include <set>

namespace art {

namespace {

constexpr Ramp kOwn = pal::water;    // the player's side wears blue
constexpr Ramp kEnemy = pal::cloth;  // the enemy wears red

// A body 8 x 10: tunic with a belt, arms apart from it with hands, two legs with feet; outlined.
void body(Canvas& c, const Ramp& tunic) {
  Canvas t(c.width(), c.height());
  t.fill(t.mask().rect(1, 1, 1, 3).rect(6, 1, 1, 3), tunic.dark);
  t.set(1, 4, pal::skin);
  t.set(6, 4, pal::skin);
  t.shade(t.mask().rect(2, 0, 4, 6), tunic);
  t.rect(2, 4, 4, 1, pal::brown);
  t.fill(t.mask().rect(2, 6, 1, 2).rect(5, 6, 1, 2), pal::umber);
  t.fill(t.mask().rect(1, 8, 2, 1).rect(5, 8, 2, 1), pal::ink);
  t.outline();
  // The feet stand on the bottom row.
  c.blit(t, 0, 1);
}

// A head 6 x 7 with a cap or helmet in the side's colour; battle heads frown.
void head(Canvas& c, const Ramp* band, bool helmet, bool battle) {
  Canvas t(c.width(), c.height());
  t.shade(t.mask().ellipse(0, 1, 6, 6), pal::flesh);
  t.set(1, 4, pal::ink);
  t.set(4, 4, pal::ink);
  if (battle) {
    t.set(1, 3, pal::umber);
    t.set(4, 3, pal::umber);
  }
  t.set(2, 6, pal::wine);
  t.set(3, 6, pal::wine);
  if (band != nullptr) {
    t.shade(t.mask().ellipse(0, 0, 6, 4).rect(0, 2, 6, 1), helmet ? pal::metal : pal::wood);
    t.rect(0, 3, 6, 1, band->mid);
    if (helmet) t.rect(2, 0, 2, 1, band->light);
  }
  c.blit(t, 0, 0);
}

// A square cell, white so the game can tint it, with a shaded lower-right corner.
void hairCell(Canvas& c) {
  c.rect(0, 0, c.width(), c.height(), pal::white);
  if (c.width() >= 3) c.set(c.width() - 1, c.height() - 1, pal::silver);
}

void brushBody(Canvas& c) {
  Canvas t(c.width(), c.height());
  Mask handle = t.mask();
  handle.line(3, 15, 9, 9).line(4, 15, 10, 9).line(3, 14, 9, 8);
  t.shade(handle, pal::wood);
  t.shade(t.mask().polygon({{9, 7}, {11, 9}, {10, 10}, {8, 8}}), pal::metal);
  t.outline();
  c.blit(t, 0, 0);
}

void brushColour(Canvas& c) {
  // The bristles alone, white for the game to tint; they sit on the brush body's tip.
  Canvas t(c.width(), c.height());
  t.fill(t.mask().polygon({{10, 6}, {14, 2}, {15, 3}, {12, 8}}), pal::white);
  t.set(14, 3, pal::silver);
  t.outline();
  c.blit(t, 0, 0);
}

void eraser(Canvas& c) {
  Canvas t(c.width(), c.height());
  t.shade(t.mask().polygon({{3, 10}, {10, 3}, {15, 8}, {8, 15}}), {pal::wine, pal::pink, pal::white});
  t.shade(t.mask().polygon({{3, 10}, {6, 7}, {11, 12}, {8, 15}}), pal::water);
  t.outline();
  c.blit(t, 0, 0);
}

}  // namespace

void paintHairHead(Canvas& c, int width, int height, int cell) {
  const int cols = width + 2, rows = height + 4;
  Mask head(cols, rows);
  head.ellipse(0, 1, cols, rows - 1).rect(0, 2, cols, rows - 4);
  auto cellRect = [&](int col, int row, Rgba colour) { c.rect(col * cell, row * cell, cell, cell, colour); };
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      if (!head.at(col, row)) continue;
      const bool edge = !head.at(col - 1, row) || !head.at(col + 1, row) || !head.at(col, row + 1);
      const bool top = !head.at(col, row - 1);
      cellRect(col, row, edge ? pal::skinShade : top ? pal::cream : pal::skin);
      // The canvas cells carry a shaded corner pixel, so the drawing grid shows.
      const bool canvas = col >= 1 && col <= width && row >= 1 && row <= height;
      if (canvas && cell >= 2) c.set(col * cell + cell - 1, row * cell + cell - 1, pal::skinShade);
    }
  const int face = height + 1;  // the first face row under the canvas
  const int left = cols / 2 - 2, right = cols - 1 - left;
  cellRect(left, face, pal::ink);
  cellRect(right, face, pal::ink);
  cellRect(left, face + 1, pal::pink);
  cellRect(right, face + 1, pal::pink);
  for (int col = left + 1; col < right; ++col) cellRect(col, face + 2, pal::wine);
}

void addPeopleArt(ArtBook& book, const std::vector<HairLevelArt>& levels) {
  book.add("pixman/pixman_body.png", 8, 10, [](Canvas& c) { body(c, kOwn); });
  book.add("pixman/pixman_body_a.png", 8, 10, [](Canvas& c) { body(c, kEnemy); });
  // The villagers' head: the first hair level's head at one pixel per cell.
  book.add("pixman/pixhead_00.png", 6, 7, [](Canvas& c) { paintHairHead(c, 4, 3, 1); });
  book.add("pixman/pixhead_01.png", 6, 7, [](Canvas& c) { head(c, &kOwn, false, false); });
  book.add("pixman/pixhead_01a.png", 6, 7, [](Canvas& c) { head(c, &kEnemy, false, false); });
  book.add("pixman/pixhead_02.png", 6, 7, [](Canvas& c) { head(c, &kOwn, true, true); });
  book.add("pixman/pixhead_02a.png", 6, 7, [](Canvas& c) { head(c, &kEnemy, true, true); });

  std::set<int> cells;
  for (const HairLevelArt& level : levels) {
    ArtPiece piece;
    piece.name = "pixman/" + level.background + ".png";
    if (book.find(piece.name) != nullptr) continue;
    piece.width = (level.width + 2) * level.cellSize;
    piece.height = (level.height + 4) * level.cellSize;
    piece.finestBase = true;
    piece.group = AtlasGroup::People;
    const HairLevelArt l = level;
    piece.paint = [l](Canvas& c) { paintHairHead(c, l.width, l.height, l.cellSize); };
    book.add(std::move(piece));
    cells.insert(level.cellSize);
  }
  for (int cell : cells) {
    char name[40];
    std::snprintf(name, sizeof name, "pixman/hair_%02d.png", cell);
    ArtPiece piece;
    piece.name = name;
    piece.width = piece.height = cell;
    piece.finestBase = true;
    piece.group = AtlasGroup::People;
    piece.paint = hairCell;
    book.add(std::move(piece));
  }

  book.add("pixman/hair_attrpix00.png", 5, 4, [](Canvas& c) {
    c.rect(1, 0, 3, 4, pal::white);
    c.rect(0, 1, 5, 2, pal::white);
  });
  book.add("pixman/hairbrush_bg.png", 22, 22, [](Canvas& c) {
    Mask ring = kit::roundRect(22, 22, 0, 0, 22, 22, 4);
    ring.rect(3, 3, 16, 16, false);
    c.fill(ring, pal::ink);
    Mask gold = kit::roundRect(22, 22, 1, 1, 20, 20, 3);
    gold.rect(3, 3, 16, 16, false);
    c.shade(gold, pal::coin);
  });
  book.add("pixman/hairbrush_body.png", 18, 18, brushBody);
  book.add("pixman/hairbrush_color.png", 18, 18, brushColour);
  book.add("pixman/hairbrush_eraser.png", 18, 18, eraser);
  book.add("pixman/hairtrade_bg.png", 44, 54, [](Canvas& c) {
    kit::plate(c, pal::coin, 4, 1);
    c.fill(kit::roundRect(44, 54, 3, 3, 38, 48, 2), Rgba{26, 48, 58, 200});
  });
}

}  // namespace art
