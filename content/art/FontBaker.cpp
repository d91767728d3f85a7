/*
 * Bakes one font variant at one scale in three stages: size a box for each available character,
 * spread the boxes over texture pages, then draw the pages and write the text description. The
 * glyphs vector is shared by all stages; pages hold indexes into it, and each entry picks up its
 * page and position during packing. Page images are saved before the description that names them.
 */
#include "content/art/FontBaker.h"

#include "content/art/Palette.h"
#include "content/art/SkylinePacker.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace art {

namespace {

// Unifont's base line: 14 of its 16 rows lie above it.
constexpr int kAscent = 14;

// The glyph pointer refers into the font given to bake(). The rectangle starts with a size only
// and gets its position once a page accepts it.
struct Baked {
  char32_t code;
  const UnifontGlyph* glyph;
  int page = 0;
  PackRect rect;
};

}  // namespace

std::string FontBaker::fontName(char variant, int scale) {
  return std::string("font_") + variant + "_x" + std::to_string(scale) + "-export.fnt";
}

bool FontBaker::bake(const UnifontHex& font, const std::set<char32_t>& characters, char variant, int scale,
                     const std::string& folder, std::set<char32_t>& missing, std::string& error) {
  // Any variant other than 'w' is drawn in plain ink without a shadow.
  const bool shadow = variant == 'w';
  const int extra = shadow ? scale : 0;
  std::vector<Baked> glyphs;
  for (char32_t c : characters) {
    const UnifontGlyph* g = font.glyph(c);
    if (g == nullptr) {
      // A missing character is recorded and skipped; it does not make the bake fail.
      missing.insert(c);
      continue;
    }
    Baked b{c, g, 0, {}};
    // The space gets an empty box and no pixels but keeps its entry, so it still advances the pen.
    // An 8 pixel wide glyph at scale 2 with shadow needs 8*2 + 2 = 18 pixels across.
    b.rect.width = c == U' ' ? 0 : g->width * scale + extra;
    b.rect.height = c == U' ' ? 0 : UnifontHex::kHeight * scale + extra;
    glyphs.push_back(b);
  }

  // Fill pages one after another: as many glyphs as fit a page go on it.
  const int padding = scale;
  std::vector<std::vector<std::size_t>> pages;
  std::vector<PackResult> sizes;
  std::size_t next = 0;
  while (next < glyphs.size()) {
    std::size_t count = glyphs.size() - next;
    while (true) {
      // The rectangles are rebuilt for each attempt, and positions are copied back only from the
      // one that fits.
      std::vector<PackRect> rects;
      for (std::size_t i = next; i < next + count; ++i) rects.push_back(glyphs[i].rect);
      const auto packed = SkylinePacker::pack(rects, padding, kMaxPageSize);
      if (packed) {
        std::vector<std::size_t> page;
        for (std::size_t i = 0; i < count; ++i) {
          glyphs[next + i].rect = rects[i];
          glyphs[next + i].page = static_cast<int>(pages.size());
          page.push_back(next + i);
        }
        pages.push_back(page);
        sizes.push_back(*packed);
        next += count;
        break;
      }
      // This must be tested before shrinking: 1 * 3 / 4 is 0, and an empty page would never move
      // next forward.
      if (count == 1) {
        error = "a glyph does not fit a font page";
        return false;
      }
      // Retries with three quarters of the glyphs, rounded down: 100, 75, 56, 42 and so on.
      count = count * 3 / 4;
    }
  }

  // Every page has the same size, as the format's one scaleW x scaleH says.
  int pageW = 1, pageH = 1;
  // Sizes start at 1, so the description stays well formed even when there are no glyphs and hence
  // no pages.
  for (const PackResult& r : sizes) pageW = std::max(pageW, r.width), pageH = std::max(pageH, r.height);
  // Cuts the four characters of ".fnt" to get the stem of the page names.
  const std::string stem = fontName(variant, scale).substr(0, fontName(variant, scale).size() - 4);
  const Rgba ink = shadow ? pal::white : pal::ink;
  std::vector<std::string> pageFiles;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    engine::Image image(pageW, pageH);
    for (std::size_t i : pages[p]) {
      const Baked& b = glyphs[i];
      if (b.rect.width == 0) continue;
      auto put = [&](int gx, int gy, Rgba c) {
        for (int y = 0; y < scale; ++y)
          for (int x = 0; x < scale; ++x) image.setPixel(b.rect.x + gx + x, b.rect.y + gy + y, c.r, c.g, c.b, c.a);
      };
      // The whole shadow is laid down before any white pixel; in a single pass the shadow of one
      // pixel would cover the white of a later neighbour.
      for (int y = 0; y < UnifontHex::kHeight; ++y)
        for (int x = 0; x < b.glyph->width; ++x) {
          if (!b.glyph->at(x, y)) continue;
          if (shadow) put((x + 1) * scale, (y + 1) * scale, pal::ink);
        }
      for (int y = 0; y < UnifontHex::kHeight; ++y)
        for (int x = 0; x < b.glyph->width; ++x)
          if (b.glyph->at(x, y)) put(x * scale, y * scale, ink);
    }
    pageFiles.push_back(stem + "_" + std::to_string(p) + ".png");
    if (!image.savePng(folder + "/" + pageFiles.back())) {
      error = "cannot write " + folder + "/" + pageFiles.back();
      return false;
    }
  }

  std::ostringstream out;
  out << "info face=\"Unifont\" size=" << UnifontHex::kHeight * scale
      << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 padding=0,0,0,0 spacing=" << padding << ","
      << padding << "\n";
  // At scale 2 with shadow the line height is 16*2 + 2 = 34 and the base 14*2 = 28.
  out << "common lineHeight=" << UnifontHex::kHeight * scale + extra << " base=" << kAscent * scale
      << " scaleW=" << pageW << " scaleH=" << pageH << " pages=" << pages.size() << " packed=0\n";
  for (std::size_t p = 0; p < pageFiles.size(); ++p) out << "page id=" << p << " file=\"" << pageFiles[p] << "\"\n";
  out << "chars count=" << glyphs.size() << "\n";
  for (const Baked& b : glyphs) {
    // The advance leaves out the shadow, so an 18 pixel wide box may advance by only 16 and its
    // shadow reaches under the next glyph.
    out << "char id=" << static_cast<unsigned long>(b.code) << " x=" << b.rect.x << " y=" << b.rect.y
        << " width=" << b.rect.width << " height=" << b.rect.height
        << " xoffset=0 yoffset=0 xadvance=" << b.glyph->width * scale << " page=" << b.page << " chnl=15\n";
  }
  std::ofstream file(folder + "/" + fontName(variant, scale), std::ios::binary);
  file << out.str();
  if (!file) {
    error = "cannot write " + folder + "/" + fontName(variant, scale);
    return false;
  }
  return true;
}

}  // namespace art
