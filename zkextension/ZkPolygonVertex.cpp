/*
 * Computes the homogeneous texture coordinates that the interpolation shader divides by q per
 * fragment, so the texture of a quadrilateral runs on unbent across the seam of its two triangles.
 */
#include "zkextension/ZkPolygonVertex.h"

namespace zkextension {

namespace {

void setRegion(ZkPolygonVertex& vertex, float q) {
  vertex.uq = vertex.u * q;
  vertex.vq = vertex.v * q;
  vertex.q = q;
}

}  // namespace

void applyPerspective(ZkPolygonVertex* vertices, std::size_t count, bool perspective) {
  if (!perspective) {
    for (std::size_t i = 0; i < count; ++i) setRegion(vertices[i], 1.0f);
    return;
  }
  for (std::size_t base = 0; base + 6 <= count; base += 6) {
    ZkPolygonVertex* group = vertices + base;
    const ZkPolygonVertex& A = group[0];
    const ZkPolygonVertex& B = group[1];
    const ZkPolygonVertex& C = group[2];
    const ZkPolygonVertex& D = group[5];
    const float dx = D.x - A.x, dy = D.y - A.y;  // d = D − A
    const float ex = C.x - B.x, ey = C.y - B.y;  // e = C − B
    const float wx = A.x - B.x, wy = A.y - B.y;  // w = A − B
    const float k = dx * ey - dy * ex;
    if (k == 0.0f) continue;
    // For A (0,0), B (4,0), C (1,2), D (3,2), k is 12 and s = t = 2/3: the wide edge A, B gets q =
    // 3, the narrow edge C, D gets 1.5.
    const float s = (ex * wy - ey * wx) / k;
    const float t = (dx * wy - dy * wx) / k;
    // Strict bounds keep the four divisors below nonzero, and the negated form also skips NaN.
    if (!(s > 0.0f && s < 1.0f && t > 0.0f && t < 1.0f)) continue;
    setRegion(group[0], 1.0f / (1.0f - s));
    setRegion(group[5], 1.0f / s);
    setRegion(group[1], 1.0f / (1.0f - t));
    setRegion(group[2], 1.0f / t);
    group[3].uq = group[1].uq, group[3].vq = group[1].vq, group[3].q = group[1].q;
    group[4].uq = group[2].uq, group[4].vq = group[2].vq, group[4].q = group[2].q;
  }
}

}  // namespace zkextension
