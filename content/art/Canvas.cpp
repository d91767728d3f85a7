/*
 * Shapes are built as bits in a Mask of the canvas size and then painted through that mask in
 * flat, dithered or shaded colour. Bounds are checked in the pixel accessors of Mask and Canvas,
 * so the drawing loops may run past the edges freely. Painting overwrites a pixel with its alpha
 * and does not blend. The Mask operations return the mask itself, so calls can be chained, and
 * passing false for the last argument carves pixels out of a shape.
 */
#include "content/art/Canvas.h"

#include <algorithm>
#include <cstdlib>

namespace art {

Mask& Mask::rect(int x, int y, int w, int h, bool on) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) set(i, j, on);
  return *this;
}

Mask& Mask::ellipse(int x, int y, int w, int h, bool on) {
  // Pixel centres inside the ellipse inscribed in the box; integer maths keeps it symmetric.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Distances are doubled so that the centre of an even-sized box is still a whole number. In
      // a 4 by 4 box dx runs -3, -1, 1, 3; the corner gives 9*16 + 9*16 = 288, above the limit of
      // 256, and stays out, while its neighbour gives 160 and is set.
      const long dx = 2L * i + 1 - w, dy = 2L * j + 1 - h;
      if (dx * dx * h * h + dy * dy * w * w <= 1L * w * w * h * h) set(x + i, y + j, on);
    }
  return *this;
}

Mask& Mask::polygon(const std::vector<std::pair<int, int>>& points, bool on) {
  // With fewer than three points nothing is set, not even the edge lines.
  if (points.size() < 3) return *this;
  int top = points[0].second, bottom = points[0].second;
  for (const auto& p : points) top = std::min(top, p.second), bottom = std::max(bottom, p.second);
  // Even-odd fill sampled at pixel centres, then the edges themselves so thin shapes stay closed.
  for (int y = top; y <= bottom; ++y) {
    std::vector<double> xs;
    const double cy = y + 0.5;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto& a = points[i];
      const auto& b = points[(i + 1) % points.size()];
      const double ay = a.second + 0.5, by = b.second + 0.5;
      // One end counts when it lies on the scan line, the other must lie strictly below it. A
      // corner the outline passes through is therefore counted once, and a horizontal edge is
      // never counted, which also keeps by - ay from being zero.
      if ((ay <= cy && by > cy) || (by <= cy && ay > cy)) {
        xs.push_back(a.first + 0.5 + (cy - ay) / (by - ay) * (b.first - a.first));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = static_cast<int>(xs[i] - 0.5 + 0.999); x + 0.5 <= xs[i + 1]; ++x) set(x, y, on);
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& a = points[i];
    const auto& b = points[(i + 1) % points.size()];
    line(a.first, a.second, b.first, b.second, on);
  }
  return *this;
}

// Integer Bresenham stepping with both end points included; equal end points set one pixel. From
// (0,0) to (3,1) err starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
Mask& Mask::line(int x0, int y0, int x1, int y1, bool on) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (true) {
    set(x0, y0, on);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
  return *this;
}

Canvas::Canvas(int width, int height) : image_(width, height) {}

Rgba Canvas::get(int x, int y) const {
  // Reading outside gives clear, which lets outline() look at neighbours without testing for the
  // border.
  if (x < 0 || y < 0 || x >= width() || y >= height()) return pal::clear;
  const std::uint8_t* p = image_.pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  image_.setPixel(x, y, c.r, c.g, c.b, c.a);
}

void Canvas::fill(const Mask& m, Rgba c) {
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x)
      if (m.at(x, y)) set(x, y, c);
}

void Canvas::rect(int x, int y, int w, int h, Rgba c) {
  fill(mask().rect(x, y, w, h), c);
}

void Canvas::frame(int x, int y, int w, int h, Rgba c) {
  rect(x, y, w, 1, c);
  rect(x, y + h - 1, w, 1, c);
  rect(x, y, 1, h, c);
  rect(x + w - 1, y, 1, h, c);
}

void Canvas::line(int x0, int y0, int x1, int y1, Rgba c) {
  fill(mask().line(x0, y0, x1, y1), c);
}

void Canvas::ellipse(int x, int y, int w, int h, Rgba c) {
  fill(mask().ellipse(x, y, w, h), c);
}

void Canvas::polygon(const std::vector<std::pair<int, int>>& points, Rgba c) {
  fill(mask().polygon(points), c);
}

void Canvas::dither(const Mask& m, Rgba a, Rgba b) {
  // The pattern follows canvas coordinates, not the shape, so two dithered shapes that touch
  // continue the same checkerboard.
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x)
      if (m.at(x, y)) set(x, y, ((x + y) & 1) == 0 ? a : b);
}

void Canvas::shade(const Mask& m, const Ramp& ramp) {
  shade(m, ramp, 1);
}

void Canvas::shade(const Mask& m, const Ramp& ramp, int depth) {
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) {
      if (!m.at(x, y)) continue;
      bool lit = false, dark = false;
      // Mask::at() is false outside the grid, so a shape cut off by the canvas border is shaded
      // there as if it ended. In a 5 by 5 square at depth 1 the top-right corner is both lit and
      // dark and gets the mid tone.
      for (int d = 1; d <= depth; ++d) {
        if (!m.at(x, y - d) || !m.at(x - d, y)) lit = true;
        if (!m.at(x, y + d) || !m.at(x + d, y)) dark = true;
      }
      // A one-pixel-wide stroke is both; it keeps the body tone.
      set(x, y, lit && !dark ? ramp.light : dark && !lit ? ramp.dark : ramp.mid);
    }
}

void Canvas::outline(Rgba c) {
  // Edge pixels are collected first and inked afterwards; inking during the scan would make each
  // new pixel count as drawn and spread the outline further.
  std::vector<std::pair<int, int>> edge;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) {
      if (get(x, y).a != 0) continue;
      if (get(x - 1, y).a != 0 || get(x + 1, y).a != 0 || get(x, y - 1).a != 0 || get(x, y + 1).a != 0)
        edge.emplace_back(x, y);
    }
  for (const auto& [x, y] : edge) set(x, y, c);
}

void Canvas::recolour(Rgba from, Rgba to) {
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x)
      if (get(x, y) == from) set(x, y, to);
}

void Canvas::blit(const Canvas& other, int x, int y) {
  for (int j = 0; j < other.height(); ++j)
    for (int i = 0; i < other.width(); ++i) {
      const Rgba c = other.get(i, j);
      if (c.a != 0) set(x + i, y + j, c);
    }
}

void Canvas::flipHorizontally() {
  // Only the left half is walked, because each step swaps a pair; the full width would swap
  // everything back. The middle column of an odd width stays put.
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width() / 2; ++x) {
      const Rgba a = get(x, y), b = get(width() - 1 - x, y);
      set(x, y, b);
      set(width() - 1 - x, y, a);
    }
}

}  // namespace art
