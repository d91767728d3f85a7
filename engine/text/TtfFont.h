// A system or TrueType font rasterised with FreeType: a primary face plus fallback faces that
// supply the glyphs the primary lacks. It lays text out into lines (explicit line breaks, word
// wrapping to a width, horizontal and vertical alignment in a box) and renders it into an 8-bit
// coverage bitmap. Owns its FreeType faces. Main thread only; it makes no textures (Label does).
#pragma once

#include "engine/text/TextLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width × height, top row first, 0 = empty, 255 = ink
  int lineCount = 0;
  std::uint8_t at(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
};

struct TextBox {
  int width = 0;   // 0: as wide as the longest line, no wrapping
  int height = 0;  // 0: as tall as the lines
  TextHAlignment hAlign = TextHAlignment::Left;
  TextVAlignment vAlign = TextVAlignment::Top;
};

class TtfFont {
public:
  ~TtfFont();
  TtfFont(const TtfFont&) = delete;
  TtfFont& operator=(const TtfFont&) = delete;

  // The font files a font name stands for, primary first. "Droid Sans" (and any other family
  // name) is DejaVu Sans with the Droid fallback for the glyphs DejaVu lacks; a name ending in
  // ".ttf" or ".otf" is that file, followed by the same two.
  static std::vector<std::string> resolve(const std::string& fontName);

  // Opens the faces. None when the primary face cannot be opened; missing fallbacks are skipped.
  static std::unique_ptr<TtfFont> open(const std::vector<std::string>& files);

  // A font opened once per name and kept for the life of the process (or until purgeCache).
  // nullptr when the name resolves to no readable font.
  static TtfFont* shared(const std::string& fontName);
  static void purgeCache();

  std::size_t faceCount() const;
  // Index of the face that draws the code point (0 = primary), or -1 when no face has it.
  int faceFor(char32_t codePoint) const;

  // Lays out and renders text at a pixel size. An empty text gives a bitmap of the box size
  // (or 0 × 0) with no lines.
  TextBitmap render(std::string_view utf8, int pixelSize, const TextBox& box) const;

  // Line advance at a pixel size, in pixels.
  int lineHeight(int pixelSize) const;

private:
  struct Faces;
  explicit TtfFont(std::unique_ptr<Faces> faces);
  std::unique_ptr<Faces> faces_;
};

}  // namespace engine
