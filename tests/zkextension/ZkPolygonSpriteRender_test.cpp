#include "zkextension/ZkPolygonSprite.h"

#include "engine/render/Configuration.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/support/GLTestWindow.h"
#include "engine/support/RenderFixtures.h"
#include "zkextension/ZkShaderMgr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Vec2;
using enginetest::near;
using enginetest::Rgba;
using zkextension::ZkPolygonSprite;

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

// Run with vertex array objects (where the driver has them) and without.
class ZkPolygonSpriteRender : public enginetest::GLTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    enginetest::resetEngine();
    GLTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    engine::Configuration::getInstance().setVAOEnabled(GetParam());
    if (GetParam() && !engine::Configuration::getInstance().supportsShareableVAO())
      GTEST_SKIP() << "the driver has no vertex array objects";
    zkextension::ZkShaderMgr::purgeMgr();
    zkextension::ZkShaderMgr::sharedMgr();
  }
  void TearDown() override {
    enginetest::resetEngine();
    zkextension::ZkShaderMgr::purgeMgr();
    engine::Configuration::getInstance().setVAOEnabled(true);
    GLTest::TearDown();
  }

  // A texture of cols × rows texels (top row first) kept in the frame cache under name, sampled nearest.
  void addFrame(const std::string& name, int cols, int rows, const std::vector<Rgba>& texels) {
    std::vector<std::uint8_t> bytes;
    for (const Rgba& t : texels)
      for (int c : t) bytes.push_back(static_cast<std::uint8_t>(c));
    auto texture = engine::Texture2D::createWithData(bytes.data(), cols, rows, false);
    ASSERT_TRUE(texture);
    texture->setAliasTexParameters();
    auto frame = engine::SpriteFrame::createWithTexture(texture.get());
    engine::SpriteFrameCache::getInstance().addSpriteFrame(frame.get(), name);
  }

  // A quadrilateral as the village land gives it: A bottom-left, B bottom-right, C top-left,
  // D top-right, as the triangles A-B-C and B-C-D, the texture's bottom row at the near edge.
  static void addQuad(std::vector<Vec2>& points, std::vector<Vec2>& tex, Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    for (const Vec2& p : {a, b, c, b, c, d}) points.push_back(p);
    for (const Vec2& t : {Vec2(0, 1), Vec2(1, 1), Vec2(0, 0), Vec2(1, 1), Vec2(0, 0), Vec2(1, 0)}) tex.push_back(t);
  }

  engine::Image draw(ZkPolygonSprite* sprite) {
    beginFrame();
    sprite->visit(*renderer_, engine::AffineTransform::identity());
    return endFrame();
  }

  engine::RefPtr<ZkPolygonSprite> quadSprite(const std::string& frame, Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    auto sprite = ZkPolygonSprite::create();
    EXPECT_TRUE(sprite);
    if (!sprite) return nullptr;
    EXPECT_EQ(sprite->usesVertexArrayObject(), GetParam());
    sprite->setFrameName(frame);
    std::vector<Vec2> points, tex;
    addQuad(points, tex, a, b, c, d);
    sprite->drawTriangles(points.data(), tex.data(), points.size(), false);
    return sprite;
  }
};

TEST_P(ZkPolygonSpriteRender, SquareWithPerspectiveIsTheAffineImage) {
  addFrame("quadrants", 2, 2, {kRed, kGreen, kBlue, kWhite});
  auto sprite = quadSprite("quadrants", {16, 16}, {48, 16}, {16, 48}, {48, 48});
  ASSERT_TRUE(sprite);
  // The interpolation program shows the texel as it is, whatever the vertex colour.
  sprite->setColor(engine::Color3B(0, 0, 0));
  std::vector<Vec2> points, tex;
  addQuad(points, tex, {16, 16}, {48, 16}, {16, 48}, {48, 48});
  sprite->drawTriangles(points.data(), tex.data(), points.size(), false);

  const engine::Image affine = draw(sprite.get());
  EXPECT_TRUE(near(at(affine, 20, 44), kRed));  // the texture's top-left at the top-left
  EXPECT_TRUE(near(at(affine, 44, 44), kGreen));
  EXPECT_TRUE(near(at(affine, 20, 20), kBlue));
  EXPECT_TRUE(near(at(affine, 44, 20), kWhite));
  EXPECT_TRUE(near(at(affine, 8, 8), kBlack));

  sprite->setPerspective(true);
  EXPECT_FLOAT_EQ(sprite->getVertices()[0].q, 2.0f);
  const engine::Image perspective = draw(sprite.get());
  int differing = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) differing += !near(at(perspective, x, y), at(affine, x, y), 0);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(renderer_->getLastFrameDrawnBatches(), 1u);
  EXPECT_EQ(renderer_->getLastFrameDrawnVertices(), 6u);
}

TEST_P(ZkPolygonSpriteRender, TrapezoidCompressesRowsTowardsTheFarEdge) {
  // Top half red, bottom half blue: the near (bottom) edge shows the blue half.
  addFrame("halves", 1, 2, {kRed, kBlue});
  // Near edge 0…64 at y = 8, far edge 16…48 at y = 56: half as wide, 48 high.
  auto sprite = quadSprite("halves", {0, 8}, {64, 8}, {16, 56}, {48, 56});
  ASSERT_TRUE(sprite);
  // Where the colour changes going up the column at x.
  const auto boundary = [this](const engine::Image& frame, int x) {
    for (int y = 8; y < 56; ++y)
      if (near(at(frame, x, y), kRed)) return y;
    return -1;
  };

  const engine::Image affine = draw(sprite.get());
  sprite->setPerspective(true);
  const engine::Image perspective = draw(sprite.get());
  for (int x : {24, 32, 40}) {
    // Two affine triangles put the texture's middle row halfway up.
    EXPECT_NEAR(boundary(affine, x), 8 + 24, 1) << "x " << x;
    // In perspective the near half takes two thirds of the height: the rows crowd towards the
    // far edge, at the same height in every column (not sheared).
    EXPECT_NEAR(boundary(perspective, x), 8 + 32, 1) << "x " << x;
  }
  EXPECT_TRUE(near(at(perspective, 32, 36), kBlue));
  EXPECT_TRUE(near(at(affine, 32, 36), kRed));
  EXPECT_TRUE(near(at(perspective, 32, 52), kRed));

  // Switching back gives the affine image again.
  sprite->setPerspective(false);
  EXPECT_EQ(draw(sprite.get()).pixels(), affine.pixels());
}

TEST_P(ZkPolygonSpriteRender, LongerListsGrowTheBuffersToExactlyTheirLength) {
  addFrame("quadrants", 2, 2, {kRed, kGreen, kBlue, kWhite});
  auto sprite = ZkPolygonSprite::create();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->usesVertexArrayObject(), GetParam());
  sprite->setFrameName("quadrants");
  EXPECT_EQ(sprite->getCapacity(), ZkPolygonSprite::kInitialCapacity);

  // A first frame with a short list makes the GL buffers at the first capacity.
  std::vector<Vec2> points, tex;
  addQuad(points, tex, {0, 0}, {8, 0}, {0, 8}, {8, 8});
  sprite->drawTriangles(points.data(), tex.data(), points.size(), false);
  EXPECT_TRUE(near(at(draw(sprite.get()), 2, 6), kRed));

  // 1200 vertices: 199 empty quads, then one at the far corner whose vertices lie beyond the
  // first capacity.
  points.clear();
  tex.clear();
  for (int i = 0; i < 199; ++i) addQuad(points, tex, {0, 0}, {0, 0}, {0, 0}, {0, 0});
  addQuad(points, tex, {32, 32}, {64, 32}, {32, 64}, {64, 64});
  ASSERT_EQ(points.size(), 1200u);
  sprite->drawTriangles(points.data(), tex.data(), points.size(), false);
  EXPECT_EQ(sprite->getCapacity(), 1200u);
  EXPECT_EQ(sprite->getIndices()[1199], 1199);
  const engine::Image grown = draw(sprite.get());
  EXPECT_TRUE(near(at(grown, 36, 60), kRed));
  EXPECT_TRUE(near(at(grown, 60, 36), kWhite));
  EXPECT_TRUE(near(at(grown, 2, 6), kBlack));  // the first quad is gone
  EXPECT_EQ(renderer_->getLastFrameDrawnBatches(), 1u);
  EXPECT_EQ(renderer_->getLastFrameDrawnVertices(), 1200u);

  // A shorter list keeps the capacity.
  points.resize(6);
  tex.resize(6);
  sprite->drawTriangles(points.data(), tex.data(), points.size(), false);
  EXPECT_EQ(sprite->getCapacity(), 1200u);
  EXPECT_EQ(sprite->getVertexCount(), 6u);
}

INSTANTIATE_TEST_SUITE_P(VertexArrays, ZkPolygonSpriteRender, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("WithVertexArrayObject") : std::string("WithoutOne");
                         });

}  // namespace
