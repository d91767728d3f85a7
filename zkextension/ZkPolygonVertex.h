// The vertex of ZkPolygonSprite (32 bytes, the layout its vertex buffer uploads as is) and the
// perspective step that turns each quadrilateral's texture coordinates into projective region
// coordinates. Plain data and a pure function, so the geometry is testable without GL.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zkextension {

struct ZkPolygonVertex {
  float x = 0, y = 0;  // node space
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0, v = 0;           // texture coordinate
  float uq = 0, vq = 0, q = 1;  // region coordinate (u·q, v·q, q)
};
static_assert(sizeof(ZkPolygonVertex) == 32, "the vertex buffer layout is 32 bytes per vertex");

// Off: every region coordinate becomes (u, v, 1). On: each full group of six vertices is a
// quadrilateral A = 0, B = 1, C = 2, D = 5 (3 repeats B, 4 repeats C); where its diagonals A→D
// and B→C cross strictly inside both, the corners get q = 1/(1−s), 1/(1−t), 1/t, 1/s (s, t the
// crossing's parameters along A→D and B→C) and region coordinates (u·q, v·q, q); other groups,
// and vertices after the last full group, keep theirs.
void applyPerspective(ZkPolygonVertex* vertices, std::size_t count, bool perspective);

}  // namespace zkextension
