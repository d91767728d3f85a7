/*
 * Turns the hex digits of a glyph file into pixel rows, keeping the wanted code points; lines that
 * do not parse are skipped, so load can succeed while a wanted glyph is absent.
 */
#include "content/art/UnifontHex.h"

#include <fstream>

namespace art {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<std::pair<char32_t, UnifontGlyph>> UnifontHex::parseLine(const std::string& line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 6) return std::nullopt;
  char32_t code = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    const int v = hexValue(line[i]);
    if (v < 0) return std::nullopt;
    code = code * 16 + static_cast<char32_t>(v);
  }
  // Trailing carriage returns and blanks go first because the exact digit count decides the width:
  // 32 digits are 128 bits, 16 rows of 8 pixels.
  std::string digits = line.substr(colon + 1);
  while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) digits.pop_back();
  UnifontGlyph glyph;
  if (digits.size() == 32)
    glyph.width = 8;
  else if (digits.size() == 64)
    glyph.width = 16;
  else
    return std::nullopt;
  glyph.bits.reserve(static_cast<std::size_t>(glyph.width * kHeight));
  for (char c : digits) {
    const int v = hexValue(c);
    if (v < 0) return std::nullopt;
    // The high bit comes first to match the left-to-right order of at(): the digit 8 gives set,
    // clear, clear, clear.
    for (int bit = 3; bit >= 0; --bit) glyph.bits.push_back(((v >> bit) & 1) != 0);
  }
  return std::make_pair(code, std::move(glyph));
}

std::optional<UnifontHex> UnifontHex::load(const std::string& path, const std::set<char32_t>& wanted) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  UnifontHex font;
  std::string line;
  while (std::getline(in, line)) {
    auto parsed = parseLine(line);
    if (parsed && wanted.count(parsed->first) != 0) font.glyphs_[parsed->first] = std::move(parsed->second);
  }
  return font;
}

const UnifontGlyph* UnifontHex::glyph(char32_t c) const {
  const auto it = glyphs_.find(c);
  // The pointer refers into glyphs_, so it must not outlive the font.
  return it == glyphs_.end() ? nullptr : &it->second;
}

}  // namespace art
