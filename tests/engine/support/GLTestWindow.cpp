/*
 * Gives each rendering test a hidden window and renderer, and helpers to draw a frame, read it
 * back and compare pixels. A test queues its drawing between beginFrame() and endFrame(), then
 * picks pixels from the returned image with at() and checks them with near().
 */
#include "engine/support/GLTestWindow.h"

#include <cstdlib>
#include <sstream>

namespace enginetest {

void GLTest::SetUp() {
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
  // On a scaled display a 64-pixel window could have a 128-pixel drawable, and pixel positions
  // would no longer match.
  ASSERT_EQ(static_cast<int>(drawable.width), width_) << "the test window must not be scaled";
}

void GLTest::TearDown() {
  // The renderer goes first, while the window's GL context still exists.
  renderer_.reset();
  window_.reset();
}

void GLTest::beginFrame() {
  const engine::Size size(static_cast<float>(width_), static_cast<float>(height_));
  renderer_->beginFrame(size, engine::Rect(0, 0, size.width, size.height), size);
}

engine::Image GLTest::endFrame() {
  renderer_->endFrame();
  return window_->readPixels();
}

Rgba GLTest::at(const engine::Image& image, int x, int yFromBottom) {
  // Image rows run from the top: in a height of 64, yFromBottom 0 is row 63.
  const std::uint8_t* p = image.pixel(x, image.height() - 1 - yFromBottom);
  return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance) {
  for (int i = 0; i < 4; ++i) {
    // The bound is inclusive: 128 with tolerance 2 accepts 126 to 130.
    if (std::abs(actual[i] - expected[i]) > tolerance) {
      std::ostringstream text;
      text << "(" << actual[0] << "," << actual[1] << "," << actual[2] << "," << actual[3] << ") is not ("
           << expected[0] << "," << expected[1] << "," << expected[2] << "," << expected[3] << ") within "
           << tolerance;
      return ::testing::AssertionFailure() << text.str();
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace enginetest
