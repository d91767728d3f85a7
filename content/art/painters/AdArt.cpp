/*
 * Paints each poster in layers, sky first, then hills, symbol and word, and registers it as a JPEG
 * piece kept out of the atlases.
 */
#include "content/art/painters/AdArt.h"

#include "content/art/Motifs.h"
#include "content/art/painters/Kit.h"

#include <cstdio>

namespace art {

namespace {

struct Poster {
  const char* symbol;
  const char* line;
  Ramp sky;
};

// The seven cross-promotion pictures: a landscape, a large symbol and a short line.
constexpr Poster kPosters[] = {
    {"house", "VILLAGE", {pal::blue, pal::sky, pal::ice}},
    {"crown", "PIXEL HAIR", {pal::plum, pal::pink, pal::cream}},
    {"banner", "CLANS", {pal::navy, pal::blue, pal::sky}},
    {"swords", "WAR", {pal::wine, pal::orange, pal::gold}},
    {"sun", "GOD POWER", {pal::orange, pal::gold, pal::cream}},
    {"coin", "TRADE", {pal::pine, pal::green, pal::lime}},
    {"book", "RESEARCH", {pal::ink, pal::navy, pal::plum}},
};

void poster(Canvas& c, const Poster& p) {
  const int w = c.width(), h = c.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Six bands step from dark to light, and bands 1 and 3 checker two neighbouring tones. At
      // height 80, row 13 gives 78 / 80 = 0 and row 14 gives 84 / 80 = 1.
      const int band = y * 6 / h;
      Rgba col = band < 2 ? p.sky.dark : band < 4 ? p.sky.mid : p.sky.light;
      if ((band == 1 || band == 3) && ((x + y) & 1)) col = band == 1 ? p.sky.mid : p.sky.light;
      c.set(x, y, col);
    }
  // Both ellipses reach below the canvas, so only their tops show as hills.
  Canvas land(w, h);
  land.shade(land.mask().ellipse(-10, h - 26, w / 2 + 20, 40).ellipse(w / 2 - 10, h - 22, w / 2 + 20, 40), pal::leaf,
             2);
  c.blit(land, 0, 0);
  kit::centre(c, motifs::byName(p.symbol), 3, 0, -10);
  kit::word(c, p.line, w / 2, h - 12, pal::paper, 1);
}

}  // namespace

void addAdArt(ArtBook& book) {
  // The bound must match the number of rows in kPosters, which is indexed with i.
  for (int i = 0; i < 7; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "ad/ad%02d.jpg", i + 1);
    ArtPiece piece;
    piece.name = name;
    piece.width = 120;
    piece.height = 80;
    piece.jpeg = true;
    piece.inAtlas = false;
    piece.group = AtlasGroup::Interface;
    // The copy is captured by value, so the painter does not depend on this loop.
    const Poster p = kPosters[i];
    piece.paint = [p](Canvas& c) { poster(c, p); };
    book.add(std::move(piece));
  }
}

}  // namespace art
