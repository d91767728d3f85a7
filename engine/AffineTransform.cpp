#include "engine/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

AffineTransform AffineTransform::rotation(float degrees) {
  // The minus sign makes positive angles clockwise: 90 degrees takes (1, 0) to (0, -1).
  const double rad = -static_cast<double>(degrees) * std::numbers::pi / 180.0;
  const float cs = static_cast<float>(std::cos(rad));
  const float sn = static_cast<float>(std::sin(rad));
  return {cs, sn, -sn, cs, 0, 0};
}

Rect AffineTransform::apply(const Rect& r) const {
  // Rotation can make any corner the extreme one, so all four are mapped. A 10 by 20 rectangle at
  // the origin, turned by 90 degrees, gives x 0, y -10, width 20, height 10.
  const Vec2 p0 = apply(Vec2{r.getMinX(), r.getMinY()});
  const Vec2 p1 = apply(Vec2{r.getMaxX(), r.getMinY()});
  const Vec2 p2 = apply(Vec2{r.getMinX(), r.getMaxY()});
  const Vec2 p3 = apply(Vec2{r.getMaxX(), r.getMaxY()});
  const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
  const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
  const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
  const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
  return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
  const float det = a * d - b * c;
  if (det == 0.0f) return identity();  // a node scaled to zero: no meaningful inverse
  const float inv = 1.0f / det;
  return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

void AffineTransform::toMatrix4(float out[16]) const {
  // Each group of four is a column, so the translation sits at indices 12 and 13.
  const float m[16] = {a, b, 0, 0, c, d, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
  std::copy(m, m + 16, out);
}

}  // namespace engine
