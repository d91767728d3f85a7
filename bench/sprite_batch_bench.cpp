// libs: engine
// The GL renderer's batching: one frame of 2,000 sprites cut from one atlas (consecutive quads
// of one texture join one draw call) against the same 2,000 sprites alternating between two
// textures (every sprite a texture change, so a draw call each). A frame is the scene walk that
// queues the quads, the queue run and glFinish, so the time includes the driver's work (on
// Mesa's software renderer that is CPU time too). Counters per frame: draw_calls, vertices.
// Needs a GL context (a hidden window; SDL's offscreen driver without a display); without one
// the benchmarks report an error and measure nothing.
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/render/GL.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/window/GLWindow.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSprites = 2000;
constexpr int kWidth = 540, kHeight = 960;
constexpr int kAtlasSize = 256, kCell = 16;  // a 16 × 16 grid of 16-pixel frames

// An opaque-edged, patterned atlas so every frame differs.
engine::RefPtr<engine::Texture2D> makeAtlas(std::uint8_t tint) {
  std::vector<std::uint8_t> pixels(kAtlasSize * kAtlasSize * 4);
  for (int y = 0; y < kAtlasSize; ++y)
    for (int x = 0; x < kAtlasSize; ++x) {
      std::uint8_t* p = &pixels[(y * kAtlasSize + x) * 4];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = tint;
      p[3] = (x % kCell == 0 || y % kCell == 0) ? 255 : 200;
    }
  auto texture = engine::Texture2D::createWithData(pixels.data(), kAtlasSize, kAtlasSize, false);
  if (texture) texture->setAliasTexParameters();
  return texture;
}

struct Frame {
  std::unique_ptr<engine::GLWindow> window;
  std::unique_ptr<engine::GLRenderer> renderer;
  engine::RefPtr<engine::Node> root;
  std::vector<engine::RefPtr<engine::Texture2D>> atlases;
};

// 2,000 sprites spread over the window, each a frame of the atlases taken in turn.
bool build(Frame& f, int atlasCount, benchmark::State& state) {
  engine::GLWindow::Options options;
  options.title = "bench";
  options.width = kWidth;
  options.height = kHeight;
  options.hidden = true;
  options.resizable = false;
  options.vsync = false;
  f.window = engine::GLWindow::create(options);
  if (!f.window) {
    state.SkipWithError(("no GL context: " + engine::GLWindow::lastError()).c_str());
    return false;
  }
  f.renderer = std::make_unique<engine::GLRenderer>();
  if (!f.renderer->init()) {
    state.SkipWithError("the renderer has no buffers");
    return false;
  }
  for (int i = 0; i < atlasCount; ++i) f.atlases.push_back(makeAtlas(static_cast<std::uint8_t>(80 * i)));
  f.root = engine::Node::create();
  const int cells = kAtlasSize / kCell;
  for (int i = 0; i < kSprites; ++i) {
    engine::Texture2D* atlas = f.atlases[static_cast<std::size_t>(i % atlasCount)].get();
    const int cell = i % (cells * cells);
    const engine::Rect rect(static_cast<float>(cell % cells * kCell), static_cast<float>(cell / cells * kCell), kCell,
                            kCell);
    auto sprite = engine::Sprite::createWithTexture(atlas, rect);
    sprite->setPosition(static_cast<float>((i * 37) % kWidth), static_cast<float>((i * 53) % kHeight));
    sprite->setRotation(static_cast<float>(i % 8) * 5);
    f.root->addChild(sprite);
  }
  return true;
}

void drawFrame(Frame& f) {
  const engine::Size size(kWidth, kHeight);
  f.renderer->beginFrame(size, engine::Rect(0, 0, kWidth, kHeight), size);
  f.root->visit(*f.renderer, engine::AffineTransform::identity());
  f.renderer->endFrame();
  glFinish();
}

void runSprites(benchmark::State& state, int atlasCount) {
  Frame f;
  if (build(f, atlasCount, state)) {
    drawFrame(f);  // the first frame uploads the textures and sizes the buffers
    for (auto _ : state) drawFrame(f);
    state.counters["draw_calls"] = f.renderer->getLastFrameDrawnBatches();
    state.counters["vertices"] = f.renderer->getLastFrameDrawnVertices();
    state.SetItemsProcessed(state.iterations() * kSprites);
  }
  f.root.reset();
  f.atlases.clear();
  f.renderer.reset();
  f.window.reset();
  engine::Director::resetInstance();
}

void BM_SpritesOneAtlas(benchmark::State& state) {
  runSprites(state, 1);
}
void BM_SpritesTextureChangeEverySprite(benchmark::State& state) {
  runSprites(state, 2);
}

BENCHMARK(BM_SpritesOneAtlas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpritesTextureChangeEverySprite)->Unit(benchmark::kMicrosecond);

}  // namespace
