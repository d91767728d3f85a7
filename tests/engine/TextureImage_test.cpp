/*
 * Checks images held as four 8-bit channels per pixel: saving to PNG, loading from a file or from
 * memory, refusing bad input, and the in-place pixel operations. Most tests write a generated
 * image to a temporary directory and compare what is read back. The grey test writes its file with
 * libpng directly, since it needs a format other than the one the image class handles in memory.
 */
#include "engine/render/Image.h"
#include "engine/support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Each channel follows its own formula, alpha included, so swapped axes, swapped channels or lost
// alpha show up. At 5 by 3 the products stay within a byte: red reaches 160 and green 120.
engine::Image pattern(int w, int h) {
  engine::Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                     static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x * 10));
  return image;
}

TEST(TextureImage, PngRoundTripKeepsEveryPixel) {
  enginetest::TempDir dir;
  const engine::Image original = pattern(5, 3);
  ASSERT_TRUE(original.savePng(dir.file("a.png")));
  engine::Image loaded;
  ASSERT_TRUE(loaded.loadPng(dir.file("a.png")));
  EXPECT_EQ(loaded.width(), 5);
  EXPECT_EQ(loaded.height(), 3);
  EXPECT_EQ(loaded.pixels(), original.pixels());
}

TEST(TextureImage, GreyPngWithoutAlphaExpandsToOpaqueRgba) {
  enginetest::TempDir dir;
  // Write an 8-bit grey image (no alpha) with libpng directly.
  const std::uint8_t grey[4] = {0, 85, 170, 255};
  png_image image;
  // libpng's simplified interface requires the structure to be zeroed and its version set before
  // use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_GRAY;
  ASSERT_TRUE(png_image_write_to_file(&image, dir.file("g.png").c_str(), 0, grey, 0, nullptr));

  engine::Image loaded;
  ASSERT_TRUE(loaded.loadPng(dir.file("g.png")));
  ASSERT_EQ(loaded.width(), 2);
  const std::uint8_t* p = loaded.pixel(1, 0);
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
  // One step of tolerance leaves room for rounding in the conversion.
  EXPECT_NEAR(p[0], 85, 1);
  EXPECT_EQ(p[3], 255);
  EXPECT_EQ(loaded.pixel(1, 1)[0], 255);
}

TEST(TextureImage, LoadsFromMemory) {
  enginetest::TempDir dir;
  ASSERT_TRUE(pattern(4, 4).savePng(dir.file("m.png")));
  std::ifstream in(dir.file("m.png"), std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::Image loaded;
  ASSERT_TRUE(loaded.loadPngFromMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(loaded.pixels(), pattern(4, 4).pixels());
}

TEST(TextureImage, RejectsMissingAndCorruptFiles) {
  enginetest::TempDir dir;
  // Starting from a filled image shows that a failed load empties it rather than keeping the old
  // pixels.
  engine::Image image = pattern(2, 2);
  EXPECT_FALSE(image.loadPng(dir.file("missing.png")));
  EXPECT_TRUE(image.empty());
  // The PNG signature is right, so the refusal has to come from what follows it.
  EXPECT_FALSE(image.loadPng(dir.write("bad.png", "\x89PNG\r\n\x1a\nnot really")));
  const std::string text = "plain text";
  EXPECT_FALSE(image.loadPngFromMemory(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  EXPECT_FALSE(engine::Image().savePng(dir.file("empty.png")));
  EXPECT_FALSE(pattern(2, 2).savePng(dir.file("no/such/dir/x.png")));
}

TEST(TextureImage, PremultiplyAndFlip) {
  engine::Image image(1, 2);
  image.setPixel(0, 0, 200, 100, 50, 128);
  image.setPixel(0, 1, 10, 20, 30, 255);
  image.premultiplyAlpha();
  // Each colour is scaled by alpha over 255: 200 * 128 / 255 is about 100.4, giving 100. Alpha
  // stays as it was.
  EXPECT_EQ(image.pixel(0, 0)[0], 100);
  EXPECT_EQ(image.pixel(0, 0)[1], 50);
  EXPECT_EQ(image.pixel(0, 0)[2], 25);
  EXPECT_EQ(image.pixel(0, 0)[3], 128);
  image.flipVertically();
  // The rows have changed places. The opaque pixel kept its 10, since scaling by 255 over 255
  // changes nothing.
  EXPECT_EQ(image.pixel(0, 0)[0], 10);
  EXPECT_EQ(image.pixel(0, 1)[0], 100);
}

}  // namespace
