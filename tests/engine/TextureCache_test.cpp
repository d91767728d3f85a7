/*
 * Checks how the texture cache and the sprite frame cache load, find, share and drop their
 * entries. The tests write small PNG files and atlas lists into a temporary resource folder, then
 * compare returned objects, sizes and entry counts; no frame is drawn. Both caches are reached
 * through global instances, so the engine is reset around each test. What survives a cleanup
 * depends on the references a test keeps, which is why some results are held and others dropped at
 * once.
 */
#include "engine/render/TextureCache.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/support/RenderFixtures.h"
#include "engine/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using enginetest::Pixel;

// Provides two images of different sizes, a.png with 4 × 2 and b.png with 8 × 8 pixels, and is the
// base of the atlas tests below.
class TextureCacheFiles : public ::testing::Test {
protected:
  void SetUp() override {
    enginetest::resetEngine();
    // Lets tests name files relative to the temporary folder.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir_.path().string());
    enginetest::writePng(dir_.file("a.png"), enginetest::makeImage(4, 2, [](int, int) { return Pixel{1, 2, 3, 255}; }));
    enginetest::writePng(dir_.file("b.png"), enginetest::makeImage(8, 8, [](int, int) { return Pixel{9, 9, 9, 255}; }));
  }
  void TearDown() override { enginetest::resetEngine(); }
  engine::TextureCache& cache() { return engine::TextureCache::getInstance(); }
  enginetest::TempDir dir_;
};

TEST_F(TextureCacheFiles, LoadsEachFileOnceAndFindsItByName) {
  engine::RefPtr<engine::Texture2D> first = cache().addImage("a.png");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->getPixelsWide(), 4);
  EXPECT_EQ(first->getPixelsHigh(), 2);
  // A second load must hand back the same object, not an equal copy.
  EXPECT_EQ(cache().addImage("a.png"), first);
  EXPECT_EQ(cache().getTextureForKey("a.png"), first.get());
  // The short name and the full path lead to the same entry.
  EXPECT_EQ(cache().getTextureForKey(dir_.file("a.png")), first.get());
  EXPECT_EQ(cache().getTextureCount(), 1u);
  EXPECT_EQ(cache().getTextureForKey("b.png"), nullptr);  // finding does not load
  EXPECT_FALSE(cache().addImage("missing.png"));
  // The failed load must leave no entry behind.
  EXPECT_EQ(cache().getTextureCount(), 1u);
}

TEST_F(TextureCacheFiles, RemovesByTextureAndByKey) {
  // The reference returned by addImage ends with this statement; from then on the cache's own
  // reference keeps the texture alive.
  engine::Texture2D* a = cache().addImage("a.png").get();
  cache().addImage("b.png");
  EXPECT_TRUE(cache().removeTexture(a));
  EXPECT_FALSE(cache().removeTexture(a));
  EXPECT_TRUE(cache().removeTextureForKey("b.png"));
  // A second removal finds nothing and reports false, for a key as for a texture.
  EXPECT_FALSE(cache().removeTextureForKey("b.png"));
  EXPECT_EQ(cache().getTextureCount(), 0u);
}

TEST_F(TextureCacheFiles, DropsOnlyTexturesNoOneElseHolds) {
  // This reference is what saves a.png from the cleanup; b.png and the in-memory texture are held
  // by the cache alone.
  engine::RefPtr<engine::Texture2D> held = cache().addImage("a.png");
  cache().addImage("b.png");
  engine::Image image(2, 2);
  // A texture made from an image has no file, so the caller supplies its key.
  cache().addImage(image, "made-in-memory");
  EXPECT_EQ(cache().getTextureCount(), 3u);
  cache().removeUnusedTextures();
  EXPECT_EQ(cache().getTextureCount(), 1u);
  EXPECT_EQ(cache().getTextureForKey("a.png"), held.get());
  // The key is the full path, even though the file was requested by its short name.
  EXPECT_EQ(cache().getKeyForTexture(held.get()), dir_.file("a.png"));
}

// The size in pixels stays 8 × 8; the size in points is 8 / 2 = 4 each way.
TEST_F(TextureCacheFiles, ContentSizeIsPixelsOverTheContentScaleFactor) {
  engine::Director::getInstance()->setContentScaleFactor(2);
  engine::RefPtr<engine::Texture2D> b = cache().addImage("b.png");
  EXPECT_EQ(b->getContentSizeInPixels(), engine::Size(8, 8));
  EXPECT_EQ(b->getContentSize(), engine::Size(4, 4));
}

class SpriteFrameCacheAtlas : public TextureCacheFiles {
protected:
  void SetUp() override {
    // Must come first: it resets the engine and sets the resource root before the sheet is added.
    TextureCacheFiles::SetUp();
    enginetest::writePng(dir_.file("sheet.png"), enginetest::makeImage(16, 16, [](int, int) {
                           return Pixel{255, 255, 255, 255};
                         }));
    // The second frame is 5 × 3 but marked as rotated, so it takes up 3 × 5 pixels of the sheet.
    // The ui/ names are only keys; no such files are written.
    dir_.write("sheet.plist", enginetest::atlasPlist(
                                  "sheet.png", {{"ui/one.png", 0, 0, 4, 6, false}, {"ui/two.png", 4, 0, 5, 3, true}}));
  }
  engine::SpriteFrameCache& frames() { return engine::SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteFrameCacheAtlas, LoadsFramesByNameWithTheirTexture) {
  ASSERT_TRUE(frames().addSpriteFramesWithFile("sheet.plist"));
  EXPECT_TRUE(frames().isSpriteFramesWithFileLoaded("sheet.plist"));
  engine::SpriteFrame* one = frames().getSpriteFrameByName("ui/one.png");
  engine::SpriteFrame* two = frames().getSpriteFrameByName("ui/two.png");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(one->getTexture(), two->getTexture());
  // Loading the list also puts its sheet into the texture cache, where it can be found under its
  // own name.
  EXPECT_EQ(one->getTexture(), cache().getTextureForKey("sheet.png"));
  EXPECT_EQ(one->getRectInPixels(), engine::Rect(0, 0, 4, 6));
  EXPECT_TRUE(two->isRotated());
  // The original size is reported unturned, as the list gives it.
  EXPECT_EQ(two->getOriginalSizeInPixels(), engine::Size(5, 3));
  EXPECT_EQ(frames().getSpriteFrameByName("ui/none.png"), nullptr);
}

// Covers a list that does not exist, one whose texture is missing and one whose XML breaks off.
// The final count shows that x.png was not registered before its texture failed to load.
TEST_F(SpriteFrameCacheAtlas, FailsCleanlyOnMissingListOrTexture) {
  EXPECT_FALSE(frames().addSpriteFramesWithFile("none.plist"));
  dir_.write("orphan.plist", enginetest::atlasPlist("gone.png", {{"x.png", 0, 0, 1, 1, false}}));
  EXPECT_FALSE(frames().addSpriteFramesWithFile("orphan.plist"));
  dir_.write("broken.plist", "<plist><dict><key>frames</key>");
  EXPECT_FALSE(frames().addSpriteFramesWithFile("broken.plist"));
  EXPECT_EQ(frames().getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheAtlas, UnusedFramesGoAndComeBackOnReload) {
  ASSERT_TRUE(frames().addSpriteFramesWithFile("sheet.plist"));
  // The lookup returns a plain pointer, so retain adds a reference that lets this frame outlast
  // the cleanup.
  engine::RefPtr<engine::SpriteFrame> held =
      engine::RefPtr<engine::SpriteFrame>::retain(frames().getSpriteFrameByName("ui/one.png"));
  frames().removeUnusedSpriteFrames();
  EXPECT_EQ(frames().getSpriteFrameCount(), 1u);
  // Losing just one of its two frames is enough for the list to count as not loaded.
  EXPECT_FALSE(frames().isSpriteFramesWithFileLoaded("sheet.plist"));
  // Loading again works while the old first frame is still held, and restores the dropped one.
  ASSERT_TRUE(frames().addSpriteFramesWithFile("sheet.plist"));
  EXPECT_NE(frames().getSpriteFrameByName("ui/two.png"), nullptr);
}

}  // namespace
