/*
 * Checks that UtilMgr builds a sprite frame from an image file and gives a null frame when it
 * cannot. The tests write real files into a temporary settings tree and load them through the
 * texture cache, which needs the GL window of the base fixture.
 */
#include "zkextension/UtilMgr.h"

#include "engine/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/support/GLTestWindow.h"
#include "zkextension/support/SettingsFiles.h"

#include <gtest/gtest.h>

namespace {

using zkextension::UtilMgr;

class UtilMgrSpriteFrame : public enginetest::GLTest {
protected:
  void TearDown() override {
    // Cached textures outlive a test body, so they are dropped first, before the base class tears
    // down: deleting a texture needs a live GL context.
    engine::TextureCache::getInstance().removeAllTextures();
    enginetest::GLTest::TearDown();
  }
};

TEST_F(UtilMgrSpriteFrame, FrameCoversTheWholeImage) {
  testsupport::SettingsFiles files;
  // Width and height differ, so a frame that swapped them would fail.
  engine::Image image(12, 7);
  std::filesystem::create_directories(files.assets() / "graphic");
  // Named by its full path: how a name is resolved is the texture cache's business.
  const std::string path = (files.assets() / "graphic" / "whole.png").string();
  ASSERT_TRUE(image.savePng(path));
  engine::RefPtr<engine::SpriteFrame> frame = UtilMgr::getSpriteFrame(path);
  ASSERT_TRUE(frame);
  EXPECT_FLOAT_EQ(frame->getRectInPixels().size.width, 12.0f);
  EXPECT_FLOAT_EQ(frame->getRectInPixels().size.height, 7.0f);
  EXPECT_FALSE(frame->isRotated());
  // Loaded once, through the cache.
  EXPECT_EQ(UtilMgr::getSpriteFrame(path)->getTexture(), frame->getTexture());
}

TEST_F(UtilMgrSpriteFrame, MissingOrUndecodableImageGivesNoFrame) {
  testsupport::SettingsFiles files;
  files.writeShipped("broken.png", "not a png");
  EXPECT_FALSE(UtilMgr::getSpriteFrame((files.assets() / "graphic" / "missing.png").string()));
  EXPECT_FALSE(UtilMgr::getSpriteFrame((files.assets() / "graphic" / "broken.png").string()));
  EXPECT_FALSE(UtilMgr::getSpriteFrame(""));
}

}  // namespace
