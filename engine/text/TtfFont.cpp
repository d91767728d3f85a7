/*
 * Turns UTF-8 text into a coverage bitmap with FreeType. A font name resolves to a list of files,
 * open() loads them as an ordered set of faces, and shared() keeps the result in a process-wide
 * cache. render() works in two passes: the first picks a face for each character, measures it and
 * breaks lines, and the second rasterises the stored glyph indices at the aligned positions. The
 * faces carry a current pixel size that rendering and measuring both change, so each sets the size
 * it needs first.
 */
#include "engine/text/TtfFont.h"

#include "core/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <map>

namespace engine {

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDroidFallback = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// One FreeType library for the process, created on first use.
FT_Library library() {
  static FT_Library lib = [] {
    FT_Library created = nullptr;
    // A failed start is remembered as null, so later calls do not try again and open() returns
    // nullptr.
    if (FT_Init_FreeType(&created) != 0) created = nullptr;
    return created;
  }();
  return lib;
}

std::map<std::string, std::unique_ptr<TtfFont>>& fontCache() {
  static std::map<std::string, std::unique_ptr<TtfFont>> cache;
  return cache;
}

// Just the text is lowercased, so the suffix must be given in lower case: "A.TTF" matches ".ttf".
bool endsWith(const std::string& text, const char* suffix) {
  const std::size_t n = std::char_traits<char>::length(suffix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
  return true;
}

// A space or an ideograph is a place where a line may wrap.
bool isSpace(char32_t cp) {
  return cp == U' ' || cp == U'\t' || cp == 0x3000;
}
bool breaksBefore(char32_t cp) {
  return cp >= 0x2E80;
}

// One measured character. index is a glyph number within that face and means nothing in another;
// advance is in whole pixels.
struct Placed {
  char32_t codePoint;
  int face;
  unsigned index;
  int advance;
};

struct LaidLine {
  std::vector<Placed> glyphs;
  int width = 0;
};

int lineWidth(const std::vector<Placed>& glyphs) {
  int width = 0;
  for (const Placed& g : glyphs) width += g.advance;
  return width;
}

void trimTrailingSpaces(std::vector<Placed>& glyphs) {
  while (!glyphs.empty() && isSpace(glyphs.back().codePoint)) glyphs.pop_back();
}

}  // namespace

struct TtfFont::Faces {
  std::vector<FT_Face> faces;
  ~Faces() {
    for (FT_Face face : faces) FT_Done_Face(face);
  }
};

TtfFont::TtfFont(std::unique_ptr<Faces> faces) : faces_(std::move(faces)) {}
// Defined here because Faces is an incomplete type in the header, and unique_ptr needs the full
// type to delete it.
TtfFont::~TtfFont() = default;

std::vector<std::string> TtfFont::resolve(const std::string& fontName) {
  if (endsWith(fontName, ".ttf") || endsWith(fontName, ".otf")) return {fontName, kDejaVuSans, kDroidFallback};
  return {kDejaVuSans, kDroidFallback};
}

std::unique_ptr<TtfFont> TtfFont::open(const std::vector<std::string>& files) {
  FT_Library lib = library();
  if (lib == nullptr || files.empty()) return nullptr;
  auto faces = std::make_unique<Faces>();
  for (std::size_t i = 0; i < files.size(); ++i) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib, files[i].c_str(), 0, &face) != 0) {
      // The first file decides the font's look and its line metrics, so a fallback does not take
      // its place.
      if (i == 0) return nullptr;
      continue;
    }
    // Faces match on family and style name, not on path, so a second copy of a font under another
    // path is dropped too. A face without a family name is kept.
    if (std::find_if(faces->faces.begin(), faces->faces.end(), [&](FT_Face f) {
          return f->family_name && face->family_name && std::string(f->family_name) == face->family_name &&
                 std::string(f->style_name ? f->style_name : "") == (face->style_name ? face->style_name : "");
        }) != faces->faces.end()) {
      FT_Done_Face(face);  // the same face listed twice
      continue;
    }
    // faceFor() and render() look glyphs up by Unicode code point, which needs this character map.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    faces->faces.push_back(face);
  }
  return std::unique_ptr<TtfFont>(new TtfFont(std::move(faces)));
}

// The cache owns the font, so purgeCache() invalidates pointers returned earlier. A failure is not
// cached, and the next call tries the files again.
TtfFont* TtfFont::shared(const std::string& fontName) {
  auto& cache = fontCache();
  const auto it = cache.find(fontName);
  if (it != cache.end()) return it->second.get();
  std::unique_ptr<TtfFont> font = open(resolve(fontName));
  if (!font) return nullptr;
  return cache.emplace(fontName, std::move(font)).first->second.get();
}

void TtfFont::purgeCache() {
  fontCache().clear();
}

std::size_t TtfFont::faceCount() const {
  return faces_->faces.size();
}

int TtfFont::faceFor(char32_t codePoint) const {
  for (std::size_t i = 0; i < faces_->faces.size(); ++i)
    if (FT_Get_Char_Index(faces_->faces[i], codePoint) != 0) return static_cast<int>(i);
  return -1;
}

int TtfFont::lineHeight(int pixelSize) const {
  FT_Face primary = faces_->faces.front();
  if (FT_Set_Pixel_Sizes(primary, 0, static_cast<FT_UInt>(std::max(1, pixelSize))) != 0) return pixelSize;
  // FreeType metrics are in 1/64 pixel, and adding 63 rounds up: 1100 (17.2 pixels) becomes 1163
  // >> 6 = 18.
  return static_cast<int>((primary->size->metrics.height + 63) >> 6);
}

TextBitmap TtfFont::render(std::string_view utf8, int pixelSize, const TextBox& box) const {
  pixelSize = std::max(1, pixelSize);
  // The faces may still hold the size of an earlier call.
  for (FT_Face face : faces_->faces) FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
  FT_Face primary = faces_->faces.front();
  const int ascender = static_cast<int>((primary->size->metrics.ascender + 63) >> 6);
  const int lineAdvance = static_cast<int>((primary->size->metrics.height + 63) >> 6);

  // Lay out: pick a face per character, measure, break at line feeds and at the box width.
  std::vector<LaidLine> lines(1);
  std::size_t breakAt = 0;  // glyph index in the current line after which it may wrap; 0 = none
  for (char32_t cp : core::utf8::decode(utf8)) {
    if (cp == U'\r') continue;
    if (cp == U'\n') {
      lines.emplace_back();
      breakAt = 0;
      continue;
    }
    int faceIndex = faceFor(cp);
    if (faceIndex < 0) faceIndex = 0;  // drawn as the primary face's missing-glyph box
    FT_Face face = faces_->faces[faceIndex];
    const unsigned index = FT_Get_Char_Index(face, cp);
    int advance = 0;
    // Adding 32 rounds to the nearest pixel: 620 (9.7 pixels) gives 10. A glyph that fails to load
    // takes no width.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0)
      advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    Placed placed{cp, faceIndex, index, advance};

    std::vector<Placed>* current = &lines.back().glyphs;
    // Wraps before a character that would overflow. With a box of 50 and advances of 10, "aaa bbb"
    // reaches 50 at the first b; the second b would make 60, so the line is cut at breakAt = 4,
    // the first b is carried over and the trailing space trimmed. With no break point the word is
    // split where it stands. Spaces do not start a wrap, and a line needs at least one glyph
    // before it can, so a glyph wider than the box still gets placed.
    if (box.width > 0 && !current->empty() && !isSpace(cp) && lineWidth(*current) + advance > box.width) {
      std::vector<Placed> carried;
      if (breaksBefore(cp)) {
        // Wrap right here.
      } else if (breakAt > 0) {
        carried.assign(current->begin() + static_cast<std::ptrdiff_t>(breakAt), current->end());
        current->resize(breakAt);
      }
      trimTrailingSpaces(*current);
      lines.emplace_back();
      lines.back().glyphs = std::move(carried);
      current = &lines.back().glyphs;
      // The old index counted glyphs of the line just closed.
      breakAt = 0;
    }
    // After 3 glyphs, an ideograph sets breakAt to 3 and would itself move to the next line; a
    // space sets it to 4 below and stays behind.
    if (breaksBefore(cp) && !current->empty()) breakAt = current->size();
    current->push_back(placed);
    if (isSpace(cp)) breakAt = current->size();
  }
  int widest = 0;
  for (LaidLine& line : lines) {
    // Without a box width, trailing spaces stay and count towards the width.
    if (box.width > 0) trimTrailingSpaces(line.glyphs);
    line.width = lineWidth(line.glyphs);
    widest = std::max(widest, line.width);
  }
  // "\n" makes two lines and is not empty, but a lone space in a box with a width is trimmed away
  // and is.
  const bool emptyText = lines.size() == 1 && lines.front().glyphs.empty();

  TextBitmap out;
  out.lineCount = emptyText ? 0 : static_cast<int>(lines.size());
  const int textHeight = out.lineCount * lineAdvance;
  out.width = box.width > 0 ? box.width : widest;
  out.height = box.height > 0 ? box.height : textHeight;
  out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  if (emptyText || out.width == 0 || out.height == 0) return out;

  int top = 0;
  // top goes negative when the text is taller than the box: height 20 with 36 of text gives -8,
  // and the row check below crops both ends.
  if (box.vAlign == TextVAlignment::Center)
    top = (out.height - textHeight) / 2;
  else if (box.vAlign == TextVAlignment::Bottom)
    top = out.height - textHeight;

  for (std::size_t l = 0; l < lines.size(); ++l) {
    const LaidLine& line = lines[l];
    int pen = 0;
    if (box.hAlign == TextHAlignment::Center)
      pen = (out.width - line.width) / 2;
    else if (box.hAlign == TextHAlignment::Right)
      pen = out.width - line.width;
    const int baseline = top + static_cast<int>(l) * lineAdvance + ascender;
    for (const Placed& g : line.glyphs) {
      FT_Face face = faces_->faces[g.face];
      // A face has a single glyph slot that each load overwrites, so the layout pass kept the
      // index and the glyph is loaded again here.
      if (FT_Load_Glyph(face, g.index, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int left = pen + face->glyph->bitmap_left;
        const int rowTop = baseline - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
          const int y = rowTop + static_cast<int>(row);
          if (y < 0 || y >= out.height) continue;
          // Rows are pitch bytes apart, which can differ from the width and can be negative, hence
          // the signed arithmetic.
          const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
          for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + static_cast<int>(col);
            if (x < 0 || x >= out.width) continue;
            std::uint8_t value;
            // Monochrome rows pack 8 pixels a byte, leftmost in the high bit: column 10 is byte 1,
            // mask 0x20.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
              value = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
            else
              value = src[col];
            std::uint8_t& dst = out.coverage[static_cast<std::size_t>(y) * out.width + x];
            // Where neighbouring glyphs overlap the stronger coverage stays, so an empty corner
            // does not erase ink.
            dst = std::max(dst, value);
          }
        }
      }
      // Uses the measured advance even if drawing failed, so the line keeps the width it was
      // aligned by.
      pen += g.advance;
    }
  }
  return out;
}

}  // namespace engine
