// A hidden window with a GLES 2.0 context and a renderer for one rendering test. Tests derive
// their fixture from GLTest; SetUp skips the test (with the reason) only when no GL context can
// be created on this machine.
#pragma once

#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/window/GLWindow.h"

#include <gtest/gtest.h>

#include <array>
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

}  // namespace enginetest
