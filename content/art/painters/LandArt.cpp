/*
 * Paints the outdoor scenery: skies, hills, clouds, ground, plants and animals. Trees, plants and
 * animals are composed on a scratch canvas, outlined and then copied, while skies, clouds and
 * grass go straight to the caller's canvas without an outline. Scattered marks come from fixed
 * steps or from cellHash, which depends on nothing but the cell, so a picture comes out the same
 * each time. addLandArt pairs the painters with their file names and canvas sizes, and several
 * painters use fixed coordinates that suit only those sizes.
 */
#include "content/art/painters/LandArt.h"

#include "content/art/painters/Kit.h"

#include <cstdint>

namespace art {

namespace {

constexpr Ramp kCloud{pal::silver, pal::white, pal::white};
constexpr Ramp kHillFar{pal::pine, pal::pine, pal::green};
constexpr Ramp kFur{pal::umber, pal::brown, pal::tan};
constexpr Ramp kGreyFur{pal::slate, pal::grey, pal::silver};
constexpr Ramp kRedFur{pal::wine, pal::orange, pal::sand};

// A fixed, well-mixed number for a grid cell: places tufts and flowers on a regular lattice with
// a small jitter, the same on every build.
std::uint32_t cellHash(int x, int y) {
  // The casts to unsigned come first so that the large products wrap instead of overflowing a
  // signed int.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// Solid horizontal bands, top to bottom, each `rows[i]` out of 48 rows of the picture. The sky
// is stretched over the whole view, so it carries no dither or single-pixel detail that would
// turn into large squares.
void bands(Canvas& c, const Rgba* colours, const int* rows, int count) {
  int y = 0;
  for (int i = 0; i < count; ++i) {
    // The last band takes whatever is left, so rounding in the division cannot leave a strip
    // uncovered, and its own entry in rows is not read.
    const int end = i + 1 == count ? c.height() : y + rows[i] * c.height() / 48;
    c.rect(0, y, c.width(), end - y, colours[i]);
    y = end;
  }
}

void hill(Canvas& c, const Ramp& ramp) {
  // The ellipse is nearly twice as tall as the canvas, so only its upper half lies inside: at
  // height 32 it spans 62 rows from row 1.
  Mask m = c.mask().ellipse(1, 1, c.width() - 2, c.height() * 2 - 2);
  c.shade(m, ramp, 2);
  // Rows of darker dots: bushes on the slope.
  for (int y = c.height() / 3; y < c.height() - 2; y += 5)
    for (int x = (y * 3) % 7; x < c.width(); x += 9)
      if (m.at(x, y) && m.at(x + 1, y + 1)) {
        // Each dot is two dark pixels under a lit one. The start x shifts from row to row: rows
        // 10, 15 and 20 start at 2, 3 and 4 when the height is 32.
        c.set(x, y, pal::pine);
        c.set(x + 1, y, pal::pine);
        c.set(x, y - 1, ramp.light);
      }
  c.outline();
}

void cloud(Canvas& c) {
  const int w = c.width(), h = c.height();
  Mask m = c.mask();
  // All three ellipses end on row h - 2, whatever the height, which gives the cloud a level base.
  m.ellipse(1, h / 3, w / 2, h - h / 3 - 1)
      .ellipse(w / 4, 1, w / 2, h - 2)
      .ellipse(w / 2, h / 4, w / 2 - 1, h - h / 4 - 1);
  c.shade(m, kCloud, 2);
  c.recolour(pal::silver, pal::ice);
}

void grass(Canvas& c) {
  // The ground: green with one darker blade in some 4 x 4 cells, staggered so no rows show.
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) c.set(x, y, pal::green);
  for (int gy = 0; gy < c.height() / 4; ++gy)
    for (int gx = 0; gx < c.width() / 4; ++gx) {
      // Adding 1000 to gx keeps this pattern from repeating the hashes used for the tufts below.
      const std::uint32_t h = cellHash(gx + 1000, gy);
      if (h % 3 != 0) continue;
      // The offsets reach 3 across and 2 down, so a blade two rows tall still ends inside its 4 x
      // 4 cell.
      const int x = gx * 4 + static_cast<int>((h >> 4) % 4), y = gy * 4 + static_cast<int>((h >> 6) % 3);
      c.set(x, y, pal::pine);
      c.set(x, y + 1, pal::pine);
    }
  // Tufts, flowers and bare patches on an 8-pixel lattice; the picture tiles seamlessly because
  // every mark stays inside its own cell.
  for (int gy = 0; gy < c.height() / 8; ++gy)
    for (int gx = 0; gx < c.width() / 8; ++gx) {
      const std::uint32_t h = cellHash(gx, gy);
      // Offsets run from 1 to 5 across and 2 to 5 down. The largest marks are 3 pixels wide and 3
      // tall, so they reach at most 7 and stay in the cell.
      const int x = gx * 8 + 1 + static_cast<int>(h % 5), y = gy * 8 + 2 + static_cast<int>((h >> 3) % 4);
      // Of the eight values, three give a tuft, one a flower, one bare earth, and the other three
      // leave the cell plain.
      switch ((h >> 6) % 8) {
        case 0:
        case 1:
        case 2:  // a tuft
          c.set(x, y, pal::lime);
          c.set(x + 2, y, pal::lime);
          c.set(x + 1, y + 1, pal::lime);
          c.set(x + 1, y + 2, pal::pine);
          break;
        case 3:  // a flower
          c.set(x, y, (h >> 9) & 1 ? pal::gold : pal::pink);
          c.set(x, y + 1, pal::pine);
          break;
        case 4:  // bare earth
          c.rect(x, y, 3, 2, pal::brown);
          c.set(x, y, pal::tan);
          break;
        default:
          break;
      }
    }
}

void roundTree(Canvas& c, int trunkW, int trunkH) {
  const int w = c.width(), h = c.height();
  Canvas t(w, h);
  t.shade(t.mask().rect(w / 2 - trunkW / 2, h - trunkH - 1, trunkW, trunkH), pal::wood);
  // The crown's last row is the trunk's first: with h = 40 and trunkH = 12 both are row 27, so no
  // gap opens between them.
  Mask crown = t.mask().ellipse(1, 1, w - 2, h - trunkH - 1);
  crown.ellipse(2, (h - trunkH) / 3, w / 2, (h - trunkH) / 2)
      .ellipse(w / 2 - 2, (h - trunkH) / 3, w / 2, (h - trunkH) / 2);
  t.shade(crown, pal::leaf, 2);
  // Leaf clusters: a lattice of dark notches inside the crown.
  for (int y = 4; y < h - trunkH - 3; y += 5)
    for (int x = 3 + (y / 5 % 2) * 3; x < w - 3; x += 6)
      if (crown.at(x, y) && crown.at(x, y + 2) && crown.at(x - 2, y) && crown.at(x + 1, y - 2)) {
        // A leaf cluster: its shadow below, its lit edge above and to the left.
        t.set(x, y, pal::pine);
        // Rows y = 4, 9 and 14 give y / 5 = 0, 1 and 2, so the clusters start at x = 3 and 6 in
        // turn; the mask tests around the point keep them off the crown's rim.
        t.set(x + 1, y, pal::pine);
        t.set(x - 1, y - 1, pal::lime);
      }
  t.outline();
  c.blit(t, 0, 0);
}

void pine(Canvas& c) {
  const int w = c.width(), h = c.height();
  Canvas t(w, h);
  t.shade(t.mask().rect(w / 2 - 1, h - 5, 3, 4), pal::wood);
  for (int tier = 0; tier < 3; ++tier) {
    // On the 16 x 24 canvas the tops are 1, 5 and 10, each tier spans 9 rows, and the half widths
    // are 3, 5 and 7, so a wider tier overlaps the one above it.
    const int top = 1 + tier * (h - 6) / 4;
    const int bottom = top + (h - 6) / 2;
    const int half = 3 + tier * (w / 2 - 4) / 2;
    t.shade(t.mask().polygon({{w / 2, top}, {w / 2 + half, bottom}, {w / 2 - half, bottom}}), pal::leaf);
  }
  t.outline();
  c.blit(t, 0, 0);
}

void bush(Canvas& c) {
  Canvas t(c.width(), c.height());
  Mask m = t.mask().ellipse(1, 2, 8, 6).ellipse(5, 1, 8, 7).ellipse(9, 3, 6, 5);
  t.shade(m, pal::leaf);
  t.set(5, 4, pal::red);
  t.set(10, 5, pal::red);
  t.outline();
  c.blit(t, 0, 0);
}

void stone(Canvas& c) {
  Canvas t(c.width(), c.height());
  t.shade(t.mask().polygon({{2, 2}, {6, 1}, {10, 3}, {10, 5}, {1, 5}}), pal::stone);
  t.outline();
  c.blit(t, 0, 0);
}

void grave(Canvas& c) {
  Canvas t(c.width(), c.height());
  t.shade(t.mask().rect(3, 1, 2, 6).rect(1, 2, 6, 2), pal::stone);
  t.shade(t.mask().rect(1, 7, 6, 1), pal::wood);
  t.outline();
  c.blit(t, 0, 0);
}

// An animal seen from the side, facing right, on a 16 x 14 canvas.
void animal(Canvas& c, const std::string& kind) {
  Canvas t(c.width(), c.height());
  auto eye = [&](int x, int y) { t.set(x, y, pal::ink); };
  if (kind == "deer") {
    t.shade(t.mask().ellipse(3, 5, 9, 5).rect(4, 9, 1, 4).rect(10, 9, 1, 4).rect(6, 9, 1, 4).rect(8, 9, 1, 4), kFur);
    t.shade(t.mask().rect(11, 2, 2, 5).ellipse(11, 1, 4, 3), kFur);
    t.shade(t.mask().line(11, 1, 10, 0).line(13, 1, 14, 0), pal::straw);
    eye(13, 2);
  } else if (kind == "rabbit") {
    t.shade(t.mask().ellipse(3, 7, 8, 6).ellipse(9, 5, 5, 5), kGreyFur);
    t.shade(t.mask().rect(10, 1, 1, 5).rect(12, 1, 1, 5), kGreyFur);
    t.set(3, 8, pal::white);
    eye(12, 6);
  } else if (kind == "boar") {
    t.shade(t.mask().ellipse(2, 4, 11, 7).polygon({{11, 5}, {15, 8}, {12, 10}}).rect(4, 10, 2, 3).rect(9, 10, 2, 3),
            kFur);
    t.set(14, 9, pal::white);
    t.shade(t.mask().rect(3, 3, 7, 1), {pal::umber, pal::umber, pal::umber});
    eye(12, 6);
  } else if (kind == "wolf") {
    t.shade(t.mask().ellipse(2, 5, 10, 5).rect(3, 9, 1, 4).rect(5, 9, 1, 4).rect(9, 9, 1, 4).rect(11, 9, 1, 4),
            kGreyFur);
    t.shade(t.mask().polygon({{10, 3}, {12, 1}, {13, 3}, {15, 6}, {11, 7}}), kGreyFur);
    t.shade(t.mask().line(0, 4, 2, 6), kGreyFur);
    eye(12, 4);
  } else if (kind == "crow") {
    t.shade(t.mask().ellipse(3, 4, 9, 6).ellipse(9, 2, 5, 5).polygon({{1, 6}, {4, 6}, {3, 9}}), pal::night);
    t.shade(t.mask().polygon({{13, 4}, {15, 5}, {13, 6}}), pal::coin);
    t.shade(t.mask().rect(6, 10, 1, 3).rect(8, 10, 1, 3), pal::coin);
    t.set(11, 3, pal::white);
  } else if (kind == "fish") {
    t.shade(t.mask().ellipse(3, 4, 11, 6).polygon({{0, 3}, {4, 7}, {0, 11}}), pal::frost);
    t.set(6, 7, pal::blue);
    t.set(8, 7, pal::blue);
    eye(11, 6);
  } else if (kind == "bee") {
    t.shade(t.mask().ellipse(3, 5, 10, 7), pal::coin);
    t.fill(t.mask().rect(6, 5, 1, 7).rect(9, 5, 1, 7), pal::ink);
    t.shade(t.mask().ellipse(5, 1, 4, 4).ellipse(8, 1, 4, 4), {pal::silver, pal::ice, pal::white});
    eye(11, 7);
  } else {  // fox
    // Any kind not matched above lands here, so a misspelt name in addLandArt would be drawn as a
    // fox without an error.
    t.shade(t.mask().ellipse(3, 5, 9, 5).rect(4, 9, 1, 4).rect(10, 9, 1, 4).polygon({{0, 5}, {4, 6}, {2, 9}}), kRedFur);
    t.shade(t.mask().polygon({{10, 3}, {11, 1}, {13, 3}, {15, 6}, {11, 7}}), kRedFur);
    t.set(0, 5, pal::white);
    eye(12, 4);
  }
  t.outline();
  c.blit(t, 0, 0);
}

}  // namespace

void addLandArt(ArtBook& book) {
  book.add("land/sky_light.png", 16, 48, [](Canvas& c) {
    const Rgba colours[] = {pal::blue, pal::sky, pal::ice, pal::white};
    const int rows[] = {18, 16, 10, 4};
    bands(c, colours, rows, 4);
  });
  book.add("land/sky_dark.png", 16, 48, [](Canvas& c) {
    const Rgba colours[] = {pal::ink, pal::navy, pal::plum, pal::pink};
    const int rows[] = {18, 16, 10, 4};
    bands(c, colours, rows, 4);
  });
  book.add("land/hill01.png", 96, 32, [](Canvas& c) { hill(c, pal::leaf); });
  book.add("land/hill02.png", 80, 28, [](Canvas& c) { hill(c, kHillFar); });
  book.add("land/cloud01.png", 32, 12, cloud);
  book.add("land/cloud02.png", 24, 10, cloud);
  book.add("land/cloud03.png", 40, 14, cloud);
  // Both sides are multiples of 8, so the 4 and 8 pixel cells of grass() fill the picture exactly.
  book.add("land/grass01.png", 128, 256, grass);
  book.add("land/tree01.png", 24, 40, [](Canvas& c) { roundTree(c, 4, 12); });
  book.add("land/tree02b.png", 16, 24, pine);
  book.add("land/tree03a.png", 14, 24, [](Canvas& c) { roundTree(c, 2, 8); });
  book.add("land/green02ba.png", 16, 9, bush);
  book.add("land/stone06.png", 12, 7, stone);
  book.add("land/death.png", 8, 9, grave);
  for (const char* kind : {"deer", "rabbit", "boar", "wolf", "crow", "fish", "bee", "fox"}) {
    const std::string k = kind;
    book.add("land/org_" + k + ".png", 16, 14, [k](Canvas& c) { animal(c, k); });
  }
}

}  // namespace art
