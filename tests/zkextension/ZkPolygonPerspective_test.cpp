#include "zkextension/ZkPolygonVertex.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using zkextension::ZkPolygonVertex;

struct Corner {
  float x, y, u, v;
};

// A quadrilateral as two triangles sharing the edge b–c: a, b, c, then b, c, d.
std::array<ZkPolygonVertex, 6> quad(Corner a, Corner b, Corner c, Corner d) {
  const Corner order[6] = {a, b, c, b, c, d};
  std::array<ZkPolygonVertex, 6> out{};
  for (int i = 0; i < 6; ++i) {
    out[i].x = order[i].x, out[i].y = order[i].y, out[i].u = order[i].u, out[i].v = order[i].v;
    out[i].uq = out[i].u, out[i].vq = out[i].v, out[i].q = 1;
  }
  return out;
}

TEST(ZkPolygonPerspective, ASquaresDiagonalsMeetHalfwaySoEveryWeightIsTwo) {
  // a bottom-left, b bottom-right, c top-left, d top-right: the diagonals run a to d and b to c.
  auto v = quad({0, 0, 0, 1}, {10, 0, 1, 1}, {0, 10, 0, 0}, {10, 10, 1, 0});
  zkextension::applyPerspective(v.data(), v.size(), true);
  for (const ZkPolygonVertex& p : v) {
    EXPECT_FLOAT_EQ(p.q, 2.0f);
    EXPECT_FLOAT_EQ(p.uq, p.u * 2);
    EXPECT_FLOAT_EQ(p.vq, p.v * 2);
  }
}

TEST(ZkPolygonPerspective, ATrapezoidsFarCornersWeighLessThanItsNearOnes) {
  // Near edge 0..20 at y = 0, far edge 5..15 at y = 10 (half as wide).
  auto v = quad({0, 0, 0, 1}, {20, 0, 1, 1}, {5, 10, 0, 0}, {15, 10, 1, 0});
  zkextension::applyPerspective(v.data(), v.size(), true);
  // The diagonals cross two thirds of the way up from the near corners.
  EXPECT_NEAR(v[0].q, 3.0f, 1e-5);    // near corners: 1 / (1 − 2/3)
  EXPECT_NEAR(v[1].q, 3.0f, 1e-5);
  EXPECT_NEAR(v[2].q, 1.5f, 1e-5);    // far corners: 1 / (2/3)
  EXPECT_NEAR(v[5].q, 1.5f, 1e-5);
  EXPECT_FLOAT_EQ(v[3].q, v[1].q);    // the second triangle's copies of b and c
  EXPECT_FLOAT_EQ(v[4].q, v[2].q);
  EXPECT_FLOAT_EQ(v[5].uq, v[5].u * v[5].q);
  EXPECT_FLOAT_EQ(v[2].vq, v[2].v * v[2].q);
}

TEST(ZkPolygonPerspective, WithoutACrossingInsideTheShapeTheWeightsStayOne) {
  // Crossed sides: the two diagonals do not meet within both segments.
  auto bowTie = quad({0, 0, 0, 1}, {10, 0, 1, 1}, {10, 10, 0, 0}, {0, 10, 1, 0});
  // Every corner on one line: the diagonals are parallel and never meet.
  auto flat = quad({0, 0, 0, 1}, {10, 0, 1, 1}, {20, 0, 0, 0}, {30, 0, 1, 0});
  zkextension::applyPerspective(bowTie.data(), bowTie.size(), true);
  zkextension::applyPerspective(flat.data(), flat.size(), true);
  for (const auto* group : {&bowTie, &flat})
    for (const ZkPolygonVertex& p : *group) {
      EXPECT_FLOAT_EQ(p.q, 1.0f);
      EXPECT_FLOAT_EQ(p.uq, p.u);
    }
}

TEST(ZkPolygonPerspective, SwitchingOffRestoresWeightOneAndATrailingTriangleIsUntouched) {
  std::array<ZkPolygonVertex, 9> v{};
  const auto square = quad({0, 0, 0, 1}, {10, 0, 1, 1}, {0, 10, 0, 0}, {10, 10, 1, 0});
  std::copy(square.begin(), square.end(), v.begin());
  for (int i = 6; i < 9; ++i) v[i].u = 0.5f, v[i].uq = 7, v[i].q = 7;  // a lone triangle after the group
  zkextension::applyPerspective(v.data(), v.size(), true);
  EXPECT_FLOAT_EQ(v[0].q, 2.0f);
  EXPECT_FLOAT_EQ(v[7].q, 7.0f);
  zkextension::applyPerspective(v.data(), v.size(), false);
  for (const ZkPolygonVertex& p : v) {
    EXPECT_FLOAT_EQ(p.q, 1.0f);
    EXPECT_FLOAT_EQ(p.uq, p.u);
    EXPECT_FLOAT_EQ(p.vq, p.v);
  }
}

}  // namespace
