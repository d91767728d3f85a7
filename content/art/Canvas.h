// Canvas: one picture being drawn, in whole pixels with the origin at the top left. Holds the
// RGBA pixels (an engine::Image) and the drawing operations the painters use: plain fills,
// lines, ellipses and polygons, shaded shapes lit from the top left, checker dithering, an ink
// outline around everything drawn, and copies. Coordinates outside the canvas are clipped.
//
// Owns its pixels. Not for anti-aliased drawing: every operation sets whole pixels to palette
// colours, which keeps nearest-neighbour scaling exact.
#pragma once

#include "content/art/Palette.h"
#include "engine/render/Image.h"

#include <functional>
#include <vector>

namespace art {

// A set of pixels on a canvas-sized grid; painters build a shape here and then paint it.
class Mask {
public:
  Mask(int width, int height) : w_(width), h_(height), bits_(static_cast<std::size_t>(width * height), 0) {}
  int width() const { return w_; }
  int height() const { return h_; }
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && bits_[y * w_ + x] != 0; }
  void set(int x, int y, bool on = true) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) bits_[y * w_ + x] = on ? 1 : 0;
  }
  Mask& rect(int x, int y, int w, int h, bool on = true);
  Mask& ellipse(int x, int y, int w, int h, bool on = true);  // inside the box x, y, w, h
  Mask& polygon(const std::vector<std::pair<int, int>>& points, bool on = true);
  Mask& line(int x0, int y0, int x1, int y1, bool on = true);

private:
  int w_, h_;
  std::vector<std::uint8_t> bits_;
};

class Canvas {
public:
  Canvas(int width, int height);

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  Rgba get(int x, int y) const;
  void set(int x, int y, Rgba c);
  const engine::Image& image() const { return image_; }
  engine::Image& image() { return image_; }

  Mask mask() const { return Mask(width(), height()); }

  void fill(const Mask& m, Rgba c);
  void rect(int x, int y, int w, int h, Rgba c);
  void frame(int x, int y, int w, int h, Rgba c);  // a one-pixel rectangle border
  void line(int x0, int y0, int x1, int y1, Rgba c);
  void ellipse(int x, int y, int w, int h, Rgba c);
  void polygon(const std::vector<std::pair<int, int>>& points, Rgba c);
  // Two colours in a checker pattern over the shape (a dithered mid tone).
  void dither(const Mask& m, Rgba a, Rgba b);
  // The shape in the ramp's body tone, its top and left edge in the light tone and its bottom
  // and right edge in the dark tone (light from the top left).
  void shade(const Mask& m, const Ramp& ramp);
  // Shading with a band: `depth` pixels of light and dark edge instead of one.
  void shade(const Mask& m, const Ramp& ramp, int depth);
  // Every clear pixel that touches a drawn pixel (4-neighbourhood) becomes ink.
  void outline(Rgba c = pal::ink);
  // Replaces one colour by another everywhere.
  void recolour(Rgba from, Rgba to);
  // Copies `other` with its top-left corner at (x, y); clear pixels of `other` are skipped.
  void blit(const Canvas& other, int x, int y);
  // Mirrors the picture left to right.
  void flipHorizontally();

private:
  engine::Image image_;
};

// The size-independent painter of one picture.
using Painter = std::function<void(Canvas&)>;

}  // namespace art
