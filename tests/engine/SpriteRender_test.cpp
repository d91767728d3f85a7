/*
 * Draws small scenes into a test window and checks single pixels of the frame that comes back.
 * Each test writes its PNG files into a temporary folder that serves as the resource root, hangs
 * nodes under one root node, renders them and probes points chosen well inside or just past an
 * expected edge. Source images count rows from the top, while positions and probes in the frame
 * count y upwards from the bottom left. Batch and vertex counters of the renderer are read after a
 * frame, since they describe the last one drawn.
 */
#include "engine/Scene.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/support/GLTestWindow.h"
#include "engine/support/RenderFixtures.h"
#include "engine/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using enginetest::near;
using enginetest::Pixel;
using enginetest::Rgba;

// Fully opaque colours; a probe that hits no node expects opaque black, {0, 0, 0, 255}, instead.
const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Gives each test a fresh engine, a window with a renderer, a resource folder and an empty root
// node.
class SpriteRender : public enginetest::GLTest {
protected:
  void SetUp() override {
    enginetest::resetEngine();
    GLTest::SetUp();
    // GoogleTest skips the test body after a skip or fatal failure in SetUp but still runs
    // TearDown, so root_ may still be null there.
    if (IsSkipped() || HasFatalFailure()) return;
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir_.path().string());
    root_ = engine::Node::create();
  }
  void TearDown() override {
    // The node tree goes first, so root_ keeps no nodes or textures alive while the window fixture
    // and the engine are torn down.
    root_.reset();
    GLTest::TearDown();
    enginetest::resetEngine();
  }
  // Renders the tree as it stands now and returns the pixels; a test may change nodes and call it
  // again for a second frame.
  engine::Image drawRoot() {
    beginFrame();
    root_->visit(*renderer_, engine::AffineTransform::identity());
    return endFrame();
  }
  // A sprite of the file, alias sampling, anchored bottom-left at (x, y), scaled.
  engine::RefPtr<engine::Sprite> place(const std::string& file, float x, float y, float scale) {
    auto sprite = engine::Sprite::create(file);
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed load is
    // recorded here and null is returned.
    EXPECT_TRUE(sprite) << file;
    if (!sprite) return nullptr;
    // Without smoothing, every enlarged source pixel is a block of one flat colour, so probes need
    // not avoid blended edges. The setting belongs to the texture, so sprites sharing it are
    // affected too.
    sprite->getTexture()->setAliasTexParameters();
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    root_->addChild(sprite);
    return sprite;
  }
  enginetest::TempDir dir_;
  engine::RefPtr<engine::Node> root_;
};

// 2 × 2: top-left red, top-right green, bottom-left blue, bottom-right white.
engine::Image quadrants() {
  return enginetest::makeImage(
      2, 2, [](int x, int y) { return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite); });
}

// Each source pixel becomes an 8 × 8 block: red covers x 8 to 16 and y 16 to 24, so (10, 20) lies
// inside it, while (30, 30) is past the sprite's end at 24.
TEST_F(SpriteRender, DrawsTheImageUprightWhereItIsPlaced) {
  enginetest::writePng(dir_.file("q.png"), quadrants());
  place("q.png", 8, 8, 8);  // 16 × 16 at (8, 8)
  const auto frame = drawRoot();
  EXPECT_TRUE(near(at(frame, 10, 20), {255, 0, 0, 255}));  // upper left
  EXPECT_TRUE(near(at(frame, 20, 20), {0, 255, 0, 255}));  // upper right
  EXPECT_TRUE(near(at(frame, 10, 10), {0, 0, 255, 255}));  // lower left
  EXPECT_TRUE(near(at(frame, 20, 10), {255, 255, 255, 255}));
  EXPECT_TRUE(near(at(frame, 30, 30), {0, 0, 0, 255}));  // outside
}

// Both sprites share one texture, yet each flip must affect only its own sprite. The probes sit in
// quadrants whose colour changes: (2, 12) would be red and (12, 2) white without the flip.
TEST_F(SpriteRender, FlipsMirrorThePicture) {
  enginetest::writePng(dir_.file("q.png"), quadrants());
  place("q.png", 0, 0, 8)->setFlippedX(true);
  place("q.png", 32, 32, 8)->setFlippedY(true);
  const auto frame = drawRoot();
  EXPECT_TRUE(near(at(frame, 2, 12), {0, 255, 0, 255}));   // flipped x: upper left shows green
  EXPECT_TRUE(near(at(frame, 12, 2), {0, 0, 255, 255}));   // lower right shows blue
  EXPECT_TRUE(near(at(frame, 34, 44), {0, 0, 255, 255}));  // flipped y: upper left shows blue
}

TEST_F(SpriteRender, RotatedAtlasFrameIsShownInItsOwnOrientation) {
  // A 4 × 2 picture: red at its top-left pixel, blue at its bottom-right, white elsewhere,
  // stored turned 90° clockwise as a 2 × 4 block at (1, 1) of an 8 × 8 sheet.
  const auto picture = [](int x, int y) { return (x == 0 && y == 0) ? kRed : (x == 3 && y == 1) ? kBlue : kWhite; };
  enginetest::writePng(dir_.file("sheet.png"), enginetest::makeImage(8, 8, [&](int sx, int sy) -> Pixel {
                         // Inverts the storage rule with h = 2: px = by and py = 1 − bx. Red (0,
                         // 0) lands in the block at (1, 0), sheet pixel (2, 1); blue (3, 1) lands
                         // at (0, 3), sheet pixel (1, 4).
                         const int bx = sx - 1, by = sy - 1;  // in the stored block
                         if (bx < 0 || bx >= 2 || by < 0 || by >= 4) return {0, 0, 0, 0};
                         return picture(by, 1 - bx);  // picture (px, py) is stored at (h − 1 − py, px)
                       }));
  // The entry gives the size as 4 × 2, before turning, although the stored block is 2 wide and 4
  // high.
  dir_.write("sheet.plist", enginetest::atlasPlist("sheet.png", {{"r.png", 1, 1, 4, 2, true}}));
  ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
  auto sprite = engine::Sprite::createWithSpriteFrameName("r.png");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->getContentSize(), engine::Size(4, 2));
  sprite->getTexture()->setAliasTexParameters();
  sprite->setAnchorPoint(engine::Vec2(0, 0));
  sprite->setScale(8);  // 32 × 16
  root_->addChild(sprite);
  const auto frame = drawRoot();
  // Each picture pixel is 8 × 8 on screen, so red covers x 0 to 8, y 8 to 16. Turning the frame
  // back the wrong way would swap red and blue.
  EXPECT_TRUE(near(at(frame, 3, 12), {255, 0, 0, 255}));  // top-left picture pixel
  EXPECT_TRUE(near(at(frame, 28, 3), {0, 0, 255, 255}));  // bottom-right picture pixel
  EXPECT_TRUE(near(at(frame, 28, 12), {255, 255, 255, 255}));
}

TEST_F(SpriteRender, SpritesOfOneTextureAreOneDrawCall) {
  enginetest::writePng(dir_.file("q.png"), quadrants());
  enginetest::writePng(dir_.file("other.png"), enginetest::makeImage(2, 2, [](int, int) { return kGreen; }));
  // Thirty quads of four vertices give the 120 vertices expected below.
  for (int i = 0; i < 30; ++i) place("q.png", static_cast<float>(i), 0, 1);
  drawRoot();
  EXPECT_EQ(renderer_->getLastFrameDrawnBatches(), 1u);
  EXPECT_EQ(renderer_->getLastFrameDrawnVertices(), 120u);

  // Alternating textures cannot share a batch.
  root_->removeAllChildren();
  // Neighbours in child order never share a texture, so each of the 30 sprites needs its own
  // batch.
  for (int i = 0; i < 30; ++i) place(i % 2 ? "q.png" : "other.png", static_cast<float>(i), 0, 1);
  drawRoot();
  EXPECT_EQ(renderer_->getLastFrameDrawnBatches(), 30u);
}

TEST_F(SpriteRender, OpacityAndColourTintThePicture) {
  enginetest::writePng(dir_.file("w.png"), enginetest::makeImage(2, 2, [](int, int) { return kWhite; }));
  // Added before the sprite so that it is drawn beneath it. It also reaches (50, 50), beyond the
  // 32 × 32 sprite, where blue must stay untouched.
  auto layer = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 64, 64);
  root_->addChild(layer);
  auto sprite = place("w.png", 0, 0, 16);
  sprite->setColor(engine::Color3B(255, 0, 0));
  // White tinted red is (255, 0, 0); at alpha 128/255 it gives red 128 and leaves blue 255 ×
  // 127/255 = 127. The check allows a difference of 3 for rounding.
  sprite->setOpacity(128);
  const auto frame = drawRoot();
  // Red at half opacity over blue.
  EXPECT_TRUE(near(at(frame, 8, 8), {128, 0, 127, 255}, 3));
  EXPECT_TRUE(near(at(frame, 50, 50), {0, 0, 255, 255}));
}

TEST_F(SpriteRender, NineSliceStretchesTheCentreAndKeepsTheBorder) {
  // 6 × 6: a 2-pixel red border around a green 2 × 2 centre.
  enginetest::writePng(dir_.file("box.png"), enginetest::makeImage(6, 6, [](int x, int y) {
                         return (x >= 2 && x < 4 && y >= 2 && y < 4) ? kGreen : kRed;
                       }));
  // The rectangle marks the stretchable centre; what surrounds it is the 2-pixel border.
  auto box = engine::Scale9Sprite::create("box.png", engine::Rect(2, 2, 2, 2));
  ASSERT_TRUE(box);
  box->getSpriteFrame()->getTexture()->setAliasTexParameters();
  box->setAnchorPoint(engine::Vec2(0, 0));
  box->setPosition(4, 4);
  // The box spans x 4 to 44 and y 4 to 28, so the 2 × 2 centre grows to 36 × 20, from (6, 6) to
  // (42, 26).
  box->setPreferredSize(engine::Size(40, 24));
  root_->addChild(box);
  const auto frame = drawRoot();
  // All slices come from one texture and must be drawn together.
  EXPECT_EQ(renderer_->getLastFrameDrawnBatches(), 1u);
  // The border stays 2 pixels wide on every side.
  for (const auto& [x, y] : {std::pair{5, 15}, std::pair{42, 15}, std::pair{20, 5}, std::pair{20, 26}})
    EXPECT_TRUE(near(at(frame, x, y), {255, 0, 0, 255})) << x << "," << y;
  // The first four points are the outermost green pixels, directly beside the red ones probed
  // above; a border one pixel too wide would fail here.
  for (const auto& [x, y] :
       {std::pair{6, 15}, std::pair{41, 15}, std::pair{20, 6}, std::pair{20, 25}, std::pair{24, 16}})
    EXPECT_TRUE(near(at(frame, x, y), {0, 255, 0, 255})) << x << "," << y;
  EXPECT_TRUE(near(at(frame, 45, 15), {0, 0, 0, 255}));  // beyond its 40 × 24
}

TEST_F(SpriteRender, ClippingNodeHidesWhatLiesOutsideItsRectangle) {
  enginetest::writePng(dir_.file("w.png"), enginetest::makeImage(2, 2, [](int, int) { return kWhite; }));
  // The rectangle is in the node's own coordinates; with the node at (10, 20) it covers x 10 to 30
  // and y 20 to 30 on screen.
  auto clip = engine::ClippingRectangleNode::create(engine::Rect(0, 0, 20, 10));
  clip->setPosition(10, 20);
  root_->addChild(clip);
  auto sprite = engine::Sprite::create("w.png");
  sprite->setAnchorPoint(engine::Vec2(0, 0));
  sprite->setScale(32);  // 64 × 64 from the clipping node's origin
  clip->addChild(sprite);
  // Drawn after the clipping node, so it would vanish if the clip stayed active beyond that node's
  // children.
  auto outside = place("w.png", 50, 50, 4);  // not clipped: a sibling of the clipping node
  const auto frame = drawRoot();
  EXPECT_TRUE(near(at(frame, 15, 25), {255, 255, 255, 255}));
  EXPECT_TRUE(near(at(frame, 31, 25), {0, 0, 0, 255}));  // right of the rectangle
  EXPECT_TRUE(near(at(frame, 15, 31), {0, 0, 0, 255}));  // above it
  EXPECT_TRUE(near(at(frame, 9, 25), {0, 0, 0, 255}));   // left of it
  EXPECT_TRUE(near(at(frame, 52, 52), {255, 255, 255, 255}));
  clip->setClippingEnabled(false);
  // (40, 40) is inside the large sprite but outside both the rectangle and the small sibling, so
  // it turns white only once clipping is off.
  EXPECT_TRUE(near(at(drawRoot(), 40, 40), {255, 255, 255, 255}));
}

TEST_F(SpriteRender, RenderTextureCapturesNodesAndShowsThemUpright) {
  enginetest::writePng(dir_.file("q.png"), quadrants());
  auto rt = engine::RenderTexture::create(16, 16);
  ASSERT_TRUE(rt);
  // The same renderer is passed to visit below, so the picture is drawn through the one the render
  // texture uses.
  rt->setRenderer(renderer_.get());
  auto picture = engine::Sprite::create("q.png");
  picture->getTexture()->setAliasTexParameters();
  picture->setAnchorPoint(engine::Vec2(0, 0));
  picture->setScale(8);

  // The picture is not under root_; it is visited by hand between beginWithClear and end so that
  // it is captured in the texture. At scale 8 it fills all 16 × 16 pixels.
  beginFrame();
  rt->beginWithClear(0, 0, 0, 0);
  picture->visit(*renderer_, engine::AffineTransform::identity());
  rt->end();
  const engine::Image image = rt->newImage();
  ASSERT_EQ(image.width(), 16);
  // Image rows count from the top, so (2, 2) is in the red quadrant and (13, 13) in the white one.
  const std::uint8_t* topLeft = image.pixel(2, 2);
  const std::uint8_t* bottomRight = image.pixel(13, 13);
  EXPECT_EQ(topLeft[0], 255);
  EXPECT_EQ(topLeft[1], 0);
  EXPECT_EQ(bottomRight[2], 255);
  EXPECT_EQ(bottomRight[1], 255);  // white
  EXPECT_TRUE(rt->saveToFile(dir_.file("rt.png")));
  engine::Image saved;
  ASSERT_TRUE(saved.loadPng(dir_.file("rt.png")));
  // PNG is lossless, so the reloaded file must match byte for byte.
  EXPECT_EQ(saved.pixels(), image.pixels());

  // Shown on screen through its sprite, the right way up.
  rt->setAnchorPoint(engine::Vec2(0, 0));
  rt->setPosition(32, 0);
  root_->addChild(rt);
  const auto frame = drawRoot();
  // The texture covers x 32 to 48, y 0 to 16; shown upside down, red and blue would trade places
  // on this left side.
  EXPECT_TRUE(near(at(frame, 34, 13), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(frame, 34, 2), {0, 0, 255, 255}));
}

TEST_F(SpriteRender, ContentScaleFactorMapsTexturePixelsToPoints) {
  // Two texture pixels now make one point.
  engine::Director::getInstance()->setContentScaleFactor(2);
  enginetest::writePng(dir_.file("q.png"), quadrants());
  auto sprite = place("q.png", 0, 0, 16);  // 2 × 2 pixels are 1 × 1 point, so 16 × 16 on screen
  EXPECT_EQ(sprite->getContentSize(), engine::Size(1, 1));
  const auto frame = drawRoot();
  EXPECT_TRUE(near(at(frame, 4, 12), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(frame, 12, 4), {255, 255, 255, 255}));
  // If the factor were ignored, the sprite would be 32 wide and cover this point.
  EXPECT_TRUE(near(at(frame, 20, 4), {0, 0, 0, 255}));
}

}  // namespace
