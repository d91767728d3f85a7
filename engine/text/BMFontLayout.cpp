/*
 * Places characters in two passes: the first gathers them into lines, wrapping as it goes, and the
 * second measures the lines and turns a running pen into glyph positions. The result points into
 * the font's glyph map, so the font must outlive it.
 */
#include "engine/text/BMFontLayout.h"

#include <algorithm>

namespace engine {

namespace {

bool isSpace(char32_t cp) {
  return cp == U' ' || cp == U'\t' || cp == 0x3000;
}
// Covers everything from U+2E80 up, not just ideographs.
bool breaksBefore(char32_t cp) {
  return cp >= 0x2E80;
}

struct Item {
  char32_t cp;
  const BMFontGlyph* glyph;
  int kern;  // kerning with the previous character of the line
};

int advanceOf(const std::vector<Item>& line) {
  int width = 0;
  for (const Item& i : line) width += i.kern + (i.glyph ? i.glyph->xAdvance : 0);
  return width;
}

// The visible width: up to the right edge of the last glyph or its advance, whichever is wider.
int widthOf(const std::vector<Item>& line) {
  // An image can reach past its advance: offset 2 and width 12 with advance 10 give a right edge
  // of 14, not 10.
  int pen = 0, right = 0;
  for (const Item& i : line) {
    pen += i.kern;
    if (i.glyph) {
      right = std::max(right, pen + i.glyph->xOffset + i.glyph->width);
      pen += i.glyph->xAdvance;
    }
  }
  return std::max(pen, right);
}

void trimTrailingSpaces(std::vector<Item>& line) {
  while (!line.empty() && isSpace(line.back().cp)) line.pop_back();
}

}  // namespace

BMFontLayoutResult layoutBMFont(const BMFontFile& font, const std::u32string& text, int maxWidth,
                                TextHAlignment alignment) {
  std::vector<std::vector<Item>> lines(1);
  // Index in the current line where the next line could start; 0 means no such place yet.
  std::size_t breakAt = 0;
  for (char32_t cp : text) {
    if (cp == U'\r') continue;
    if (cp == U'\n') {
      lines.emplace_back();
      breakAt = 0;
      continue;
    }
    const BMFontGlyph* glyph = font.glyph(cp);
    if (glyph == nullptr) continue;
    std::vector<Item>* line = &lines.back();
    const int kern = line->empty() ? 0 : font.kerning(line->back().cp, cp);
    // A space never starts a wrap; it may overhang and is trimmed later. An empty line takes any
    // glyph, so one wider than maxWidth still gets placed.
    if (maxWidth > 0 && !line->empty() && !isSpace(cp) && advanceOf(*line) + kern + glyph->xAdvance > maxWidth) {
      std::vector<Item> carried;
      // With advances of 10 and a width of 40, "ab cd" overflows at d: breakAt is 3, c is carried
      // over, and the old line is trimmed to "ab". Without a break point nothing is carried and
      // the word splits before cp.
      if (!breaksBefore(cp) && breakAt > 0) {
        carried.assign(line->begin() + static_cast<std::ptrdiff_t>(breakAt), line->end());
        line->resize(breakAt);
      }
      trimTrailingSpaces(*line);
      lines.emplace_back(std::move(carried));
      // Adding a line can move the vector's storage, so the old pointer must not be used again.
      line = &lines.back();
      if (!line->empty()) line->front().kern = 0;
      breakAt = 0;
    }
    if (breaksBefore(cp) && !line->empty()) breakAt = line->size();
    // Kerning is looked up again because wrapping may have changed the preceding character.
    line->push_back(Item{cp, glyph, line->empty() ? 0 : font.kerning(line->back().cp, cp)});
    if (isSpace(cp)) breakAt = line->size();
  }

  BMFontLayoutResult out;
  const bool emptyText = lines.size() == 1 && lines.front().empty();
  out.lineCount = emptyText ? 0 : static_cast<int>(lines.size());
  std::vector<int> widths;
  int widest = 0;
  for (auto& line : lines) {
    // Without a wrap width, trailing spaces stay and count towards centring and right alignment.
    if (maxWidth > 0) trimTrailingSpaces(line);
    widths.push_back(widthOf(line));
    widest = std::max(widest, widths.back());
  }
  out.width = maxWidth > 0 ? maxWidth : widest;
  out.height = out.lineCount * font.lineHeight;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    int pen = 0;
    if (alignment == TextHAlignment::Center)
      pen = (out.width - widths[l]) / 2;
    else if (alignment == TextHAlignment::Right)
      pen = out.width - widths[l];
    for (const Item& item : lines[l]) {
      pen += item.kern;
      // Characters without a glyph were skipped in the first pass, so the pointer is not null.
      const BMFontGlyph& g = *item.glyph;
      if (g.width > 0 && g.height > 0)
        out.glyphs.push_back(
            {&g, pen + g.xOffset, static_cast<int>(l) * font.lineHeight + g.yOffset, static_cast<int>(l)});
      pen += g.xAdvance;
    }
  }
  return out;
}

}  // namespace engine
