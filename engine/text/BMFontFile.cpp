/*
 * Turns descriptor text into a BMFontFile, one line at a time. parse cuts the text at newlines,
 * splitLine breaks each line into a tag and key/value views, and Fields converts the wanted keys
 * while remembering whether a number was malformed. Checks that need the whole input, such as page
 * numbers, wait until the last line has been read.
 */
#include "engine/text/BMFontFile.h"

#include <charconv>

namespace engine {

namespace {

// The views point into the text given to parse, so a Line is valid only while that text lives;
// whatever the font keeps is copied out.
struct Line {
  std::string_view tag;
  std::vector<std::pair<std::string_view, std::string_view>> values;
};

// One line: a tag then key=value pairs; a value may be quoted and then hold spaces.
Line splitLine(std::string_view line) {
  Line out;
  std::size_t pos = 0;
  const auto skipSpace = [&] {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
  };
  skipSpace();
  const std::size_t tagStart = pos;
  while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r') ++pos;
  // A blank line gives an empty tag, which matches no branch in parse and is passed over.
  out.tag = line.substr(tagStart, pos - tagStart);
  while (true) {
    skipSpace();
    if (pos >= line.size()) break;
    const std::size_t keyStart = pos;
    while (pos < line.size() && line[pos] != '=' && line[pos] != ' ' && line[pos] != '\t') ++pos;
    std::string_view key = line.substr(keyStart, pos - keyStart);
    std::string_view value;
    // A key without '=' is still recorded, with an empty value; read as an integer, it counts as
    // malformed.
    if (pos < line.size() && line[pos] == '=') {
      ++pos;
      if (pos < line.size() && line[pos] == '"') {
        const std::size_t end = line.find('"', pos + 1);
        // A missing closing quote lets the value run to the end of the line. With face="Droid
        // Sans" size=32 the value is Droid Sans, and scanning goes on after the second quote.
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        value = line.substr(pos + 1, stop - pos - 1);
        pos = end == std::string_view::npos ? line.size() : end + 1;
      } else {
        const std::size_t valueStart = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r') ++pos;
        value = line.substr(valueStart, pos - valueStart);
      }
    }
    out.values.emplace_back(key, value);
  }
  return out;
}

// Keeps a reference to the line, so it must not outlive it. Once a number fails, ok_ stays false,
// which lets parse read many fields and check once.
class Fields {
public:
  explicit Fields(const Line& line) : line_(line) {}
  // Reads an integer field when present; a present field that is not a number marks failure.
  void integer(std::string_view key, int& out) {
    for (const auto& [k, v] : line_.values) {
      if (k != key) continue;
      int parsed = 0;
      // The number must fill the whole value: "-3" is accepted, while "12px", "+5" and a number
      // too large for int fail and leave out unchanged.
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), parsed);
      if (ec != std::errc() || end != v.data() + v.size())
        ok_ = false;
      else
        out = parsed;
      // The first occurrence of a repeated key decides.
      return;
    }
  }
  // Goes on after a match, so the last occurrence of a repeated key wins here; an absent key
  // leaves out as it was.
  void text(std::string_view key, std::string& out) const {
    for (const auto& [k, v] : line_.values)
      if (k == key) out = std::string(v);
  }
  bool ok() const { return ok_; }

private:
  const Line& line_;
  bool ok_ = true;
};

}  // namespace

// The pointer leads into the glyphs map and lasts as long as that entry.
const BMFontGlyph* BMFontFile::glyph(char32_t id) const {
  const auto it = glyphs.find(id);
  return it == glyphs.end() ? nullptr : &it->second;
}

// The pair is ordered: an entry for (A, V) says nothing about (V, A). Pairs without an entry need
// no adjustment, hence 0.
int BMFontFile::kerning(char32_t first, char32_t second) const {
  const auto it = kernings.find({first, second});
  return it == kernings.end() ? 0 : it->second;
}

std::optional<BMFontFile> BMFontFile::parse(std::string_view text) {
  BMFontFile font;
  bool haveCommon = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const Line line = splitLine(text.substr(start, end - start));
    start = end + 1;
    Fields fields(line);
    if (line.tag == "info") {
      fields.text("face", font.face);
      fields.integer("size", font.size);
    } else if (line.tag == "common") {
      haveCommon = true;
      fields.integer("lineHeight", font.lineHeight);
      fields.integer("base", font.base);
      fields.integer("scaleW", font.scaleW);
      fields.integer("scaleH", font.scaleH);
    } else if (line.tag == "page") {
      int id = -1;
      std::string file;
      fields.integer("id", id);
      fields.text("file", file);
      // A page line without an id keeps -1 and is rejected here; the upper bound also limits the
      // resize below to 256 entries.
      if (id < 0 || id > 255 || file.empty()) return std::nullopt;
      if (font.pages.size() <= static_cast<std::size_t>(id)) font.pages.resize(id + 1);
      font.pages[id] = file;
    } else if (line.tag == "char") {
      int id = -1;
      BMFontGlyph g;
      fields.integer("id", id);
      fields.integer("x", g.x);
      fields.integer("y", g.y);
      fields.integer("width", g.width);
      fields.integer("height", g.height);
      fields.integer("xoffset", g.xOffset);
      fields.integer("yoffset", g.yOffset);
      fields.integer("xadvance", g.xAdvance);
      fields.integer("page", g.page);
      if (id < 0 || g.width < 0 || g.height < 0) return std::nullopt;
      font.glyphs[static_cast<char32_t>(id)] = g;
    } else if (line.tag == "kerning") {
      int first = -1, second = -1, amount = 0;
      fields.integer("first", first);
      fields.integer("second", second);
      fields.integer("amount", amount);
      if (first < 0 || second < 0) return std::nullopt;
      font.kernings[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] = amount;
    }
    // Tested after each line, whatever its tag, so one bad number discards the whole font.
    if (!fields.ok()) return std::nullopt;
    if (end == text.size()) break;
  }
  if (!haveCommon || font.pages.empty()) return std::nullopt;
  // Page ids may arrive in any order, and resize fills gaps with empty names. Ids 0 and 2 alone
  // leave page 1 empty, which fails here.
  for (const auto& page : font.pages)
    if (page.empty()) return std::nullopt;
  // Done last so that char lines may come before their page line. A returned font therefore has a
  // valid pages index in each glyph.
  for (const auto& [id, g] : font.glyphs)
    if (g.page < 0 || static_cast<std::size_t>(g.page) >= font.pages.size()) return std::nullopt;
  return font;
}

}  // namespace engine
