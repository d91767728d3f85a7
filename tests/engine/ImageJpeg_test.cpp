#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/support/TempDir.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <fstream>

namespace {

// A JPEG of four flat colour quadrants, encoded at high quality without chroma subsampling so
// the decoded colours sit close to the originals.
std::vector<std::uint8_t> quadrantsJpeg(int w, int h) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      const bool right = x >= w / 2, bottom = y >= h / 2;
      p[0] = right ? 220 : 30;
      p[1] = bottom ? 200 : 40;
      p[2] = (right != bottom) ? 180 : 20;
    }
  tjhandle encoder = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(encoder, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_444, 95, 0);
  tjDestroy(encoder);
  std::vector<std::uint8_t> bytes;
  if (rc == 0) bytes.assign(out, out + size);
  tjFree(out);
  return bytes;
}

void expectNear(const std::uint8_t* pixel, int r, int g, int b) {
  EXPECT_NEAR(pixel[0], r, 6);
  EXPECT_NEAR(pixel[1], g, 6);
  EXPECT_NEAR(pixel[2], b, 6);
  EXPECT_EQ(pixel[3], 255);
}

TEST(ImageJpeg, DecodesToOpaqueRgbaWithTheColoursInPlace) {
  const auto bytes = quadrantsJpeg(32, 16);
  ASSERT_FALSE(bytes.empty());
  engine::Image image;
  ASSERT_TRUE(image.loadJpegFromMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(image.width(), 32);
  EXPECT_EQ(image.height(), 16);
  expectNear(image.pixel(4, 2), 30, 40, 20);      // top left
  expectNear(image.pixel(28, 2), 220, 40, 180);   // top right
  expectNear(image.pixel(4, 13), 30, 200, 180);   // bottom left
  expectNear(image.pixel(28, 13), 220, 200, 20);  // bottom right
}

// Damaged data is refused and leaves the image empty: cut short, a broken header, no data.
TEST(ImageJpeg, RefusesTruncatedAndDamagedData) {
  const auto bytes = quadrantsJpeg(32, 16);
  ASSERT_GT(bytes.size(), 40u);
  engine::Image image(2, 2);
  const std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
  EXPECT_FALSE(image.loadJpegFromMemory(truncated.data(), truncated.size()));
  EXPECT_TRUE(image.empty());
  std::vector<std::uint8_t> header(bytes.begin(), bytes.begin() + 3);
  header.resize(64, 0x00);
  EXPECT_FALSE(image.loadJpegFromMemory(header.data(), header.size()));
  EXPECT_FALSE(image.loadJpegFromMemory(nullptr, 0));
  EXPECT_TRUE(image.empty());
}

// The file's first bytes choose the reader, whatever its name says; a texture loads from either.
TEST(ImageJpeg, LoadTellsJpegFromPngByContent) {
  enginetest::TempDir dir;
  const auto jpeg = quadrantsJpeg(8, 8);
  {
    std::ofstream out(dir.file("picture.png"), std::ios::binary);  // a JPEG under a PNG name
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
  engine::Image png(3, 2);
  png.setPixel(1, 1, 10, 20, 30, 40);
  ASSERT_TRUE(png.savePng(dir.file("real.png")));

  engine::Image image;
  ASSERT_TRUE(image.load(dir.file("picture.png")));
  EXPECT_EQ(image.width(), 8);
  ASSERT_TRUE(image.load(dir.file("real.png")));
  EXPECT_EQ(image.width(), 3);
  EXPECT_EQ(image.pixel(1, 1)[3], 40);
  EXPECT_FALSE(image.load(dir.file("missing.jpg")));

  auto& cache = engine::TextureCache::getInstance();
  auto texture = cache.addImage(dir.file("picture.png"));
  ASSERT_TRUE(texture);
  cache.removeTexture(texture.get());
}

}  // namespace
