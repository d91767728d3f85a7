/*
 * Builds and multiplies column-major matrices, where the element at a given row and column is
 * m[column * 4 + row].
 */
#include "engine/render/Mat4.h"

namespace engine {

Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
  Mat4 r;
  // Scale and offset together send the bounds to -1 and 1: for left 0 and right 960, x = 960 gives
  // 960 * 2 / 960 - 1 = 1. Opposite bounds must differ, or this divides by zero.
  r.m[0] = 2.0f / (right - left);
  r.m[5] = 2.0f / (top - bottom);
  r.m[10] = -2.0f / (farZ - nearZ);
  r.m[12] = -(right + left) / (right - left);
  r.m[13] = -(top + bottom) / (top - bottom);
  r.m[14] = -(farZ + nearZ) / (farZ - nearZ);
  return r;
}

Mat4 Mat4::fromAffine(const AffineTransform& t) {
  Mat4 r;
  t.toMatrix4(r.m);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[col * 4 + k];
      r.m[col * 4 + row] = sum;
    }
  return r;
}

void Mat4::transform(float x, float y, float z, float out[4]) const {
  for (int row = 0; row < 4; ++row) out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
}

}  // namespace engine
