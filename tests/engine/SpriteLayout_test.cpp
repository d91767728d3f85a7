#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/support/RenderFixtures.h"
#include "engine/support/TempDir.h"

#include <gtest/gtest.h>

// Sprites lay out without a GL context: headless screen tests build them from atlases.
namespace {

using enginetest::Pixel;

class SpriteLayout : public ::testing::Test {
protected:
  void SetUp() override {
    enginetest::resetEngine();
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir_.path().string());
    enginetest::writePng(dir_.file("pic.png"), enginetest::makeImage(8, 4, [](int, int) {
                           return Pixel{0, 0, 0, 255};
                         }));
    enginetest::writePng(dir_.file("sheet.png"), enginetest::makeImage(32, 32, [](int, int) {
                           return Pixel{0, 0, 0, 255};
                         }));
    dir_.write("sheet.plist", enginetest::atlasPlist("sheet.png", {{"a.png", 2, 4, 10, 6, false}}));
  }
  void TearDown() override { enginetest::resetEngine(); }
  enginetest::TempDir dir_;
};

TEST_F(SpriteLayout, FileSpriteTakesTheImageSizeInPoints) {
  engine::Director::getInstance()->setContentScaleFactor(2);
  auto sprite = engine::Sprite::create("pic.png");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->getContentSize(), engine::Size(4, 2));
  EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_FALSE(engine::Sprite::create("missing.png"));
}

TEST_F(SpriteLayout, FrameSpriteUsesTheFrameAndFlipsMirrorTexCoords) {
  ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
  auto sprite = engine::Sprite::createWithSpriteFrameName("a.png");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->getContentSize(), engine::Size(10, 6));
  const auto& q = sprite->getQuad();
  EXPECT_FLOAT_EQ(q.bl.u, 2.0f / 32);
  EXPECT_FLOAT_EQ(q.tr.u, 12.0f / 32);
  EXPECT_FLOAT_EQ(q.tl.v, 4.0f / 32);   // top of the frame
  EXPECT_FLOAT_EQ(q.bl.v, 10.0f / 32);  // bottom of the frame
  sprite->setFlippedX(true);
  EXPECT_FLOAT_EQ(sprite->getQuad().bl.u, 12.0f / 32);
  EXPECT_FLOAT_EQ(sprite->getQuad().br.u, 2.0f / 32);
  sprite->setFlippedY(true);
  EXPECT_FLOAT_EQ(sprite->getQuad().bl.v, 4.0f / 32);
  EXPECT_TRUE(sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance().getSpriteFrameByName("a.png")));
  EXPECT_FALSE(engine::Sprite::createWithSpriteFrameName("none.png"));
}

TEST_F(SpriteLayout, TrimmedFrameSitsAtItsOffsetInTheUntrimmedSize) {
  auto texture = engine::TextureCache::getInstance().addImage("sheet.png");
  // A 4 × 2 picture trimmed out of an 8 × 6 original, its centre 1 right and 1 up of the original's.
  auto frame = engine::SpriteFrame::createWithTexture(texture.get(), engine::Rect(0, 0, 4, 2), false,
                                                      engine::Vec2(1, 1), engine::Size(8, 6));
  auto sprite = engine::Sprite::createWithSpriteFrame(frame.get());
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->getContentSize(), engine::Size(8, 6));
  EXPECT_FLOAT_EQ(sprite->getQuad().bl.x, 3);  // (8 − 4) / 2 + 1
  EXPECT_FLOAT_EQ(sprite->getQuad().bl.y, 3);  // (6 − 2) / 2 + 1
  EXPECT_FLOAT_EQ(sprite->getQuad().tr.x, 7);
  sprite->setFlippedX(true);
  EXPECT_FLOAT_EQ(sprite->getQuad().bl.x, 1);  // the offset mirrors too
}

TEST_F(SpriteLayout, NineSliceKeepsCornersAndStretchesTheRest) {
  auto sprite = engine::Scale9Sprite::create("pic.png", engine::Rect(2, 1, 4, 2));
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->getOriginalSize(), engine::Size(8, 4));
  sprite->setPreferredSize(engine::Size(20, 10));
  const auto& q = sprite->getQuads();
  // Bottom-left corner: 2 wide (left cap), 1 high (bottom cap = 4 − 3).
  EXPECT_FLOAT_EQ(q[0].tr.x, 2);
  EXPECT_FLOAT_EQ(q[0].tr.y, 1);
  // Centre: from (2, 1) to (18, 9).
  EXPECT_FLOAT_EQ(q[4].bl.x, 2);
  EXPECT_FLOAT_EQ(q[4].bl.y, 1);
  EXPECT_FLOAT_EQ(q[4].tr.x, 18);
  EXPECT_FLOAT_EQ(q[4].tr.y, 9);
  // Top-right corner keeps the right cap (2) and top cap (1).
  EXPECT_FLOAT_EQ(q[8].bl.x, 18);
  EXPECT_FLOAT_EQ(q[8].bl.y, 9);
  // Texture of the centre: columns 2…6, rows 1…3 of the 8 × 4 picture.
  EXPECT_FLOAT_EQ(q[4].bl.u, 2.0f / 8);
  EXPECT_FLOAT_EQ(q[4].tr.u, 6.0f / 8);
  EXPECT_FLOAT_EQ(q[4].tl.v, 1.0f / 4);
  EXPECT_FLOAT_EQ(q[4].bl.v, 3.0f / 4);
  // Smaller than the caps: they shrink in proportion, nothing inverts.
  sprite->setPreferredSize(engine::Size(2, 1));
  EXPECT_FLOAT_EQ(sprite->getQuads()[0].tr.x, 1);
  EXPECT_FLOAT_EQ(sprite->getQuads()[2].bl.x, 1);
  EXPECT_FALSE(engine::Scale9Sprite::create("none.png"));
}

}  // namespace
