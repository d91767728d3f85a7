// The built bitmap fonts: each set has the black and white fonts of the two text sizes the game
// asks for ("font/font_{b,w}_x{N}-export.fnt", N = size x the set's factor), each parses with
// the engine's BMFont reader, its pages exist and hold every glyph rectangle, every character of
// the shipped texts has a glyph, and the glyph pixels are Unifont's, enlarged N times.
#include "content/art/FontBaker.h"
#include "content/art/UnifontHex.h"
#include "content/support/ContentPaths.h"
#include "content/tools/CatalogueSources.h"
#include "engine/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/text/BMFontFile.h"
#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

// Checks the built font files against three sources: the characters of the shipped texts, the
// Unifont glyphs they were enlarged from, and the game's own file lookup. The list of cases drives
// the coverage and pixel tests, and each case is turned into a file path from its set, variant and
// scale. The last test needs no built files: it bakes a tiny font into a temporary folder and
// reads it back with the engine's parser.
struct FontCase {
  const char* set;
  int scale;
  char variant;
};

// Gives twelve cases: three sets, two sizes and two variants. The scale is size times factor, so
// x2 holds scales 2 and 4 while x4 holds 4 and 8; scale 4 occurs in both sets, in separate
// folders.
std::vector<FontCase> fontCases() {
  std::vector<FontCase> cases;
  for (const auto& [set, factor] : std::vector<std::pair<const char*, int>>{{"x1", 1}, {"x2", 2}, {"x4", 4}})
    for (int size : {1, 2})
      for (char v : {'b', 'w'}) cases.push_back({set, size * factor, v});
  return cases;
}

// Collects code points, not bytes, so a multi-byte character counts once. Control characters such
// as line breaks are left out because they need no glyph. Printable ASCII is added whether or not
// a text uses it.
std::set<char32_t> shippedTextCharacters() {
  auto read = content::CatalogueSources::readFolder(content_test::catalogueDir());
  std::set<char32_t> out;
  auto add = [&](const std::string& text) {
    for (char32_t c : core::utf8::decode(text))
      if (c >= 0x20) out.insert(c);
  };
  for (const content::SourceRow& r : read.catalogue.texts().rows()) {
    add(r.text("en"));
    if (r.hasText("zh")) add(r.text("zh"));
  }
  for (const content::SourceRow& r : read.catalogue.tutorialTexts().rows()) add(r.text("text"));
  for (char32_t c = 0x20; c < 0x7f; ++c) out.insert(c);
  return out;
}

std::string fontPath(const FontCase& c) {
  return content_test::graphicDir() + "/" + c.set + "/font/font_" + c.variant + "_x" + std::to_string(c.scale) +
         "-export.fnt";
}

TEST(ArtFonts, EveryFontParsesAndCoversTheShippedTexts) {
  const std::set<char32_t> characters = shippedTextCharacters();
  // Printable ASCII alone gives 95 characters, so a larger set proves that the texts were really
  // read and added something beyond it.
  ASSERT_GT(characters.size(), 95u);
  for (const FontCase& c : fontCases()) {
    const std::string path = fontPath(c);
    const auto font = engine::BMFontFile::parse(content_test::readText(path));
    ASSERT_TRUE(font.has_value()) << path;
    // The white variant has a shadow offset by one enlarged pixel, which makes its lines taller.
    // At scale 2 a black line is 32 pixels high and a white one 34.
    const int shadow = c.variant == 'w' ? c.scale : 0;
    EXPECT_EQ(font->lineHeight, 16 * c.scale + shadow) << path;
    std::vector<engine::Image> pages(font->pages.size());
    for (std::size_t p = 0; p < font->pages.size(); ++p) {
      const std::string page = (std::filesystem::path(path).parent_path() / font->pages[p]).string();
      ASSERT_TRUE(pages[p].loadPng(page)) << page;
      EXPECT_EQ(pages[p].width(), font->scaleW) << page;
      EXPECT_EQ(pages[p].height(), font->scaleH) << page;
    }
    // Missing characters are gathered and reported together, so one failing run lists all the gaps
    // of a font.
    std::string missing;
    for (char32_t ch : characters) {
      const engine::BMFontGlyph* g = font->glyph(ch);
      if (g == nullptr) {
        missing += " U+" + std::to_string(static_cast<unsigned long>(ch));
        continue;
      }
      // Asserted, not just expected, because the page number indexes the loaded images right
      // below.
      ASSERT_LT(static_cast<std::size_t>(g->page), pages.size()) << path;
      EXPECT_LE(g->x + g->width, pages[g->page].width()) << path;
      EXPECT_LE(g->y + g->height, pages[g->page].height()) << path;
      // Unifont glyphs are 8 or 16 pixels wide, so at scale 2 the advance is 16 or 32. The shadow
      // never widens the advance, which keeps the spacing of both variants equal.
      EXPECT_TRUE(g->xAdvance == 8 * c.scale || g->xAdvance == 16 * c.scale)
          << path << " U+" << static_cast<unsigned long>(ch);
    }
    EXPECT_TRUE(missing.empty()) << path << " lacks" << missing;
  }
}

TEST(ArtFonts, GlyphPixelsAreUnifontEnlarged) {
  // Two glyphs are enough to cover both widths: the letter is 8 pixels wide and the Chinese
  // character 16.
  const auto unifont = art::UnifontHex::load("/usr/share/unifont/unifont.hex", {U'A', U'\u6751'});
  ASSERT_TRUE(unifont.has_value());
  for (const FontCase& c : fontCases()) {
    const std::string path = fontPath(c);
    const auto font = engine::BMFontFile::parse(content_test::readText(path));
    ASSERT_TRUE(font.has_value()) << path;
    for (char32_t ch : {U'A', U'\u6751'}) {
      const art::UnifontGlyph* u = unifont->glyph(ch);
      const engine::BMFontGlyph* g = font->glyph(ch);
      ASSERT_TRUE(u != nullptr && g != nullptr) << path;
      engine::Image page;
      ASSERT_TRUE(page.loadPng((std::filesystem::path(path).parent_path() / font->pages[g->page]).string()));
      for (int y = 0; y < 16 * c.scale; ++y)
        for (int x = 0; x < u->width * c.scale; ++x) {
          const std::uint8_t* p = page.pixel(g->x + x, g->y + y);
          // Integer division maps each enlarged pixel back to its source: at scale 4, columns 0 to
          // 3 all read source column 0 and columns 4 to 7 read column 1.
          const bool on = u->at(x / c.scale, y / c.scale);
          // The black variant has no shadow, so its alpha must match the source in both
          // directions. For the white one only the set pixels are checked, since a shadow may fill
          // the others.
          if (c.variant == 'b') {
            ASSERT_EQ(p[3] != 0, on) << path << " U+" << static_cast<unsigned long>(ch) << " at " << x << "," << y;
          } else if (on) {
            // White glyphs; their shadow only where the glyph itself has no pixel.
            ASSERT_TRUE(p[0] > 200 && p[1] > 200 && p[2] > 200 && p[3] == 255) << path << " at " << x << "," << y;
          }
        }
    }
  }
}

TEST(ArtFonts, TheGamesFileLookupFindsEachSetsFontsAndSounds) {
  for (const auto& [set, factor] : std::vector<std::pair<const char*, int>>{{"x1", 1}, {"x2", 2}, {"x4", 4}}) {
    // A separate lookup object for each set keeps the shared one, and any paths it has cached, out
    // of the test.
    engine::FileUtils files;
    files.setDefaultResourceRootPath(TILVANE_ASSETS_DIR);
    files.setSearchResolutionsOrder({set});
    files.setSearchPaths({"graphic", "snd"});
    for (int size : {1, 2}) {
      const std::string name = "font/font_b_x" + std::to_string(size * factor) + "-export.fnt";
      const std::string found = files.fullPathForFilename(name);
      // The path must name the set's own folder. For the atlas list and the sound below it is
      // enough that something is found.
      EXPECT_NE(found.find(std::string("/") + set + "/"), std::string::npos) << set << " " << name << " -> " << found;
    }
    EXPECT_FALSE(files.fullPathForFilename("p1.plist").empty()) << set;
    EXPECT_FALSE(files.fullPathForFilename("clicker01.ogg").empty()) << set;
  }
}

TEST(ArtFontBaker, BakesAParsableFontFromUnifontLines) {
  auto a = art::UnifontHex::parseLine("0041:0000000018242442427E424242420000");
  auto wide = art::UnifontHex::parseLine("4E00:" + std::string(65, '0'));
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->first, U'A');
  EXPECT_EQ(a->second.width, 8);
  EXPECT_FALSE(wide.has_value());  // 65 digits: neither 8 nor 16 pixels wide
  EXPECT_FALSE(art::UnifontHex::parseLine("zz:00").has_value());
  EXPECT_FALSE(art::UnifontHex::parseLine("no colon").has_value());
  std::string bits(64, '0');
  // A row of a 16-pixel glyph takes four hex digits, so row 4 starts at digit 16. 7FFC begins with
  // a 0 bit and then a 1, so column 0 is clear and column 1 is set.
  bits.replace(16, 4, "7FFC");  // row 4 of a 16-pixel-wide glyph
  auto cjk = art::UnifontHex::parseLine("4E00:" + bits);
  ASSERT_TRUE(cjk.has_value());
  EXPECT_EQ(cjk->second.width, 16);
  EXPECT_TRUE(cjk->second.at(1, 4));
  EXPECT_FALSE(cjk->second.at(0, 4));

  const std::string dir = content_test::freshTempDir("font");
  const std::string hex = dir + "/mini.hex";
  {
    // The inner block closes the stream, so the text is on disk before the loader opens the file.
    std::ofstream out(hex);
    out << "0020:00000000000000000000000000000000\n0041:0000000018242442427E424242420000\n";
  }
  // B is asked for although the file lacks it: loading and baking still succeed, and the baker
  // reports it in the missing set.
  const auto font = art::UnifontHex::load(hex, {U' ', U'A', U'B'});
  ASSERT_TRUE(font.has_value());
  std::set<char32_t> missing;
  std::string error;
  ASSERT_TRUE(art::FontBaker::bake(*font, {U' ', U'A', U'B'}, 'w', 3, dir, missing, error)) << error;
  EXPECT_EQ(missing, std::set<char32_t>{U'B'});
  const auto parsed = engine::BMFontFile::parse(content_test::readText(dir + "/font_w_x3-export.fnt"));
  ASSERT_TRUE(parsed.has_value());
  ASSERT_NE(parsed->glyph(U'A'), nullptr);
  // The glyph is 8 * 3 = 24 pixels plus 3 for the shadow, 27 in all, while the advance stays 24.
  // The line height follows the same rule: 16 * 3 + 3 = 51. A space has no pixels, so its
  // rectangle is empty.
  EXPECT_EQ(parsed->glyph(U'A')->width, 8 * 3 + 3);
  EXPECT_EQ(parsed->glyph(U'A')->xAdvance, 24);
  EXPECT_EQ(parsed->glyph(U' ')->width, 0);
  EXPECT_EQ(parsed->lineHeight, 51);
  std::filesystem::remove_all(dir);
}

}  // namespace
