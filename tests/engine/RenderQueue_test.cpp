#include "engine/render/GLProgramCache.h"
#include "engine/render/Texture2D.h"
#include "engine/support/GLTestWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::V2F_C4B_T2F_Quad;
using enginetest::near;

// Builds an axis-aligned quad from its bottom-left corner. Texture v runs from 1 at the bottom to
// 0 at the top, so the first row of an image appears at the top.
V2F_C4B_T2F_Quad quad(float x, float y, float w, float h, engine::Color4B color = {255, 255, 255, 255}) {
  V2F_C4B_T2F_Quad q;
  q.bl = {x, y, color, 0, 1};
  q.br = {x + w, y, color, 1, 1};
  q.tl = {x, y + h, color, 0, 0};
  q.tr = {x + w, y + h, color, 1, 0};
  return q;
}

// With a single pixel the texture coordinates do not affect the colour, and full alpha makes the
// plain and premultiplied values the same.
engine::RefPtr<engine::Texture2D> solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const std::uint8_t pixel[4] = {r, g, b, 255};
  return engine::Texture2D::createWithData(pixel, 1, 1, true);
}

class RenderQueue : public enginetest::GLTest {
protected:
  engine::GLProgramState* state() {
    return engine::GLProgramCache::getInstance().getGLProgramState(engine::GLProgramCache::kPositionTextureColorNoMVP);
  }
};

TEST_F(RenderQueue, QuadsOfOneTextureAreOneDrawCall) {
  auto red = solid(255, 0, 0);
  ASSERT_TRUE(red);
  ASSERT_NE(state(), nullptr);
  beginFrame();
  for (int i = 0; i < 50; ++i) {
    // Fills rows of eight from the bottom left. The last quad, i = 49, lands in column 1 of row 6,
    // so row 7 stays empty.
    const V2F_C4B_T2F_Quad q = quad(static_cast<float>(i % 8) * 8, static_cast<float>(i / 8) * 8, 8, 8);
    renderer_->addQuads(red->getName(), state(), engine::blend::kAlphaPremultiplied, &q, 1);
  }
  const engine::Image frame = endFrame();
  EXPECT_EQ(renderer_->getLastFrameDrawnBatches(), 1u);
  EXPECT_EQ(renderer_->getLastFrameDrawnVertices(), 200u);
  EXPECT_TRUE(near(at(frame, 4, 4), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(frame, 60, 60), {0, 0, 0, 255}));  // beyond the 50th quad: clear colour
}

TEST_F(RenderQueue, TextureChangesSplitBatchesAndKeepOrder) {
  auto red = solid(255, 0, 0), blue = solid(0, 0, 255);
  beginFrame();
  // Alternating textures, each quad over the previous one at the same place: the last wins.
  for (int i = 0; i < 10; ++i) {
    const V2F_C4B_T2F_Quad q = quad(0, 0, 32, 32);
    renderer_->addQuads((i % 2 ? blue : red)->getName(), state(), engine::blend::kAlphaPremultiplied, &q, 1);
  }
  const engine::Image frame = endFrame();
  // Each quad differs in texture from the one before, so none can be merged without changing what
  // lies on top. The last, i = 9, is blue.
  EXPECT_EQ(renderer_->getLastFrameDrawnBatches(), 10u);
  EXPECT_TRUE(near(at(frame, 10, 10), {0, 0, 255, 255}));
}

TEST_F(RenderQueue, CustomCommandRunsInQueueOrderWithItsModelView) {
  auto red = solid(255, 0, 0);
  beginFrame();
  const V2F_C4B_T2F_Quad q = quad(0, 0, 64, 64);
  renderer_->addQuads(red->getName(), state(), engine::blend::kAlphaPremultiplied, &q, 1);
  engine::Mat4 seen;
  bool ran = false;
  renderer_->addCustomCommand(engine::AffineTransform::translation(5, 7),
                              [&](engine::GLRenderer& r, const engine::Mat4& modelView) {
                                // The captured locals stay valid because they outlive endFrame,
                                // after which they are read.
                                ran = true;
                                seen = modelView;
                                // Paint the lower-left quarter green with a scissored clear.
                                glEnable(GL_SCISSOR_TEST);
                                glScissor(0, 0, 32, 32);
                                glClearColor(0, 1, 0, 1);
                                glClear(GL_COLOR_BUFFER_BIT);
                                // Switched off again so that the renderer's later draws are not
                                // clipped to this quarter.
                                glDisable(GL_SCISSOR_TEST);
                                // The renderer cannot see the GL calls made here, so the command
                                // reports its own. With the quad's batch this makes the two
                                // expected below.
                                r.addDrawnBatches(1);
                              });
  const engine::Image frame = endFrame();
  ASSERT_TRUE(ran);
  // Elements 12 and 13 hold the x and y translation in a column-major matrix.
  EXPECT_FLOAT_EQ(seen.m[12], 5);
  EXPECT_FLOAT_EQ(seen.m[13], 7);
  EXPECT_EQ(renderer_->getLastFrameDrawnBatches(), 2u);
  EXPECT_TRUE(near(at(frame, 10, 10), {0, 255, 0, 255}));  // the custom draw came after the quad
  EXPECT_TRUE(near(at(frame, 50, 50), {255, 0, 0, 255}));
}

TEST_F(RenderQueue, NestedScissorsIntersect) {
  auto red = solid(255, 0, 0);
  beginFrame();
  renderer_->pushScissor(engine::Rect(0, 0, 40, 40));
  renderer_->pushScissor(engine::Rect(20, 20, 40, 40));
  const V2F_C4B_T2F_Quad q = quad(0, 0, 64, 64);
  renderer_->addQuads(red->getName(), state(), engine::blend::kAlphaPremultiplied, &q, 1);
  renderer_->popScissor();
  renderer_->popScissor();
  const engine::Image frame = endFrame();
  EXPECT_TRUE(near(at(frame, 30, 30), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(frame, 10, 10), {0, 0, 0, 255}));  // only in the outer rectangle
  EXPECT_TRUE(near(at(frame, 50, 50), {0, 0, 0, 255}));  // only in the inner rectangle
}

TEST_F(RenderQueue, MoreQuadsThanOneIndexRangeStillDrawAll) {
  auto red = solid(255, 0, 0);
  // 20,000 quads exceed what 16-bit indices address in one upload; the last one must show.
  std::vector<V2F_C4B_T2F_Quad> quads(20000, quad(0, 0, 1, 1));
  // All the others are stacked on the corner pixel, so ink at (35, 35) can only come from the very
  // last quad.
  quads.back() = quad(32, 32, 8, 8);
  beginFrame();
  renderer_->addQuads(red->getName(), state(), engine::blend::kAlphaPremultiplied, quads.data(), quads.size());
  const engine::Image frame = endFrame();
  EXPECT_EQ(renderer_->getLastFrameDrawnVertices(), 80000u);
  // 16-bit indices reach 65,536 vertices, or 16,384 quads of four. The remaining 3,616 quads need
  // a second draw call.
  EXPECT_EQ(renderer_->getLastFrameDrawnBatches(), 2u);
  EXPECT_TRUE(near(at(frame, 35, 35), {255, 0, 0, 255}));
}

TEST_F(RenderQueue, ShowAllViewportLetterBoxesTheDesignArea) {
  // A 64 × 64 frame showing a 32 × 16 design area: scale 2, viewport 64 × 32 centred vertically.
  auto red = solid(255, 0, 0);
  renderer_->beginFrame(engine::Size(64, 64), engine::Rect(0, 16, 64, 32), engine::Size(32, 16));
  const V2F_C4B_T2F_Quad q = quad(0, 0, 32, 16);
  renderer_->addQuads(red->getName(), state(), engine::blend::kAlphaPremultiplied, &q, 1);
  const engine::Image frame = endFrame();
  EXPECT_TRUE(near(at(frame, 32, 8), {0, 0, 0, 255}));     // lower bar
  EXPECT_TRUE(near(at(frame, 32, 17), {255, 0, 0, 255}));  // design area
  EXPECT_TRUE(near(at(frame, 32, 46), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(frame, 32, 56), {0, 0, 0, 255}));  // upper bar
}

// An opaque fill over the whole design area: the pixels the quad would give, as a clear of the
// viewport (no draw call; the letter-box bars keep the frame's clear colour). Under a scissor,
// or short of the area, it is the quad itself, batching with its neighbours.
TEST_F(RenderQueue, AnOpaqueFillOverTheWholeAreaIsTheQuadsPicture) {
  auto white = solid(255, 255, 255), red = solid(255, 0, 0);
  const engine::Color4B teal{40, 74, 87, 255};
  struct Case {
    const char* what;
    engine::Rect fill;
    bool clipped;
    unsigned draws;
  };
  for (const Case& c :
       {Case{"whole area", {0, 0, 32, 16}, false, 1}, Case{"beyond the area", {-4, -4, 40, 24}, false, 1},
        Case{"short of the area", {0, 0, 31, 16}, false, 2}, Case{"clipped", {0, 0, 32, 16}, true, 2}}) {
    renderer_->beginFrame(engine::Size(64, 64), engine::Rect(0, 16, 64, 32), engine::Size(32, 16));
    const V2F_C4B_T2F_Quad below = quad(0, 0, 8, 8);
    renderer_->addQuads(red->getName(), state(), engine::blend::kAlphaPremultiplied, &below, 1);
    if (c.clipped) renderer_->pushScissor(engine::Rect(0, 0, 16, 16));
    const V2F_C4B_T2F_Quad q = quad(c.fill.origin.x, c.fill.origin.y, c.fill.size.width, c.fill.size.height, teal);
    renderer_->addOpaqueFill(white->getName(), state(), engine::blend::kAlphaPremultiplied, q, teal);
    if (c.clipped) renderer_->popScissor();
    const engine::Image frame = endFrame();
    EXPECT_EQ(renderer_->getLastFrameDrawnBatches(), c.draws) << c.what;
    EXPECT_TRUE(near(at(frame, 4, 20), {40, 74, 87, 255})) << c.what;  // over the red quad
    EXPECT_TRUE(near(at(frame, 32, 8), {0, 0, 0, 255})) << c.what;     // lower bar
    EXPECT_TRUE(near(at(frame, 32, 56), {0, 0, 0, 255})) << c.what;    // upper bar
    const bool right = !c.clipped && c.fill.getMaxX() >= 32;           // the fill reaches x = 62
    EXPECT_TRUE(near(at(frame, 63, 40), right ? enginetest::Rgba{40, 74, 87, 255} : enginetest::Rgba{0, 0, 0, 255}))
        << c.what;
  }
}

}  // namespace
