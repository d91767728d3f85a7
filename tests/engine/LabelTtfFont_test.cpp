/*
 * Checks TtfFont from the choice of font files to the rendered text bitmap. The first tests cover
 * which files a font name resolves to and which face supplies a code point; the later ones render
 * short texts and judge the bitmap by its size, its line count and where its ink lies. Ink is
 * measured by two helpers instead of comparing exact pixels, which leaves room for small
 * differences in rasterising.
 */
#include "engine/text/TtfFont.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::TextBox;
using engine::TtfFont;

// Column range [first, last] that holds ink, or {-1, -1}.
std::pair<int, int> inkColumns(const engine::TextBitmap& b) {
  // Coverage of 128 or less does not count, so faint antialiased edges do not widen the range. The
  // outer loop runs over x, so the first hit is the leftmost column and the last hit the
  // rightmost.
  int first = -1, last = -1;
  for (int x = 0; x < b.width; ++x)
    for (int y = 0; y < b.height; ++y)
      if (b.at(x, y) > 128) {
        if (first < 0) first = x;
        last = x;
      }
  return {first, last};
}

// Same as inkColumns with the loops swapped; row 0 is the top of the bitmap.
std::pair<int, int> inkRows(const engine::TextBitmap& b) {
  int first = -1, last = -1;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.at(x, y) > 128) {
        if (first < 0) first = y;
        last = y;
      }
  return {first, last};
}

class LabelTtfFont : public ::testing::Test {
protected:
  void SetUp() override {
    font_ = TtfFont::shared("Droid Sans");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use font_
    // without a null check.
    if (font_ == nullptr) GTEST_FAIL() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  }
  TtfFont* font_ = nullptr;
};

TEST_F(LabelTtfFont, DroidSansIsDejaVuWithTheDroidFallback) {
  const auto files = TtfFont::resolve("Droid Sans");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(std::filesystem::path(files[0]).filename(), "DejaVuSans.ttf");
  EXPECT_EQ(std::filesystem::path(files[1]).filename(), "DroidSansFallbackFull.ttf");
  ASSERT_EQ(font_->faceCount(), 2u);
  EXPECT_EQ(font_->faceFor(U'A'), 0);            // Latin from DejaVu
  EXPECT_EQ(font_->faceFor(U'\u4E2D'), 1);       // an ideograph only the fallback has
  EXPECT_EQ(font_->faceFor(U'\U000F0000'), -1);  // private use: nobody
}

TEST_F(LabelTtfFont, FileNameIsPrimaryBeforeTheDefaults) {
  // The given path comes first and two more files follow it, so characters missing from the named
  // font can still be found. The extension is matched here in upper case.
  const auto files = TtfFont::resolve("/fonts/Own.TTF");
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0], "/fonts/Own.TTF");
  EXPECT_EQ(TtfFont::open({"/no/such/font.ttf"}), nullptr);
}

TEST_F(LabelTtfFont, RendersLatinAndFallbackGlyphsWithInk) {
  const auto latin = font_->render("Hi", 20, {});
  EXPECT_EQ(latin.lineCount, 1);
  EXPECT_EQ(latin.height, font_->lineHeight(20));
  EXPECT_GT(latin.width, 10);
  EXPECT_NE(inkColumns(latin).first, -1);

  // These three bytes are the UTF-8 form of U+4E2D, the ideograph that faceFor assigns to the
  // second face.
  const auto ideograph = font_->render("\xE4\xB8\xAD", 20, {});
  EXPECT_GT(ideograph.width, 10);
  EXPECT_NE(inkColumns(ideograph).first, -1) << "the fallback face must draw the ideograph";
}

TEST_F(LabelTtfFont, WrapsWordsToTheBoxWidth) {
  const int wordWidth = font_->render("wwww", 16, {}).width;
  TextBox box;
  // One and a half words wide: one word fits on a line but two do not, so three words need three
  // lines.
  box.width = wordWidth + wordWidth / 2;
  const auto wrapped = font_->render("wwww wwww wwww", 16, box);
  EXPECT_EQ(wrapped.lineCount, 3);
  // With a box width set, the bitmap is as wide as the box, not as wide as the longest line.
  EXPECT_EQ(wrapped.width, box.width);
  EXPECT_EQ(wrapped.height, 3 * font_->lineHeight(16));

  // A word longer than the box is broken inside it rather than overflowing.
  box.width = wordWidth / 2;
  EXPECT_GE(font_->render("wwww", 16, box).lineCount, 2);

  // Explicit line breaks always count.
  EXPECT_EQ(font_->render("a\nb\n\nc", 16, {}).lineCount, 4);
}

TEST_F(LabelTtfFont, AlignsHorizontallyAndVerticallyInTheBox) {
  TextBox box;
  box.width = 200;
  box.height = 100;
  box.hAlign = engine::TextHAlignment::Left;
  box.vAlign = engine::TextVAlignment::Top;
  const auto left = font_->render("I", 16, box);
  box.hAlign = engine::TextHAlignment::Center;
  box.vAlign = engine::TextVAlignment::Center;
  const auto centre = font_->render("I", 16, box);
  box.hAlign = engine::TextHAlignment::Right;
  box.vAlign = engine::TextVAlignment::Bottom;
  const auto right = font_->render("I", 16, box);

  EXPECT_LT(inkColumns(left).second, 20);
  // The midpoint of the ink should fall on the middle of the 200 wide box, with a tolerance for
  // the glyph's own side bearings.
  EXPECT_NEAR((inkColumns(centre).first + inkColumns(centre).second) / 2.0, 100, 4);
  EXPECT_GT(inkColumns(right).first, 180);
  EXPECT_LT(inkRows(left).second, 25);
  EXPECT_NEAR((inkRows(centre).first + inkRows(centre).second) / 2.0, 50, 8);
  EXPECT_GT(inkRows(right).first, 75);
}

// No text means a bitmap of zero size, not one blank line of line height.
TEST_F(LabelTtfFont, EmptyTextHasNoLines) {
  const auto empty = font_->render("", 16, {});
  EXPECT_EQ(empty.lineCount, 0);
  EXPECT_EQ(empty.width, 0);
  EXPECT_EQ(empty.height, 0);
}

}  // namespace
