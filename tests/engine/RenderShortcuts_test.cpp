// The renderer's shortcuts give the very pixels of the plain way: runs of white quads drawn with
// the texture-only program against the tinted program, and a window without a depth and stencil
// buffer against one with (save one step along quads cut by the window's edge). Each case draws one scene of the kinds
// of quads the game draws (magnified, minified and turned, linear and nearest sampling, premultiplied translucent
// texels over what is drawn before, tinted and translucent vertices, clipping) and compares every pixel.
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/window/GLWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::V2F_C4B_T2F_Quad;

constexpr int kSize = 96;

V2F_C4B_T2F_Quad quad(float x, float y, float w, float h, engine::Color4B color, float u0 = 0, float v0 = 0,
                      float u1 = 1, float v1 = 1) {
  V2F_C4B_T2F_Quad q;
  q.bl = {x, y, color, u0, v1};
  q.br = {x + w, y, color, u1, v1};
  q.tl = {x, y + h, color, u0, v0};
  q.tr = {x + w, y + h, color, u1, v0};
  return q;
}

// The quad turned by `angle` radians about its centre.
V2F_C4B_T2F_Quad turned(V2F_C4B_T2F_Quad q, float angle) {
  const float cx = (q.bl.x + q.tr.x) / 2, cy = (q.bl.y + q.tr.y) / 2;
  for (engine::V2F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
    const float dx = v->x - cx, dy = v->y - cy;
    v->x = cx + dx * std::cos(angle) - dy * std::sin(angle);
    v->y = cy + dx * std::sin(angle) + dy * std::cos(angle);
  }
  return q;
}

// Premultiplied pixels with every alpha from clear to opaque and colours that vary by texel.
std::vector<std::uint8_t> pattern(int w, int h) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
      const int a = ((x * 37 + y * 91) % 5) * 255 / 4;
      p[0] = static_cast<std::uint8_t>((x * 53 + y * 17) % 256 * a / 255);
      p[1] = static_cast<std::uint8_t>((x * 11 + y * 71) % 256 * a / 255);
      p[2] = static_cast<std::uint8_t>((x * 29 + y * 43) % 256 * a / 255);
      p[3] = static_cast<std::uint8_t>(a);
    }
  return rgba;
}

// Opens a window, draws the scene and reads it back; an empty image when no context can be had.
// pastTheEdge: a turned quad reaches past the window's edge.
engine::Image drawScene(bool depthStencil, bool untinted, bool pastTheEdge, unsigned* drawCalls = nullptr) {
  engine::GLWindow::Options options;
  options.title = "test";
  options.width = kSize;
  options.height = kSize;
  options.hidden = true;
  options.resizable = false;
  options.vsync = false;
  options.depthStencil = depthStencil;
  std::unique_ptr<engine::GLWindow> window = engine::GLWindow::create(options);
  if (!window) return engine::Image();
  engine::Image image;
  {
    engine::GLRenderer renderer;
    if (!renderer.init()) return engine::Image();
    renderer.setUntintedDraws(untinted);
    const std::vector<std::uint8_t> small = pattern(5, 4), large = pattern(64, 64);
    auto linear = engine::Texture2D::createWithData(small.data(), 5, 4, true);
    auto nearest = engine::Texture2D::createWithData(small.data(), 5, 4, true);
    auto busy = engine::Texture2D::createWithData(large.data(), 64, 64, true);
    nearest->setAliasTexParameters();
    auto* state =
        engine::GLProgramCache::getInstance().getGLProgramState(engine::GLProgramCache::kPositionTextureColorNoMVP);
    const engine::Color4B white{255, 255, 255, 255}, tint{200, 120, 40, 255}, faint{100, 100, 100, 100};
    const engine::Size size(kSize, kSize);
    renderer.beginFrame(size, engine::Rect(0, 0, kSize, kSize), size);
    renderer.addClear(engine::Color4F(0.2f, 0.4f, 0.6f, 1.0f));
    const auto add = [&](engine::Texture2D* texture, const V2F_C4B_T2F_Quad& q,
                         engine::BlendFunc blend = engine::blend::kAlphaPremultiplied) {
      renderer.addQuads(texture->getName(), state, blend, &q, 1);
    };
    add(linear.get(), quad(-3.3f, -2.7f, 101.9f, 99.1f, white));  // magnified past the edges
    add(busy.get(), quad(10.25f, 50.5f, 23.3f, 31.7f, white));    // minified
    add(busy.get(),
        turned(quad(pastTheEdge ? 40.0f : 30.0f, pastTheEdge ? 40.0f : 30.0f, 50, 44, white, 0.1f, 0.2f, 0.7f, 0.9f),
               0.43f));                                         // turned, part of it
    add(nearest.get(), quad(5.5f, 5.5f, 41.2f, 33.1f, white));  // nearest sampling
    add(nearest.get(), turned(quad(50, 4, 40, 30, white), -0.2f));
    add(linear.get(), quad(20, 20, 30, 30, tint));   // tinted
    add(linear.get(), quad(30, 60, 50, 30, faint));  // translucent vertices
    add(busy.get(), quad(60, 10, 30, 30, white), engine::blend::kAlphaNonPremultiplied);
    renderer.pushScissor(engine::Rect(12.5f, 8, 40, 51));
    add(linear.get(), quad(0, 0, 96, 96, white, 0.2f, 0.1f, 0.6f, 0.8f));  // clipped
    renderer.popScissor();
    renderer.endFrame();
    if (drawCalls != nullptr) *drawCalls = renderer.getLastFrameDrawnBatches();
    image = window->readPixels();
  }
  return image;
}

// Pixels that differ in any channel, with the first one for the message.
int differing(const engine::Image& a, const engine::Image& b, std::string* first) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const std::uint8_t* p = a.pixel(x, y);
      const std::uint8_t* q = b.pixel(x, y);
      if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2] && p[3] == q[3]) continue;
      if (count++ == 0)
        *first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(p[0]) + "," +
                 std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]) + " against " +
                 std::to_string(q[0]) + "," + std::to_string(q[1]) + "," + std::to_string(q[2]) + "," +
                 std::to_string(q[3]);
    }
  return count;
}

TEST(RenderShortcuts, WhiteRunsWithTheTextureOnlyProgramGiveTheSamePixels) {
  unsigned plainCalls = 0, shortCalls = 0;
  const engine::Image plain = drawScene(false, false, true, &plainCalls);
  if (plain.empty()) GTEST_SKIP() << "no GL context can be created here: " << engine::GLWindow::lastError();
  const engine::Image shortcut = drawScene(false, true, true, &shortCalls);
  ASSERT_EQ(shortcut.width(), plain.width());
  std::string first;
  EXPECT_EQ(differing(plain, shortcut, &first), 0) << "first at " << first;
  EXPECT_EQ(shortCalls, plainCalls);
  // The scene is not a flat fill: the comparison sees the quads.
  std::set<std::uint32_t> colours;
  for (int y = 0; y < plain.height(); y += 3)
    for (int x = 0; x < plain.width(); x += 3) {
      const std::uint8_t* p = plain.pixel(x, y);
      colours.insert(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
    }
  EXPECT_GT(colours.size(), 50u);
}

TEST(RenderShortcuts, AWindowWithoutDepthAndStencilGivesTheSamePixels) {
  const engine::Image withDepth = drawScene(true, false, false);
  if (withDepth.empty()) GTEST_SKIP() << "no GL context can be created here: " << engine::GLWindow::lastError();
  for (const bool untinted : {false, true}) {
    const engine::Image without = drawScene(false, untinted, false);
    ASSERT_EQ(without.width(), withDepth.width());
    std::string first;
    EXPECT_EQ(differing(withDepth, without, &first), 0) << "untinted " << untinted << ", first at " << first;
  }
}

// A triangle past the window's edge is cut to the window when there is a depth buffer and not
// without one, so the interpolated texture coordinates can round the other way: a pixel or two
// along such a quad's edges may differ by one step in a channel, and nothing more.
TEST(RenderShortcuts, QuadsPastTheWindowEdgeDifferByAtMostOneStep) {
  const engine::Image withDepth = drawScene(true, false, true);
  if (withDepth.empty()) GTEST_SKIP() << "no GL context can be created here: " << engine::GLWindow::lastError();
  const engine::Image without = drawScene(false, true, true);
  ASSERT_EQ(without.width(), withDepth.width());
  int changed = 0;
  for (int y = 0; y < withDepth.height(); ++y)
    for (int x = 0; x < withDepth.width(); ++x) {
      const std::uint8_t* p = withDepth.pixel(x, y);
      const std::uint8_t* q = without.pixel(x, y);
      bool differs = false;
      for (int c = 0; c < 4; ++c) {
        EXPECT_LE(std::abs(p[c] - q[c]), 1) << "at (" << x << ", " << y << ") channel " << c;
        differs = differs || p[c] != q[c];
      }
      changed += differs ? 1 : 0;
    }
  EXPECT_LE(changed, kSize / 8);
}

}  // namespace
