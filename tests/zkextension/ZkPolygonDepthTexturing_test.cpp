#include "zkextension/ZkPolygonVertex.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using zkextension::ZkPolygonVertex;

struct Corner {
  float x, y, u, v;
};

// Four corners laid out the way the land mesh sends them: triangle (a, b, c), then (b, c, d).
std::array<ZkPolygonVertex, 6> quad(Corner a, Corner b, Corner c, Corner d) {
  const Corner order[6] = {a, b, c, b, c, d};
  std::array<ZkPolygonVertex, 6> out{};
  for (int i = 0; i < 6; ++i) {
    out[i].x = order[i].x, out[i].y = order[i].y, out[i].u = order[i].u, out[i].v = order[i].v;
    out[i].uq = out[i].u, out[i].vq = out[i].v, out[i].q = 1;
  }
  return out;
}

TEST(ZkPolygonDepthTexturing, AnUndistortedSquareSamplesItsTextureUnchanged) {
  // a bottom-left, b bottom-right, c top-left, d top-right. A square has no depth to recover, so
  // every corner gets one and the same weight and u, v come back as they were after the divide.
  auto v = quad({0, 0, 0, 1}, {10, 0, 1, 1}, {0, 10, 0, 0}, {10, 10, 1, 0});
  zkextension::applyPerspective(v.data(), v.size(), true);
  for (const ZkPolygonVertex& p : v) {
    EXPECT_FLOAT_EQ(p.q, 2.0f);
    EXPECT_FLOAT_EQ(p.uq, p.u * 2);
    EXPECT_FLOAT_EQ(p.vq, p.v * 2);
  }
}

TEST(ZkPolygonDepthTexturing, TheNarrowEndOfATrapezoidIsTreatedAsFartherAway) {
  // Wide edge 0..20 at y = 0, narrow edge 5..15 at y = 10 (half as wide).
  auto v = quad({0, 0, 0, 1}, {20, 0, 1, 1}, {5, 10, 0, 0}, {15, 10, 1, 0});
  zkextension::applyPerspective(v.data(), v.size(), true);
  // Lines from each wide-edge corner to the opposite narrow-edge corner meet at y = 20/3, so the
  // wide corners weigh 1 / (1 - 2/3) and the narrow ones 1 / (2/3).
  EXPECT_NEAR(v[0].q, 3.0f, 1e-5);
  EXPECT_NEAR(v[1].q, 3.0f, 1e-5);
  EXPECT_NEAR(v[2].q, 1.5f, 1e-5);
  EXPECT_NEAR(v[5].q, 1.5f, 1e-5);
  EXPECT_FLOAT_EQ(v[3].q, v[1].q);  // b and c are sent twice; both copies agree
  EXPECT_FLOAT_EQ(v[4].q, v[2].q);
  EXPECT_FLOAT_EQ(v[5].uq, v[5].u * v[5].q);
  EXPECT_FLOAT_EQ(v[2].vq, v[2].v * v[2].q);
}

TEST(ZkPolygonDepthTexturing, FoldedAndFlatQuadsAreDrawnAffine) {
  // Folded over itself: there is no single vanishing point to weight the corners by.
  auto bowTie = quad({0, 0, 0, 1}, {10, 0, 1, 1}, {10, 10, 0, 0}, {0, 10, 1, 0});
  // Every corner on one line: nothing to weight either.
  auto flat = quad({0, 0, 0, 1}, {10, 0, 1, 1}, {20, 0, 0, 0}, {30, 0, 1, 0});
  zkextension::applyPerspective(bowTie.data(), bowTie.size(), true);
  zkextension::applyPerspective(flat.data(), flat.size(), true);
  for (const auto* group : {&bowTie, &flat})
    for (const ZkPolygonVertex& p : *group) {
      EXPECT_FLOAT_EQ(p.q, 1.0f);
      EXPECT_FLOAT_EQ(p.uq, p.u);
    }
}

TEST(ZkPolygonDepthTexturing, TurningItOffResetsEveryVertexAndLeftoverVerticesAreNotWeighted) {
  std::array<ZkPolygonVertex, 9> v{};
  const auto square = quad({0, 0, 0, 1}, {10, 0, 1, 1}, {0, 10, 0, 0}, {10, 10, 1, 0});
  std::copy(square.begin(), square.end(), v.begin());
  for (int i = 6; i < 9; ++i) v[i].u = 0.5f, v[i].uq = 7, v[i].q = 7;  // three vertices, not a whole quad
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
