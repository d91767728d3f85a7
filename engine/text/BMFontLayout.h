// Lays text out with a bitmap font: glyph placement in lines (explicit line breaks, wrapping to
// a width at spaces or before ideographs, a word longer than the width broken inside), kerning,
// and horizontal alignment. Pure function over the parsed descriptor; units are font pixels with
// y down from the top of the text block.
#pragma once

#include "engine/text/BMFontFile.h"
#include "engine/text/TextLayout.h"

#include <string>
#include <vector>

namespace engine {

struct BMFontPlacedGlyph {
  const BMFontGlyph* glyph;
  int x;  // left edge of the glyph's image
  int y;  // top edge of the glyph's image
  int line;
};

struct BMFontLayoutResult {
  std::vector<BMFontPlacedGlyph> glyphs;  // glyphs with an image (empty ones are left out)
  int width = 0;                          // the box width when given, else the longest line
  int height = 0;                         // lines × line height
  int lineCount = 0;
};

// maxWidth 0: no wrapping, as wide as the longest line. Characters the font lacks are skipped.
BMFontLayoutResult layoutBMFont(const BMFontFile& font, const std::u32string& text, int maxWidth,
                                TextHAlignment alignment);

}  // namespace engine
