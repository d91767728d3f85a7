/*
 * Draws village and fort pictures from rectangles, ellipses and polygons measured against the
 * canvas size. Each building is composed on a scratch canvas, then outlined as one silhouette and
 * copied to the caller's canvas, so outline() has to come after the last shape. The shapes mix
 * fixed offsets with the width and height, so a canvas size in addBuildingArt and the numbers in
 * its painter belong together.
 */
#include "content/art/painters/BuildingArt.h"

namespace art {

namespace {

constexpr Ramp kThatch{pal::brown, pal::sand, pal::cream};
constexpr Ramp kTile = pal::fire;
constexpr Ramp kTimber = pal::wood;

// Battlements along the top of a wall from x to x + w at height y.
void crenels(Mask& m, int x, int y, int w) {
  // Each merlon is 2 pixels wide with a gap of 2, and the bound drops one that would stick out:
  // from x = 1 with w = 16 they start at 1, 5, 9 and 13.
  for (int i = x; i + 2 <= x + w; i += 4) m.rect(i, y, 2, 2);
}

void door(Canvas& c, int x, int y, int w, int h) {
  c.rect(x, y, w, h, pal::umber);
  c.rect(x, y, w, 1, pal::ink);
}

void window(Canvas& c, int x, int y) {
  c.rect(x, y, 2, 2, pal::navy);
  c.set(x, y, pal::sky);
}

// Gabled house: walls, a roof of `roof`, a door and windows; the building stands on the bottom.
void gabled(Canvas& c, const Ramp& walls, const Ramp& roof, int roofHeight) {
  const int w = c.width(), h = c.height();
  Canvas t(w, h);
  t.shade(t.mask().rect(3, roofHeight, w - 6, h - roofHeight - 1), walls);
  // The ridge covers two columns because the widths are even; at w = 28 it lies on 13 and 14, and
  // the eaves reach 2 pixels past the walls on each side.
  t.shade(t.mask().polygon({{1, roofHeight + 1}, {w / 2 - 1, 1}, {w / 2, 1}, {w - 2, roofHeight + 1}}), roof, 2);
  door(t, w / 2 - 2, h - 8, 4, 7);
  window(t, 6, roofHeight + 3);
  window(t, w - 8, roofHeight + 3);
  t.outline();
  c.blit(t, 0, 0);
}

void granary(Canvas& c) {
  const int w = c.width(), h = c.height();
  Canvas t(w, h);
  t.shade(t.mask().rect(5, 10, w - 10, h - 11), pal::straw);
  t.shade(t.mask().ellipse(3, 1, w - 6, 16).rect(3, 9, w - 6, 2), kThatch, 2);
  t.shade(t.mask().rect(4, h - 3, 3, 2).rect(w - 7, h - 3, 3, 2), kTimber);
  door(t, w / 2 - 2, h - 9, 4, 6);
  for (int x = 6; x < w - 6; x += 3) t.set(x, 12, pal::tan);
  t.outline();
  c.blit(t, 0, 0);
}

void temple(Canvas& c) {
  const int w = c.width(), h = c.height();
  Canvas t(w, h);
  t.shade(t.mask().rect(2, h - 4, w - 4, 3), pal::stone);
  for (int x = 5; x + 3 <= w - 4; x += 6) t.shade(t.mask().rect(x, 12, 3, h - 16), pal::metal);
  t.shade(t.mask().rect(3, 10, w - 6, 2), pal::stone);
  t.shade(t.mask().polygon({{2, 10}, {w / 2 - 1, 2}, {w / 2, 2}, {w - 3, 10}}), pal::coin, 2);
  t.fill(t.mask().rect(w / 2 - 1, 5, 2, 2), pal::orange);
  t.outline();
  c.blit(t, 0, 0);
}

void palisade(Canvas& c) {
  const int w = c.width(), h = c.height();
  Canvas t(w, h);
  for (int x = 1; x + 3 <= w - 1; x += 4) t.shade(t.mask().rect(x, 3, 3, h - 4).rect(x + 1, 1, 1, 2), kTimber);
  t.fill(t.mask().rect(1, 6, w - 2, 1).rect(1, h - 5, w - 2, 1), pal::umber);
  t.outline();
  c.blit(t, 0, 0);
}

void tower(Canvas& c, const Ramp& body, bool roofed) {
  const int w = c.width(), h = c.height();
  Canvas t(w, h);
  // The body starts lower under a roof, which needs rows 0 to 8, than under battlements, which
  // take only rows 0 and 1.
  const int top = roofed ? 10 : 4;
  t.shade(t.mask().rect(3, top, w - 6, h - top - 1), body);
  Mask head = t.mask().rect(1, top - 2, w - 2, 3);
  // Battlements join the mask before it is shaded, so head and merlons are lit as one piece.
  if (!roofed) crenels(head, 1, top - 4, w - 2);
  t.shade(head, body);
  if (roofed) t.shade(t.mask().polygon({{0, top - 2}, {w / 2 - 1, 0}, {w / 2, 0}, {w - 1, top - 2}}), kTile, 2);
  door(t, w / 2 - 2, h - 7, 4, 6);
  t.fill(t.mask().rect(w / 2 - 1, top + 3, 2, 3), pal::ink);
  t.outline();
  c.blit(t, 0, 0);
}

void stoneWall(Canvas& c) {
  const int w = c.width(), h = c.height();
  Canvas t(w, h);
  Mask m = t.mask().rect(1, 4, w - 2, h - 5);
  crenels(m, 1, 2, w - 2);
  t.shade(m, pal::stone);
  // Stepping y by 3 flips its parity each time, so the joints start at x = 4 on row 7, at 2 on row
  // 10, and stay staggered like brickwork.
  for (int y = 7; y < h - 1; y += 3)
    for (int x = 2 + (y % 2) * 2; x < w - 2; x += 5) t.set(x, y, pal::slate);
  t.outline();
  c.blit(t, 0, 0);
}

void bastion(Canvas& c) {
  const int w = c.width(), h = c.height();
  Canvas t(w, h);
  Mask m = t.mask().polygon({{2, 8}, {w - 3, 8}, {w - 1, h - 2}, {0, h - 2}});
  crenels(m, 2, 6, w - 4);
  t.shade(m, pal::stone, 2);
  door(t, w / 2 - 3, h - 9, 6, 7);
  // At w = 36 the pole is column 18, where crenels() also starts a merlon, so the flag stands on
  // it.
  t.fill(t.mask().rect(w / 2, 0, 1, 7), pal::brown);
  t.shade(t.mask().rect(w / 2 + 1, 0, 5, 3), pal::cloth);
  t.outline();
  c.blit(t, 0, 0);
}

void citadel(Canvas& c) {
  const int w = c.width(), h = c.height();
  Canvas t(w, h);
  Mask wall = t.mask().rect(2, 16, w - 4, h - 17);
  crenels(wall, 2, 14, w - 4);
  t.shade(wall, pal::stone, 2);
  // The keep overlaps the wall by two rows, and the corner towers are drawn after both, which puts
  // them in front.
  Mask keep = t.mask().rect(w / 2 - 7, 6, 14, 12);
  crenels(keep, w / 2 - 7, 4, 14);
  t.shade(keep, pal::metal);
  t.shade(t.mask().rect(1, 10, 6, h - 11).rect(w - 7, 10, 6, h - 11), pal::stone);
  t.shade(
      t.mask().polygon({{0, 10}, {3, 4}, {4, 4}, {7, 10}}).polygon({{w - 8, 10}, {w - 5, 4}, {w - 4, 4}, {w - 1, 10}}),
      kTile);
  door(t, w / 2 - 3, h - 10, 6, 9);
  t.fill(t.mask().rect(w / 2 - 1, 9, 2, 3), pal::ink);
  t.outline();
  c.blit(t, 0, 0);
}

}  // namespace

void addBuildingArt(ArtBook& book) {
  book.add("building/bld_house.png", 28, 24, [](Canvas& c) { gabled(c, pal::straw, kTile, 10); });
  book.add("building/bld_granary.png", 28, 28, granary);
  book.add("building/bld_storehouse.png", 32, 26, [](Canvas& c) { gabled(c, kTimber, kThatch, 9); });
  book.add("building/bld_temple.png", 32, 32, temple);
  book.add("building/fort_palisade.png", 36, 16, palisade);
  book.add("building/fort_watchtower.png", 16, 32, [](Canvas& c) { tower(c, kTimber, true); });
  book.add("building/fort_stonewall.png", 40, 18, stoneWall);
  book.add("building/fort_archertower.png", 18, 36, [](Canvas& c) { tower(c, pal::stone, false); });
  book.add("building/fort_bastion.png", 36, 28, bastion);
  book.add("building/fort_citadel.png", 40, 36, citadel);
}

}  // namespace art
