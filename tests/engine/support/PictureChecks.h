// What the picture tests look at in a frame: the frame written to <build>/screenshots/ for people
// to look at, window pixel boxes of world rectangles and nodes, counts of the pixels that change
// between two pictures, and the check that a node draws inside its box and nowhere else.
// Header-only, like PictureWindow.h.
#pragma once

#include "engine/support/PictureWindow.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>

namespace enginetest {

// Writes the picture to <build>/screenshots/<name>.png for people to look at.
inline bool saveScreenshot(const engine::Image& picture, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(TILVANE_BUILD_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  return picture.savePng((folder / (name + ".png")).string());
}

// A rectangle of window pixels counted from the top left, x1 and y1 excluded.
struct PixelBox {
  int x0, y0, x1, y1;
  bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The window pixels of the world rectangle (minX, minY)–(maxX, maxY), widened by `margin`.
inline PixelBox pixelsOf(float minX, float minY, float maxX, float maxY, int margin) {
  const engine::View& view = engine::Director::getInstance()->getView();
  const engine::Rect& port = view.getViewportRect();
  const float frameHeight = view.getFrameSize().height;
  const float sx = view.getScaleX(), sy = view.getScaleY();
  return PixelBox{static_cast<int>(port.origin.x + minX * sx) - margin,
                  static_cast<int>(frameHeight - (port.origin.y + maxY * sy)) - margin,
                  static_cast<int>(port.origin.x + maxX * sx) + margin,
                  static_cast<int>(frameHeight - (port.origin.y + minY * sy)) + margin};
}

inline PixelBox pixelsOf(const engine::Rect& world, int margin) {
  return pixelsOf(world.getMinX(), world.getMinY(), world.getMaxX(), world.getMaxY(), margin);
}

// The window pixels of a node's own box.
inline PixelBox pixelsOf(const engine::Node* node, int margin) {
  const engine::Size& s = node->getContentSize();
  const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
  const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(s.width, s.height));
  return pixelsOf(a.x, a.y, b.x, b.y, margin);
}

// The full-width band of window rows from world height `minY` up to `maxY`.
inline PixelBox rowsOf(float minY, float maxY) {
  const PixelBox box = pixelsOf(0, minY, 0, maxY, 0);
  return PixelBox{INT_MIN, box.y0, INT_MAX, box.y1};
}

// How many pixels differ (in colour; alpha not looked at) between two pictures of one size,
// inside a box and outside it.
struct PixelChange {
  int inside = 0;
  int outside = 0;
};

inline PixelChange changedPixels(const engine::Image& a, const engine::Image& b, const PixelBox& box) {
  PixelChange change;
  if (a.width() != b.width() || a.height() != b.height()) {
    // Pictures of two sizes are not the same scene: every pixel counts as changed outside.
    change.outside = a.width() * a.height() + 1;
    return change;
  }
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const std::uint8_t* p = a.pixel(x, y);
      const std::uint8_t* q = b.pixel(x, y);
      if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
      (box.contains(x, y) ? change.inside : change.outside) += 1;
    }
  return change;
}

// The picture with `node` hidden, compared with `shot`: what the node draws inside the box and
// outside it.
inline PixelChange changeOfHiding(engine::WindowedDirector& window, const engine::Image& shot, engine::Node* node,
                                  const PixelBox& box) {
  node->setVisible(false);
  const engine::Image bare = grabFrame(window);
  node->setVisible(true);
  return changedPixels(shot, bare, box);
}

// The frame drawn now, written to <build>/screenshots/<name>.png; a failed write fails the test.
inline engine::Image shootFrame(engine::WindowedDirector& window, const std::string& name) {
  engine::Image frame = grabFrame(window);
  EXPECT_TRUE(saveScreenshot(frame, name)) << name;
  return frame;
}

// Hiding `node` changes more than `least` pixels of `shot` inside `box` and none outside it.
inline void expectDrawsOnlyIn(engine::WindowedDirector& window, const engine::Image& shot, engine::Node* node,
                              const PixelBox& box, int least, const std::string& what) {
  const PixelChange change = changeOfHiding(window, shot, node, box);
  EXPECT_GT(change.inside, least) << what << " draws in its box";
  EXPECT_EQ(change.outside, 0) << what << " draws nothing outside its box";
}

}  // namespace enginetest
