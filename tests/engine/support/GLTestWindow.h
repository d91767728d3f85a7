// A hidden window with a GLES 2.0 context and a renderer for one rendering test (header-only,
// so the engine and extension test programs share it). Tests derive
// their fixture from GLTest; SetUp skips the test (with the reason) only when no GL context can
// be created on this machine.
#pragma once

#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/window/GLWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <cstdint>
#include <memory>

namespace enginetest {

using Rgba = std::array<int, 4>;

class GLTest : public ::testing::Test {
protected:
  // Window size in pixels; tests that need another size set it before SetUp.
  int width_ = 64;
  int height_ = 64;

  void SetUp() override;
  void TearDown() override;

  // Starts a frame whose design area equals the whole window (one point per pixel).
  void beginFrame();
  // Runs the queued commands and reads the window back (top row first).
  engine::Image endFrame();
  // The pixel at (x, y) counted from the bottom-left corner, as GL and the design space count.
  static Rgba at(const engine::Image& image, int x, int yFromBottom);

  std::unique_ptr<engine::GLWindow> window_;
  std::unique_ptr<engine::GLRenderer> renderer_;
};

// Asserts every channel is within tolerance.
::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance = 2);

inline void GLTest::SetUp() {
  engine::GLWindow::Options options;
  options.title = "test";
  options.width = width_;
  options.height = height_;
  options.hidden = true;
  options.resizable = false;
  options.vsync = false;
  window_ = engine::GLWindow::create(options);
  if (!window_) GTEST_SKIP() << "no GL context can be created here: " << engine::GLWindow::lastError();
  renderer_ = std::make_unique<engine::GLRenderer>();
  ASSERT_TRUE(renderer_->init());
  const engine::Size drawable = window_->getDrawableSize();
  ASSERT_EQ(static_cast<int>(drawable.width), width_) << "the test window must not be scaled";
}

inline void GLTest::TearDown() {
  renderer_.reset();
  window_.reset();
}

inline void GLTest::beginFrame() {
  const engine::Size size(static_cast<float>(width_), static_cast<float>(height_));
  renderer_->beginFrame(size, engine::Rect(0, 0, size.width, size.height), size);
}

inline engine::Image GLTest::endFrame() {
  renderer_->endFrame();
  return window_->readPixels();
}

inline Rgba GLTest::at(const engine::Image& image, int x, int yFromBottom) {
  const std::uint8_t* p = image.pixel(x, image.height() - 1 - yFromBottom);
  return {p[0], p[1], p[2], p[3]};
}

inline ::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(actual[i] - expected[i]) > tolerance) {
      std::ostringstream text;
      text << "(" << actual[0] << "," << actual[1] << "," << actual[2] << "," << actual[3] << ") is not ("
           << expected[0] << "," << expected[1] << "," << expected[2] << "," << expected[3] << ") within " << tolerance;
      return ::testing::AssertionFailure() << text.str();
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace enginetest
