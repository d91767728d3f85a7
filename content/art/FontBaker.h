// FontBaker: bakes the game's pixel bitmap fonts from GNU Unifont: for a scale N, every glyph is
// enlarged N times by whole pixels and packed into page images, described in the AngelCode
// text format the engine's bitmap-font reader takes. Two variants: "b" black glyphs (for light
// bubbles), "w" white glyphs with a dark drop shadow one font pixel down and to the right (light
// from the top left), so white text reads on any background and can be tinted.
//
// Stateless; writes files.
#pragma once

#include "content/art/UnifontHex.h"

#include <set>
#include <string>

namespace art {

class FontBaker {
public:
  // The file names the game asks for: "font_<variant>_x<scale>-export.fnt".
  static std::string fontName(char variant, int scale);

  // Writes "<folder>/<fontName>" and its pages "<stem>_<n>.png". Characters missing from the
  // font are reported in `missing`. False with `error` set when a file cannot be written.
  static bool bake(const UnifontHex& font, const std::set<char32_t>& characters, char variant, int scale,
                   const std::string& folder, std::set<char32_t>& missing, std::string& error);

  static constexpr int kMaxPageSize = 2048;
};

}  // namespace art
