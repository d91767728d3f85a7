// The village view's rules without a scene: projection, hiding, the land window and trapezoid,
// walk legs, the sky cycle, camera targets, the weighted hair pick and the closing moves.
#include "screens/village/VillageProjection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using screens::CameraRules;
using screens::ClosingMove;
using screens::ClosingRules;
using screens::LandRules;
using screens::SkyRules;
using screens::VillageProjection;
using screens::WalkRules;

// Several tests below write their expected values as plain numbers that hold only for a radius of
// 40, such as a scale of 0.5 at depth 20 or a hidden object at depth 40. A different kViewRadius
// means working those numbers out again.
constexpr float R = VillageProjection::kViewRadius;

struct OpacityCase {
  float share;  // of R·Z
  float zoom;
  int expected;
};

TEST(VillageProjection, OpacityFadesOverTheLastQuarterOfTheView) {
  // Within the last quarter the opacity is (1 − share) / 0.25 × 255, cut to a whole number: 0.875
  // gives 127.5 and so 127, 0.8125 gives 191.25 and so 191. Shares past either end stay at 0 or
  // 255.
  const OpacityCase cases[] = {
      {0.0f, 1.0f, 255},    {0.5f, 1.0f, 255},  {0.75f, 1.0f, 255}, {0.875f, 1.0f, 127},
      {1.0f, 1.0f, 0},      {1.3f, 1.0f, 0},    {-2.0f, 1.0f, 255}, {0.875f, 1.75f, 127},
      {0.8125f, 1.0f, 191}, {0.75f, 0.5f, 255}, {1.0f, 0.5f, 0},
  };
  for (const OpacityCase& c : cases) {
    // Depth grows with the zoom so that one share means the same opacity at each zoom: 0.875 is
    // depth 35 at zoom 1 and 61.25 at zoom 1.75, and both give 127.
    const float d = c.share * R * c.zoom;
    EXPECT_EQ(VillageProjection::viewOpacity(d, R, c.zoom), c.expected) << "share " << c.share << " zoom " << c.zoom;
  }
}

TEST(VillageProjection, ScaleShrinksLinearlyAndIsCappedInFront) {
  // The scale is 1 − d / (R·Z), so depth 0 keeps full size and negative depths, in front of it,
  // enlarge: −20 gives 1 + 20/40 = 1.5.
  EXPECT_FLOAT_EQ(VillageProjection::viewScale(0, R, 1), 1.0f);
  EXPECT_FLOAT_EQ(VillageProjection::viewScale(20, R, 1), 0.5f);
  EXPECT_FLOAT_EQ(VillageProjection::viewScale(-20, R, 1), 1.5f);
  EXPECT_FLOAT_EQ(VillageProjection::viewScale(-60, R, 1), 2.5f);   // exactly at the cap
  EXPECT_FLOAT_EQ(VillageProjection::viewScale(-100, R, 1), 2.5f);  // would be 3.5
  EXPECT_FLOAT_EQ(VillageProjection::viewScale(35, R, 1.75f), (70.0f - 35.0f) / 70.0f);
}

TEST(VillageProjection, HiddenBoundsForObjectsAndTroops) {
  // Both bounds are inclusive. An object goes at −1.75·R·Z, which is −70 at zoom 1, −122.5 at 1.75
  // and −35 at 0.5; a troop stays until −3·R = −120. At zoom 1 both vanish on the far side from
  // depth R.
  struct Case {
    float d, zoom;
    bool object, troop;
  } cases[] = {
      {-70.0f, 1.0f, true, false},    {-69.9f, 1.0f, false, false}, {-120.0f, 1.0f, true, true},
      {-119.0f, 1.0f, true, false},   {39.99f, 1.0f, false, false}, {40.0f, 1.0f, true, true},
      {-100.0f, 1.75f, false, false}, {-122.5f, 1.75f, true, true}, {-35.0f, 0.5f, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VillageProjection::objectHidden(c.d, c.zoom, R), c.object) << c.d << " zoom " << c.zoom;
    // The troop rule takes no zoom, which is why depth −35 at zoom 0.5 hides an object but leaves
    // a troop in view.
    EXPECT_EQ(VillageProjection::troopHidden(c.d, R), c.troop) << c.d;
  }
}

TEST(VillageProjection, ViewDepthAndRadius) {
  // At zoom 1 both amounts simply come off the position: 100 − 30 − 10 = 60. Going to zoom 2 takes
  // another 40 off.
  EXPECT_FLOAT_EQ(VillageProjection::viewDepth(100, 30, 10, 1), 60);
  EXPECT_FLOAT_EQ(VillageProjection::viewDepth(100, 30, 10, 2), 20);
  EXPECT_FLOAT_EQ(VillageProjection::viewRadius(R, 10), 300);
  EXPECT_FLOAT_EQ(VillageProjection::viewY(1.0f, 12.5f), 12.5f);
}

TEST(VillageProjection, ViewXSpreadsFromCentreLineAndNarrowsTowardsHorizon) {
  // The expected values follow (1 − angle / (π/2)) × (K·(1 − d/R) + X0). At 45° and depth 0 that
  // is 0.5 × 528 = 264; at 135° and depth R the K part is gone, leaving −0.5 × 480 = −240.
  const float k = 48, x0 = 480;
  const float half = VillageProjection::kPi / 2;
  EXPECT_NEAR(VillageProjection::viewX(half, 0, R, k, x0, 0), 0.0, 1e-4);
  // 45° at the near edge: half of the near half-width K + X0, to the right of the centre.
  EXPECT_NEAR(VillageProjection::viewX(half / 2, 0, R, k, x0, 0), (k + x0) / 2, 1e-3);
  // 135° at the horizon: half of X0, to the left.
  EXPECT_NEAR(VillageProjection::viewX(3 * half / 2, R, R, k, x0, 0), -x0 / 2, 1e-3);
  // Halfway into the view: K counts half.
  EXPECT_NEAR(VillageProjection::viewX(0, R / 2, R, k, x0, 0), k / 2 + x0, 1e-3);
  // The angle offset shifts like the angle itself.
  EXPECT_NEAR(VillageProjection::viewX(half - 0.2f, 5, R, k, x0, 0.2f), 0.0, 1e-4);
}

TEST(VillageProjection, ZOrders) {
  // The holder's order drops the fraction towards zero before the sign turns, so 12.9 gives −12
  // and not −13.
  EXPECT_EQ(VillageProjection::holderZOrder(12.9f), -12);
  EXPECT_EQ(VillageProjection::holderZOrder(-3.7f), 3);
  // This order rounds to the nearest whole number instead, with halves going away from zero on
  // both sides: 12.5 gives −13 and −2.5 gives 3.
  EXPECT_EQ(VillageProjection::realZOrder(12.5f), -13);
  EXPECT_EQ(VillageProjection::realZOrder(12.49f), -12);
  EXPECT_EQ(VillageProjection::realZOrder(-2.5f), 3);
}

TEST(LandRules, WindowSpansAndClamps) {
  // Entry values: U centre 0.5, q = 175/100, Z 1, no battle offset, D = 400 − 40q, V offset 0.2.
  const float q = 1.75f, d = 400 - 40 * q;
  // The low V edge is battle offset / D + V offset − V span, here 0 + 0.2 − 0.1 = 0.1. The U span
  // is a quarter of q.
  screens::LandWindow w = LandRules::window(0.5f, q, 1, 0, R, d, 0.2f);
  EXPECT_FLOAT_EQ(w.uSpan, 0.4375f);
  EXPECT_FLOAT_EQ(w.vSpan, 0.1f);
  EXPECT_FLOAT_EQ(w.uLeft, 0.5f - 0.21875f);
  EXPECT_FLOAT_EQ(w.uCentre, 0.5f);
  EXPECT_FLOAT_EQ(w.vLow, 0.1f);
  // A U centre near the edge is clamped and moved back.
  w = LandRules::window(0.95f, q, 1, 0, R, d, 0.2f);
  // Unclamped, the window would reach 0.95 + 0.21875, past 1. The left edge stops at 0.5625 and
  // the centre is reported as 0.78125, so the two still agree.
  EXPECT_FLOAT_EQ(w.uLeft, 1 - 0.4375f);
  EXPECT_FLOAT_EQ(w.uCentre, 1 - 0.4375f / 2);
  // A battle offset of D moves the window a whole unit: clamped at the top.
  w = LandRules::window(0.5f, q, 1, d, R, d, 0.2f);
  // 1 + 0.2 − 0.1 would be 1.1; the limit is 1 − V span, which keeps the whole window inside the
  // texture.
  EXPECT_FLOAT_EQ(w.vLow, 0.9f);
  // With Z above 1 the offset counts R less, and the V span grows with Z.
  w = LandRules::window(0.5f, q, 1.75f, R + 0.1f * d, R, d, 0.3f);
  EXPECT_FLOAT_EQ(w.vSpan, 0.175f);
  // Taking R off the offset leaves 0.1·D, hence the 0.1 in front: 0.1 + 0.3 − 0.175 = 0.225.
  EXPECT_NEAR(w.vLow, 0.1f + 0.3f - 0.175f, 1e-6);
  // Below zero clamps to 0.
  w = LandRules::window(0.5f, q, 1, 0, R, d, 0.0f);
  EXPECT_FLOAT_EQ(w.vLow, 0.0f);
}

TEST(LandRules, TrapezoidCornersAndTextureCorners) {
  // The far edge is the rectangle's top, y = −40 + 80 = 40, at its own width from −240 to 720. The
  // near edge is 48 wider on each side.
  const engine::Rect land{-240, -40, 960, 80};
  screens::LandWindow w;
  w.uLeft = 0.2f;
  w.uSpan = 0.4f;
  w.vLow = 0.1f;
  w.vSpan = 0.1f;
  const screens::LandQuad quad = LandRules::quad(land, 48, w);
  const engine::Vec2 farLeft{-240, 40}, nearLeft{-288, -115}, farRight{720, 40}, nearRight{768, -115};
  // Two triangles share the diagonal from near-left to far-right, so those corners appear twice.
  // They wind in opposite directions; culling by winding would drop one of them.
  const engine::Vec2 expected[6] = {farLeft, nearLeft, farRight, nearLeft, farRight, nearRight};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(quad.points[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(quad.points[i].y, expected[i].y) << i;
  }
  // V grows towards the far edge. Points and texture corners must keep the same order, or the
  // picture is sheared across the triangles.
  EXPECT_FLOAT_EQ(quad.texPoints[0].x, 0.2f);  // far-left: (uL, vL + vs)
  EXPECT_FLOAT_EQ(quad.texPoints[0].y, 0.2f);
  EXPECT_FLOAT_EQ(quad.texPoints[1].y, 0.1f);  // near-left: (uL, vL)
  EXPECT_FLOAT_EQ(quad.texPoints[5].x, 0.6f);  // near-right: (uL + us, vL)
  EXPECT_FLOAT_EQ(quad.texPoints[5].y, 0.1f);
  EXPECT_FLOAT_EQ(quad.texPoints[2].x, 0.6f);  // far-right
  EXPECT_FLOAT_EQ(quad.texPoints[2].y, 0.2f);
}

TEST(WalkRules, EdgeTestsAreStrict) {
  // Exactly 3π/4 is not past the edge: the random choice decides (2: stand still).
  screens::WalkLeg leg = WalkRules::leg(WalkRules::kRightEdge, 0.03f, 2);
  EXPECT_TRUE(leg.standStill);
  EXPECT_FLOAT_EQ(leg.speed, 0);
  leg = WalkRules::leg(WalkRules::kRightEdge, 0.03f, 1);
  EXPECT_FLOAT_EQ(leg.speed, 0.03f);
  // Just past it: always back, head not flipped, whatever the choice.
  for (long choice : {0L, 1L, 2L}) {
    // The very next float above the edge shows that the comparison is strict, with no tolerance
    // hiding it. Choice 2 would mean standing still further in, yet here the figure still walks.
    leg = WalkRules::leg(std::nextafter(WalkRules::kRightEdge, 10.0f), 0.03f, choice);
    EXPECT_FLOAT_EQ(leg.speed, -0.03f);
    EXPECT_FALSE(leg.flipHead);
    EXPECT_FALSE(leg.standStill);
  }
  // Exactly π/4 is not past the left edge either; just below it turns forward.
  leg = WalkRules::leg(WalkRules::kLeftEdge, 0.05f, 0);
  // Choice 0 means walking back, so the positive speed one float below the edge can only come from
  // the edge rule.
  EXPECT_FLOAT_EQ(leg.speed, -0.05f);
  leg = WalkRules::leg(std::nextafter(WalkRules::kLeftEdge, 0.0f), 0.05f, 0);
  EXPECT_FLOAT_EQ(leg.speed, 0.05f);
  EXPECT_TRUE(leg.flipHead);
}

TEST(WalkRules, RandomChoiceInsideTheLand) {
  const float mid = VillageProjection::kPi / 2;
  // The choice counts modulo 3: 3 acts as 0, 7 as 1 and 11 as 2. The head is flipped exactly when
  // the speed is positive.
  struct Case {
    long choice;
    float speed;
    bool flip, stand;
  } cases[] = {{0, -0.02f, false, false}, {1, 0.02f, true, false}, {2, 0, false, true},
               {3, -0.02f, false, false}, {7, 0.02f, true, false}, {11, 0, false, true}};
  for (const Case& c : cases) {
    const screens::WalkLeg leg = WalkRules::leg(mid, 0.02f, c.choice);
    EXPECT_FLOAT_EQ(leg.speed, c.speed) << c.choice;
    EXPECT_EQ(leg.flipHead, c.flip) << c.choice;
    EXPECT_EQ(leg.standStill, c.stand) << c.choice;
  }
}

TEST(SkyRules, OpacitiesOverTheDay) {
  // Both layers rise from 120 to 150 s, hold until 270 and fall until 300. At 135 s they are
  // halfway: 127 of 255 and 32 of 64.
  struct Case {
    float clock;
    int first, second;
  } cases[] = {{0, 0, 0},      {119.9f, 0, 0},    {120, 0, 0},    {135, 127, 32}, {150, 255, 64},
               {200, 255, 64}, {269.9f, 255, 64}, {270, 255, 64}, {285, 127, 32}, {299.99f, 0, 0}};
  for (const Case& c : cases) {
    const screens::SkyOpacity o = SkyRules::opacities(c.clock);
    EXPECT_EQ(o.first, c.first) << c.clock;
    EXPECT_EQ(o.second, c.second) << c.clock;
  }
}

TEST(SkyRules, ClockWrapsAtThreeHundredSeconds) {
  EXPECT_FLOAT_EQ(SkyRules::advance(10, 5), 15);
  EXPECT_FLOAT_EQ(SkyRules::advance(299.5f, 0.5f), 0);
  // The wrap keeps the remainder, 301 − 300 = 1, so a long frame loses no time.
  EXPECT_FLOAT_EQ(SkyRules::advance(299.5f, 1.5f), 1);
}

TEST(CameraRules, PanTargetsByTab) {
  const struct {
    int tab;
    float target;
  } cases[] = {{0, 0}, {1, 20}, {2, 100}, {3, 120}, {5, 140}, {6, 160}, {7, 180}, {8, 200}};
  for (const auto& c : cases) {
    const std::optional<float> target = CameraRules::panTarget(c.tab, R);
    // This has to stop the test, because the next line dereferences the optional.
    ASSERT_TRUE(target.has_value()) << c.tab;
    EXPECT_NEAR(*target, c.target, 1e-3) << c.tab;
  }
  // Tab 4 lies among the valid tabs but has no pan target, so callers must handle the empty result
  // for it as well as for tabs out of range.
  EXPECT_FALSE(CameraRules::panTarget(4, R).has_value());
  EXPECT_FALSE(CameraRules::panTarget(9, R).has_value());
  EXPECT_FALSE(CameraRules::panTarget(-1, R).has_value());
}

TEST(CameraRules, WeightedIndexGivesNewerEntriesMoreWeight) {
  // Entry i has weight i + 1 and the draw starts at 1, so n entries need draws from 1 to n(n +
  // 1)/2: up to 3 for two entries, up to 10 for four.
  EXPECT_EQ(CameraRules::weightedIndex(1, 1), 0u);
  // Two entries: r 1 → first; r 2, 3 → second.
  EXPECT_EQ(CameraRules::weightedIndex(2, 1), 0u);
  EXPECT_EQ(CameraRules::weightedIndex(2, 2), 1u);
  EXPECT_EQ(CameraRules::weightedIndex(2, 3), 1u);
  // Four entries: ranges 1 | 2–3 | 4–6 | 7–10.
  const std::size_t expected[] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3};
  for (long r = 1; r <= 10; ++r) EXPECT_EQ(CameraRules::weightedIndex(4, r), expected[r - 1]) << r;
}

TEST(ClosingRules, KindsAndPaths) {
  // The first argument is 0 when the own side wins and 1 when it loses; the flag tells attack from
  // defence.
  EXPECT_EQ(ClosingRules::kindAfter(0, true), ClosingMove::kAttackWon);
  EXPECT_EQ(ClosingRules::kindAfter(1, true), ClosingMove::kAttackLost);
  EXPECT_EQ(ClosingRules::kindAfter(0, false), ClosingMove::kDefenceWon);
  EXPECT_EQ(ClosingRules::kindAfter(1, false), ClosingMove::kDefenceLost);

  // Three distinct positions show which one each path uses. With 3·R = 120 the lead-in runs from
  // 500 to 380 and a won attack from 680 to 500; only a lost attack and a won defence start at the
  // remembered 530.
  const float own = 500, enemy = 560, remembered = 530;
  const struct {
    ClosingMove kind;
    float from, to;
  } cases[] = {
      {ClosingMove::kLeadIn, own, own - 3 * R},        {ClosingMove::kAttackWon, enemy + 3 * R, own},
      {ClosingMove::kAttackLost, remembered, enemy},   {ClosingMove::kDefenceWon, remembered, own},
      {ClosingMove::kDefenceLost, own - 3 * R, enemy},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(ClosingRules::from(c.kind, own, enemy, R, remembered), c.from) << static_cast<int>(c.kind);
    EXPECT_FLOAT_EQ(ClosingRules::to(c.kind, own, enemy, R), c.to) << static_cast<int>(c.kind);
  }
}

TEST(ClosingRules, BattleOffsetDuringTheMoves) {
  const float d = 330, camera = 100, current = 7;
  // This is 330 − 100 + 180 = 410. The lead-in brings it down to 0 as progress reaches 1 (307.5 at
  // a quarter), while a won defence builds it up (102.5 at a quarter).
  const float away = d - camera + 4.5f * R;
  EXPECT_FLOAT_EQ(ClosingRules::battleOffset(ClosingMove::kLeadIn, 1, d, camera, R, false, current), 0);
  EXPECT_FLOAT_EQ(ClosingRules::battleOffset(ClosingMove::kLeadIn, 0.25f, d, camera, R, false, current), away * 0.75f);
  EXPECT_FLOAT_EQ(ClosingRules::battleOffset(ClosingMove::kDefenceWon, 0.25f, d, camera, R, false, current),
                  away * 0.25f);
  // A lost defence holds a fixed 230 here; the progress of 0.25 does not scale it.
  EXPECT_FLOAT_EQ(ClosingRules::battleOffset(ClosingMove::kDefenceLost, 0.25f, d, camera, R, true, current),
                  d - camera);
  // After an attack the offset passes through unchanged, and the 7 cannot be mistaken for a value
  // computed from the other inputs.
  EXPECT_FLOAT_EQ(ClosingRules::battleOffset(ClosingMove::kAttackWon, 0.25f, d, camera, R, false, current), current);
  EXPECT_FLOAT_EQ(ClosingRules::battleOffset(ClosingMove::kAttackLost, 0.25f, d, camera, R, true, current), current);
}

}  // namespace
