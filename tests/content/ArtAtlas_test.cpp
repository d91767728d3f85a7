// The built atlases: each set has the atlases the game loads (p1...p7 for x4, p1 and p2 for x2,
// p1 for x1), every one parses with the engine's property-list reader, names a texture that
// exists, and holds frames that lie inside it, do not overlap, and match the loose picture of
// the same name pixel for pixel; every PNG image the game loads is a frame of exactly one atlas
// of each set. The packer and the list writer are checked on their own too.
#include "content/art/AtlasWriter.h"
#include "content/art/SkylinePacker.h"
#include "content/support/ContentPaths.h"
#include "content/support/ShippedArt.h"
#include "engine/render/PlistAtlas.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct SetAtlases {
  const char* set;
  int count;
};

constexpr SetAtlases kSets[] = {{"x1", 1}, {"x2", 2}, {"x4", 7}};

bool overlaps(const engine::PlistAtlasFrame& a, const engine::PlistAtlasFrame& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(ArtAtlas, EverySetHasItsAtlasesWithFramesInsideTheirTextures) {
  for (const SetAtlases& s : kSets) {
    std::map<std::string, int> frameAtlas;
    for (int n = 1; n <= s.count; ++n) {
      const std::string folder = content_test::graphicDir() + "/" + s.set;
      const std::string plist = folder + "/p" + std::to_string(n) + ".plist";
      const auto atlas = engine::PlistAtlas::parse(content_test::readText(plist));
      ASSERT_TRUE(atlas.has_value()) << plist;
      EXPECT_EQ(atlas->textureFileName, "p" + std::to_string(n) + ".png") << plist;
      engine::Image texture;
      ASSERT_TRUE(texture.loadPng(folder + "/" + atlas->textureFileName)) << plist;
      ASSERT_FALSE(atlas->frames.empty()) << plist;
      for (std::size_t i = 0; i < atlas->frames.size(); ++i) {
        const engine::PlistAtlasFrame& f = atlas->frames[i];
        EXPECT_FALSE(f.rotated) << f.name;
        ASSERT_GE(f.x, 0) << f.name;
        ASSERT_GE(f.y, 0) << f.name;
        ASSERT_LE(f.x + f.width, texture.width()) << plist << " " << f.name;
        ASSERT_LE(f.y + f.height, texture.height()) << plist << " " << f.name;
        for (std::size_t j = i + 1; j < atlas->frames.size(); ++j)
          EXPECT_FALSE(overlaps(f, atlas->frames[j])) << f.name << " overlaps " << atlas->frames[j].name;
        // The frame shows the same pixels as the loose file of that name.
        engine::Image loose;
        ASSERT_TRUE(loose.loadPng(content_test::builtImagePath(s.set, f.name))) << f.name;
        ASSERT_EQ(loose.width(), static_cast<int>(f.width)) << f.name;
        ASSERT_EQ(loose.height(), static_cast<int>(f.height)) << f.name;
        for (int y = 0; y < loose.height(); ++y)
          for (int x = 0; x < loose.width(); ++x) {
            const std::uint8_t* a = loose.pixel(x, y);
            const std::uint8_t* b = texture.pixel(static_cast<int>(f.x) + x, static_cast<int>(f.y) + y);
            ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3]) << s.set << " " << f.name;
          }
        EXPECT_EQ(frameAtlas.count(f.name), 0u) << f.name << " is in two atlases of " << s.set;
        frameAtlas[f.name] = n;
      }
    }
    for (const std::string& name : content_test::shippedImageNames()) {
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) continue;
      EXPECT_EQ(frameAtlas.count(name), 1u) << name << " is no frame of the " << s.set << " atlases";
    }
  }
}

TEST(ArtSkylinePacker, PlacesRectanglesInsideWithoutOverlapAndKeepsThePadding) {
  std::vector<art::PackRect> rects;
  for (int i = 0; i < 40; ++i) rects.push_back({3 + (i * 7) % 29, 2 + (i * 5) % 17, 0, 0});
  const auto result = art::SkylinePacker::pack(rects, 1, 256);
  ASSERT_TRUE(result.has_value());
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const auto& a = rects[i];
    EXPECT_LE(a.x + a.width, result->width);
    EXPECT_LE(a.y + a.height, result->height);
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      const auto& b = rects[j];
      // With one pixel of padding, rectangles are at least one pixel apart.
      const bool apart = a.x + a.width + 1 <= b.x || b.x + b.width + 1 <= a.x || a.y + a.height + 1 <= b.y ||
                         b.y + b.height + 1 <= a.y;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
}

TEST(ArtSkylinePacker, StacksSmallRectanglesBesideATallOne) {
  std::vector<art::PackRect> rects = {{10, 40, 0, 0}};
  for (int i = 0; i < 10; ++i) rects.push_back({10, 4, 0, 0});
  const auto result = art::SkylinePacker::pack(rects, 0, 64);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->width, 32);
  EXPECT_EQ(result->height, 40) << "the small rectangles should fill the columns beside the tall one";
}

TEST(ArtSkylinePacker, RefusesWhatDoesNotFitTheLargestTexture) {
  std::vector<art::PackRect> wide = {{300, 10, 0, 0}};
  EXPECT_FALSE(art::SkylinePacker::pack(wide, 0, 256).has_value());
  std::vector<art::PackRect> many(64, art::PackRect{100, 100, 0, 0});
  EXPECT_FALSE(art::SkylinePacker::pack(many, 0, 256).has_value());
}

TEST(ArtAtlasWriter, ListParsesWithTheEnginesReader) {
  const std::string text =
      art::AtlasWriter::plistText({{"ui/a&b.png", 0, 0, 4, 3}, {"c.png", 5, 0, 2, 2}}, "p3.png", 8, 4);
  const auto atlas = engine::PlistAtlas::parse(text);
  ASSERT_TRUE(atlas.has_value());
  EXPECT_EQ(atlas->format, 2);
  EXPECT_EQ(atlas->textureFileName, "p3.png");
  ASSERT_EQ(atlas->frames.size(), 2u);
  EXPECT_EQ(atlas->frames[0].name, "ui/a&b.png");
  EXPECT_EQ(atlas->frames[1].x, 5);
  EXPECT_EQ(atlas->frames[0].width, 4);
  EXPECT_EQ(atlas->frames[0].height, 3);
  EXPECT_EQ(atlas->frames[0].sourceWidth, 4);
  EXPECT_FALSE(atlas->frames[1].rotated);
}

}  // namespace
