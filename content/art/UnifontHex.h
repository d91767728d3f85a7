// UnifontHex: the glyphs of GNU Unifont's ".hex" file ("XXXX:bits", 16 rows of 8 or 16
// pixels). Only the code points asked for are kept.
//
// Owns the glyph bitmaps it read.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace art {

struct UnifontGlyph {
  int width = 8;           // 8 or 16; the height is always 16
  std::vector<bool> bits;  // row-major, top row first
  bool at(int x, int y) const { return bits[static_cast<std::size_t>(y * width + x)]; }
};

class UnifontHex {
public:
  static constexpr int kHeight = 16;
  // Reads the glyphs of `wanted` from the file; none when the file cannot be read.
  static std::optional<UnifontHex> load(const std::string& path, const std::set<char32_t>& wanted);
  // Parses one line; none when it is not a glyph line.
  static std::optional<std::pair<char32_t, UnifontGlyph>> parseLine(const std::string& line);

  const UnifontGlyph* glyph(char32_t c) const;
  const std::map<char32_t, UnifontGlyph>& glyphs() const { return glyphs_; }

private:
  std::map<char32_t, UnifontGlyph> glyphs_;
};

}  // namespace art
