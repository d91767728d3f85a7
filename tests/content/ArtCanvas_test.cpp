// The drawing primitives the painters share: shapes set exactly the pixels they should, shading
// lights the top and left edges and darkens the bottom and right ones, the outline rings what
// was drawn, symbols render at whole scales, and the pixel alphabet measures what it draws.
#include "content/art/Canvas.h"
#include "content/art/Motif.h"
#include "content/art/PixelFont.h"

#include <gtest/gtest.h>

namespace {

using art::Canvas;
using art::Mask;
using art::Rgba;
namespace pal = art::pal;

int count(const Mask& m) {
  int n = 0;
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x) n += m.at(x, y);
  return n;
}

TEST(ArtMask, RectanglesClipAtTheEdges) {
  Mask m(4, 4);
  m.rect(-2, 1, 4, 10);
  EXPECT_EQ(count(m), 6);  // columns 0 and 1, rows 1 to 3
  EXPECT_TRUE(m.at(1, 3));
  EXPECT_FALSE(m.at(2, 1));
  EXPECT_FALSE(m.at(-1, 1));
}

TEST(ArtMask, EllipsesAreSymmetricAndInsideTheirBox) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{5, 5}, {6, 4}, {9, 14}, {1, 3}}) {
    Mask m(20, 20);
    m.ellipse(2, 3, w, h);
    EXPECT_GT(count(m), 0) << w << "x" << h;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        if (!m.at(x, y)) continue;
        EXPECT_TRUE(x >= 2 && x < 2 + w && y >= 3 && y < 3 + h) << w << "x" << h;
        EXPECT_TRUE(m.at(2 + w - 1 - (x - 2), y)) << "mirror left-right " << w << "x" << h;
        EXPECT_TRUE(m.at(x, 3 + h - 1 - (y - 3))) << "mirror top-bottom " << w << "x" << h;
      }
  }
}

TEST(ArtMask, PolygonsFillTheirInsideAndKeepTheirEdges) {
  Mask m(10, 10);
  m.polygon({{0, 0}, {9, 0}, {0, 9}});
  EXPECT_TRUE(m.at(0, 0));
  EXPECT_TRUE(m.at(9, 0));
  EXPECT_TRUE(m.at(0, 9));
  EXPECT_TRUE(m.at(2, 2));
  EXPECT_FALSE(m.at(8, 8));
  // Every pixel of the line between the two far corners is set.
  for (int i = 0; i <= 9; ++i) EXPECT_TRUE(m.at(9 - i, i)) << i;
}

TEST(ArtCanvas, ShadingLightsTopLeftAndDarkensBottomRight) {
  Canvas c(6, 6);
  c.shade(c.mask().rect(1, 1, 4, 4), pal::leaf);
  EXPECT_EQ(c.get(2, 1), pal::leaf.light);  // top edge
  EXPECT_EQ(c.get(1, 2), pal::leaf.light);  // left edge
  EXPECT_EQ(c.get(2, 4), pal::leaf.dark);   // bottom edge
  EXPECT_EQ(c.get(4, 2), pal::leaf.dark);   // right edge
  EXPECT_EQ(c.get(2, 2), pal::leaf.mid);    // inside
  EXPECT_EQ(c.get(4, 1), pal::leaf.mid);    // top-right corner: lit and shaded
  EXPECT_EQ(c.get(0, 0), pal::clear);
}

TEST(ArtCanvas, OutlineRingsWhatWasDrawnAndNothingElse) {
  Canvas c(5, 5);
  c.set(2, 2, pal::red);
  c.outline();
  EXPECT_EQ(c.get(2, 2), pal::red);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 2}, {3, 2}, {2, 1}, {2, 3}})
    EXPECT_EQ(c.get(x, y), pal::ink);
  EXPECT_EQ(c.get(1, 1), pal::clear);  // diagonal neighbours stay clear
  EXPECT_EQ(c.get(0, 2), pal::clear);
}

TEST(ArtCanvas, DitherAlternatesTwoColoursLikeACheckerboard) {
  Canvas c(4, 4);
  c.dither(c.mask().rect(0, 0, 4, 4), pal::white, pal::ink);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.get(x, y), (x + y) % 2 == 0 ? pal::white : pal::ink) << x << "," << y;
}

TEST(ArtCanvas, FlipMirrorsAndBlitSkipsClearPixels) {
  Canvas c(3, 1);
  c.set(0, 0, pal::red);
  c.flipHorizontally();
  EXPECT_EQ(c.get(2, 0), pal::red);
  EXPECT_EQ(c.get(0, 0), pal::clear);
  Canvas under(3, 1);
  under.rect(0, 0, 3, 1, pal::blue);
  under.blit(c, 0, 0);
  EXPECT_EQ(under.get(0, 0), pal::blue);
  EXPECT_EQ(under.get(2, 0), pal::red);
}

TEST(ArtMotif, RendersEachCellAsABlockWithAnOutline) {
  art::Motif m(4);
  m.layer(pal::coin).rect(1, 1, 2, 2);
  Canvas c(12, 12);
  m.render(c, 1, 1, 2);
  // Cells (1..2, 1..2) become pixels 3..6; the outline sits one pixel outside.
  EXPECT_EQ(c.get(3, 3), pal::coin.light);
  EXPECT_EQ(c.get(6, 6), pal::coin.dark);
  EXPECT_EQ(c.get(2, 4), pal::ink);
  EXPECT_EQ(c.get(7, 4), pal::ink);
  EXPECT_EQ(c.get(1, 1), pal::clear);
}

TEST(ArtPixelFont, MeasuresWhatItDraws) {
  const std::string word = "TILVANE 7";
  Mask m(80, 12);
  art::PixelFont::draw(m, word, 0, 0, 2);
  int right = -1, bottom = -1;
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x)
      if (m.at(x, y)) right = std::max(right, x), bottom = std::max(bottom, y);
  EXPECT_EQ(right + 1, art::PixelFont::measure(word, 2));
  EXPECT_EQ(bottom + 1, art::PixelFont::kGlyphHeight * 2);
  EXPECT_EQ(art::PixelFont::measure("", 3), 0);
}

}  // namespace
