/*
 * Feeds small property lists to the atlas parser and checks the frames that come out. A helper
 * wraps the varying parts in a complete document, and the cases cover formats 0, 2 and 3, which
 * spell the same geometry with different keys but fill the same frame fields. Lists that cannot be
 * used give an empty optional, so a test asserts that there is a value before reading it. The last
 * test checks the number reader for brace strings on its own.
 */
#include "engine/render/PlistAtlas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::PlistAtlas;

// Both arguments are pasted in as raw XML, so they must be well-formed key and value pairs and any
// special characters must already be escaped.
std::string plist(const std::string& frames, const std::string& metadata) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
         frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

TEST(SpriteFramePlist, ReadsFormatTwoWithRotationAndTrim) {
  const std::string xml = plist(
      "<key>a.png</key><dict><key>frame</key><string>{{2,4},{10,20}}</string>"
      "<key>offset</key><string>{1,-2}</string><key>rotated</key><true/>"
      "<key>sourceColorRect</key><string>{{0,0},{10,20}}</string>"
      "<key>sourceSize</key><string>{12,24}</string></dict>"
      "<key>b.png</key><dict><key>frame</key><string>{{30,0},{8,8}}</string>"
      "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
      "<key>sourceSize</key><string>{8,8}</string></dict>",
      "<key>format</key><integer>2</integer><key>textureFileName</key><string>p1.png</string>");
  const auto atlas = PlistAtlas::parse(xml);
  // An assertion that ends the test, because dereferencing an empty optional below would be
  // undefined.
  ASSERT_TRUE(atlas.has_value());
  EXPECT_EQ(atlas->format, 2);
  EXPECT_EQ(atlas->textureFileName, "p1.png");
  ASSERT_EQ(atlas->frames.size(), 2u);
  const auto& a = atlas->frames[0];
  EXPECT_EQ(a.name, "a.png");
  EXPECT_FLOAT_EQ(a.x, 2);
  EXPECT_FLOAT_EQ(a.y, 4);
  // The frame is marked as rotated, yet width and height stay 10 and 20 as written: the parser
  // does not swap them, so code that cuts the texture has to take the flag into account.
  EXPECT_FLOAT_EQ(a.width, 10);
  EXPECT_FLOAT_EQ(a.height, 20);
  EXPECT_TRUE(a.rotated);
  EXPECT_FLOAT_EQ(a.offsetX, 1);
  EXPECT_FLOAT_EQ(a.offsetY, -2);
  EXPECT_FLOAT_EQ(a.sourceWidth, 12);
  EXPECT_FLOAT_EQ(a.sourceHeight, 24);
  EXPECT_FALSE(atlas->frames[1].rotated);
  EXPECT_FLOAT_EQ(atlas->frames[1].x, 30);
}

// Format 0 gives each number its own key, while format 3 uses brace strings like format 2 but
// under other names, such as textureRect for frame.
TEST(SpriteFramePlist, ReadsFormatZeroAndThree) {
  const auto zero = PlistAtlas::parse(
      plist("<key>z</key><dict><key>x</key><integer>3</integer><key>y</key><integer>5</integer>"
            "<key>width</key><integer>7</integer><key>height</key><integer>9</integer>"
            "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>0</real>"
            "<key>originalWidth</key><integer>-8</integer><key>originalHeight</key><integer>10</integer></dict>",
            "<key>format</key><integer>0</integer>"));
  ASSERT_TRUE(zero.has_value());
  ASSERT_EQ(zero->frames.size(), 1u);
  EXPECT_FLOAT_EQ(zero->frames[0].x, 3);
  EXPECT_FLOAT_EQ(zero->frames[0].height, 9);
  EXPECT_FLOAT_EQ(zero->frames[0].offsetX, 0.5f);
  // The list says -8; the sign is dropped, so the original width is 8.
  EXPECT_FLOAT_EQ(zero->frames[0].sourceWidth, 8);
  // A missing texture name is no error: the list still parses and the name stays empty.
  EXPECT_TRUE(zero->textureFileName.empty());

  const auto three = PlistAtlas::parse(
      plist("<key>t</key><dict><key>textureRect</key><string>{{1,1},{4,6}}</string>"
            "<key>spriteOffset</key><string>{0,1}</string><key>spriteSourceSize</key><string>{4,8}</string>"
            "<key>textureRotated</key><true/></dict>",
            "<key>format</key><integer>3</integer><key>textureFileName</key><string>sheet.png</string>"));
  ASSERT_TRUE(three.has_value());
  EXPECT_TRUE(three->frames[0].rotated);
  EXPECT_FLOAT_EQ(three->frames[0].width, 4);
  EXPECT_FLOAT_EQ(three->frames[0].offsetY, 1);
  EXPECT_FLOAT_EQ(three->frames[0].sourceHeight, 8);
}

TEST(SpriteFramePlist, RejectsMalformedLists) {
  EXPECT_FALSE(PlistAtlas::parse("<plist><dict>").has_value());                                    // not XML
  EXPECT_FALSE(PlistAtlas::parse("<plist><dict><key>x</key><dict/></dict></plist>").has_value());  // no frames
  EXPECT_FALSE(PlistAtlas::parse(plist("<key>a</key><dict><key>frame</key><string>{{1,2},{3}}</string></dict>",
                                       "<key>format</key><integer>2</integer>"))
                   .has_value());  // rectangle with three numbers
  // Well-formed XML with a frames dictionary, though an empty one, and format 7: it is still
  // refused.
  EXPECT_FALSE(PlistAtlas::parse(plist("", "<key>format</key><integer>7</integer>")).has_value());
}

// The braces leave no trace in the result: a rectangle becomes four numbers in reading order and a
// point two. Since the nesting is lost, the length of the list is what tells a complete rectangle
// from a short one; {{1,2},{3}} holds three. Spaces around numbers are skipped, and empty braces
// give an empty list.
TEST(SpriteFramePlist, NumbersOfGeometryStrings) {
  EXPECT_EQ(engine::parsePlistNumbers("{{1,2.5},{-3,4}}"), (std::vector<float>{1, 2.5f, -3, 4}));
  EXPECT_EQ(engine::parsePlistNumbers("{ 7 , 8 }"), (std::vector<float>{7, 8}));
  EXPECT_TRUE(engine::parsePlistNumbers("{}").empty());
}

}  // namespace
