// A 4×4 matrix in column-major order, the layout GL uniforms take: the projection of the
// renderer and the model-view matrices handed to shader programs. Plain value; no ownership.
// The scene graph's own transforms are 2D (AffineTransform); this is only for the GL side.
#pragma once

#include "engine/AffineTransform.h"

namespace engine {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 identity() { return {}; }
  // Maps [left, right] × [bottom, top] × [-near, -far] onto clip space.
  static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
  static Mat4 fromAffine(const AffineTransform& t);

  // this * other: applies other first.
  Mat4 operator*(const Mat4& other) const;
  // Transforms (x, y, z, 1); writes the four results.
  void transform(float x, float y, float z, float out[4]) const;

  bool operator==(const Mat4& other) const = default;
};

}  // namespace engine
