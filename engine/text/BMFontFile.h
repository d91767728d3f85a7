// The contents of an AngelCode BMFont descriptor in its text format (.fnt): line height, base
// line, page images, glyph rectangles with offsets and advances, kerning pairs. A plain value
// parsed from text; it loads no image and knows nothing of GL. BitmapFont pairs it with textures.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct BMFontGlyph {
  int x = 0, y = 0, width = 0, height = 0;  // rectangle on the page, pixels, top-left origin
  int xOffset = 0, yOffset = 0;             // from the pen position and the line top
  int xAdvance = 0;
  int page = 0;
};

struct BMFontFile {
  std::string face;
  int size = 0;
  int lineHeight = 0;
  int base = 0;
  int scaleW = 0, scaleH = 0;
  std::vector<std::string> pages;  // image file names, by page id, relative to the .fnt file
  std::unordered_map<char32_t, BMFontGlyph> glyphs;
  std::map<std::pair<char32_t, char32_t>, int> kernings;

  const BMFontGlyph* glyph(char32_t id) const;
  int kerning(char32_t first, char32_t second) const;

  // None when the text lacks a "common" line, has no page, names a page id out of range,
  // or a line carries a malformed number.
  static std::optional<BMFontFile> parse(std::string_view text);
};

}  // namespace engine
