/*
 * Feeds bitmap font descriptors in text form to BMFontFile::parse and checks what comes back. The
 * first test walks through the parsed font's fields, page names, glyph lookup and kerning lookup
 * for one sample. The second passes descriptors with one thing wrong and expects an empty
 * optional, so a bad font gives no result at all rather than a partial one.
 */
#include "engine/text/BMFontFile.h"

#include <gtest/gtest.h>

namespace {

using engine::BMFontFile;

// The sample mixes forms the parser has to cope with: lines ending in CRLF, runs of blanks between
// keys, blanks inside quoted values such as "font 1.png", negative offsets, and an id outside
// ASCII. The ids are decimal code points: 65 is 'A', 86 is 'V' and 20013 is U+4E2D.
const char* kFont =
    "info face=\"Pixel Font\" size=8 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
    "padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=2 packed=0\r\n"
    "page id=0 file=\"font_0.png\"\r\n"
    "page id=1 file=\"font 1.png\"\r\n"
    "chars count=3\r\n"
    "char id=65   x=1     y=2     width=5     height=7     xoffset=0     yoffset=1     xadvance=6     page=0  "
    "chnl=15\r\n"
    "char id=86 x=10 y=2 width=5 height=7 xoffset=-1 yoffset=1 xadvance=5 page=1 chnl=15\r\n"
    "char id=20013 x=20 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=86 amount=-2\r\n";

TEST(LabelBMFontFile, ParsesCommonPagesGlyphsAndKerning) {
  const auto font = BMFontFile::parse(kFont);
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->face, "Pixel Font");
  EXPECT_EQ(font->size, 8);
  EXPECT_EQ(font->lineHeight, 10);
  EXPECT_EQ(font->base, 8);
  EXPECT_EQ(font->scaleW, 64);
  EXPECT_EQ(font->scaleH, 32);
  ASSERT_EQ(font->pages.size(), 2u);
  EXPECT_EQ(font->pages[1], "font 1.png");

  const engine::BMFontGlyph* a = font->glyph(U'A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->x, 1);
  EXPECT_EQ(a->y, 2);
  EXPECT_EQ(a->width, 5);
  EXPECT_EQ(a->height, 7);
  EXPECT_EQ(a->yOffset, 1);
  EXPECT_EQ(a->xAdvance, 6);
  const engine::BMFontGlyph* v = font->glyph(U'V');
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->xOffset, -1);
  EXPECT_EQ(v->page, 1);
  ASSERT_NE(font->glyph(U'\u4E2D'), nullptr);
  EXPECT_EQ(font->glyph(U'B'), nullptr);

  // Kerning depends on the order of the pair: the sample lists 65 before 86, so A then V gives -2,
  // while V then A has no entry and gives 0.
  EXPECT_EQ(font->kerning(U'A', U'V'), -2);
  EXPECT_EQ(font->kerning(U'V', U'A'), 0);
}

TEST(LabelBMFontFile, RejectsBrokenDescriptors) {
  // No common line.
  EXPECT_FALSE(BMFontFile::parse("page id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1\n").has_value());
  // No page.
  EXPECT_FALSE(BMFontFile::parse("common lineHeight=10 base=8\n").has_value());
  // A glyph on a page that does not exist.
  EXPECT_FALSE(BMFontFile::parse("common lineHeight=10\npage id=0 file=\"a.png\"\n"
                                 "char id=65 x=0 y=0 width=1 height=1 page=3\n")
                   .has_value());
  // A malformed number.
  EXPECT_FALSE(BMFontFile::parse("common lineHeight=1x0\npage id=0 file=\"a.png\"\n").has_value());
  // Pages with a gap (id 1 missing).
  EXPECT_FALSE(
      BMFontFile::parse("common lineHeight=10\npage id=0 file=\"a.png\"\npage id=2 file=\"c.png\"\n").has_value());
  EXPECT_FALSE(BMFontFile::parse("").has_value());
}

}  // namespace
