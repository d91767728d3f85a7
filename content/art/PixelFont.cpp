/*
 * Stamps short words into a mask from a table of tiny bit patterns. draw looks up each character
 * with find and fills one square, scale pixels on a side, for each set bit. measure works from the
 * character count alone, so both must use the same step of kGlyphWidth + 1 cells.
 */
#include "content/art/PixelFont.h"

#include <cstring>

namespace art {

namespace {

// Rows top to bottom, three bits each (4 = left column).
struct Glyph {
  char c;
  // A row of 5 is binary 101: left and right columns lit, the middle one empty.
  unsigned char rows[5];
};

constexpr Glyph kGlyphs[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
    {'!', {2, 2, 2, 0, 2}}, {'?', {6, 1, 2, 0, 2}}, {'+', {0, 2, 7, 2, 0}}, {'-', {0, 0, 7, 0, 0}},
    {'x', {0, 5, 2, 5, 0}}, {' ', {0, 0, 0, 0, 0}},
};

// The match is exact, so a lower-case letter other than 'x' gives null.
const Glyph* find(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

}  // namespace

int PixelFont::measure(const std::string& text, int scale) {
  // Without this the formula below would give -scale for an empty word.
  if (text.empty()) return 0;
  // The gap after the last letter is taken off: three letters at scale 2 give 3 * 4 * 2 - 2 = 22.
  return static_cast<int>(text.size()) * (kGlyphWidth + 1) * scale - scale;
}

void PixelFont::draw(Mask& mask, const std::string& text, int x, int y, int scale) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph* g = find(text[i]);
    // An unknown character leaves a blank cell, since gx comes from the index; the width still
    // agrees with measure.
    if (g == nullptr) continue;
    const int gx = x + static_cast<int>(i) * (kGlyphWidth + 1) * scale;
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int col = 0; col < kGlyphWidth; ++col)
        if ((g->rows[row] >> (kGlyphWidth - 1 - col)) & 1) mask.rect(gx + col * scale, y + row * scale, scale, scale);
  }
}

}  // namespace art
