// PixelFont: a 3 x 5 pixel alphabet (capitals, digits, a few signs) for the words painted into
// pictures (logos, badges). Not the game's text font: labels use the baked bitmap fonts.
//
// Stateless.
#pragma once

#include "content/art/Canvas.h"

#include <string>

namespace art {

class PixelFont {
public:
  static constexpr int kGlyphWidth = 3;
  static constexpr int kGlyphHeight = 5;

  // Width in pixels of a word set with one pixel between letters, scaled by `scale`.
  static int measure(const std::string& text, int scale = 1);
  // Sets the word into the mask with its top-left corner at (x, y).
  static void draw(Mask& mask, const std::string& text, int x, int y, int scale = 1);
};

}  // namespace art
