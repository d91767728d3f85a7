// A 2D affine transform (x' = a*x + c*y + tx, y' = b*x + d*y + ty), the node-to-parent and
// node-to-world transforms of the scene graph. Plain value; no ownership.
#pragma once

#include "engine/Rect.h"
#include "engine/Vec2.h"

namespace engine {

struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }
  static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Clockwise rotation by the given degrees (y points up), the sense of Node::setRotation.
  static AffineTransform rotation(float degrees);

  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The axis-aligned bounds of the transformed rectangle.
  Rect apply(const Rect& r) const;

  // this * other: applies `other` first, then this.
  AffineTransform concat(const AffineTransform& other) const;
  AffineTransform inverse() const;

  // Column-major 4x4 matrix for shader uniforms.
  void toMatrix4(float out[16]) const;

  bool operator==(const AffineTransform& o) const = default;
};

}  // namespace engine
