/*
 * Maps village depths and angles to screen values and supplies the rules for walking, sky, camera
 * and closing moves, all computed from the arguments alone. viewDepth comes first: its result is
 * the d that the position, scale, opacity and hiding functions take. For a closing move, kindAfter
 * picks the kind, from and to give the ends of the troops' walk, and battleOffset shifts the view
 * meanwhile.
 */
#include "screens/village/VillageProjection.h"

#include <algorithm>
#include <cmath>

namespace screens {

float VillageProjection::viewDepth(float depth, float camera, float battleOffset, float zoom) {
  return depth - (camera + battleOffset) * zoom;
}

float VillageProjection::viewRadius(float radius, float d) {
  return (radius - d) * 10.0f;
}

double VillageProjection::viewX(float angle, float d, float radius, float extraHalfWidth, float horizonHalfWidth,
                                float angleOffset) {
  // The half width shrinks linearly from K + X0 at d = 0 to X0 at the horizon. With R = 40, K =
  // 100 and X0 = 160, d = 20 gives 210, and an angle of π/4 without offset then gives x = 105.
  const float halfWidth = (1.0f - d / radius) * extraHalfWidth + horizonHalfWidth;
  const float a = angle + angleOffset;
  return static_cast<double>(halfWidth) * (kHalfPiD - static_cast<double>(a)) / kHalfPiD;
}

float VillageProjection::viewScale(float d, float radius, float zoom) {
  const float far = radius * zoom;
  // The scale is 1 at d = 0 and, for R·Z = 40, reaches the cap at d = -60. There is no lower
  // limit: past R·Z it turns negative, where viewOpacity gives 0.
  return std::min((far - d) / far, kScaleCap);
}

std::uint8_t VillageProjection::viewOpacity(float d, float radius, float zoom) {
  const float t = d / (radius * zoom);
  if (t < kFadeStart) return 255;
  if (t >= 1.0f) return 0;
  // The factor 4 stretches the last quarter of the range over the whole fade: t = 0.875 gives
  // 127.5, stored as 127.
  const float value = (1.0f - (t - kFadeStart) * 4.0f) * 255.0f;
  return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

bool VillageProjection::objectHidden(float d, float zoom, float radius) {
  return d <= kObjectHideNear * zoom || d >= radius;
}

bool VillageProjection::troopHidden(float d, float radius) {
  return d <= kTroopHideNear || d >= radius;
}

int VillageProjection::holderZOrder(float depth) {
  // Farther objects get lower values and so are drawn behind. Depths 3.2 and 3.9 both give -3.
  return static_cast<int>(-depth);
}

int VillageProjection::realZOrder(float depth) {
  return -static_cast<int>(std::lround(depth));
}

LandWindow LandRules::window(float uCentre, float q, float zoom, float battleOffset, float radius, float battleDepth,
                             float vOffset) {
  LandWindow w;
  w.uSpan = 0.25f * q;
  w.vSpan = 0.1f * zoom;
  // The inner max keeps the upper bound from falling below 0 when the span exceeds 1, since
  // std::clamp needs ordered bounds.
  w.uLeft = std::clamp(uCentre - w.uSpan / 2.0f, 0.0f, std::max(0.0f, 1.0f - w.uSpan));
  // Taken back from the clamped edge, so a stored centre can't run past the texture: with q = 1, a
  // centre of 0.05 becomes 0.125.
  w.uCentre = w.uLeft + w.uSpan / 2.0f;
  const float b = zoom > 1.0f ? battleOffset - radius : battleOffset;
  w.vLow = std::clamp(b / battleDepth + vOffset - w.vSpan, 0.0f, std::max(0.0f, 1.0f - w.vSpan));
  return w;
}

LandQuad LandRules::quad(const engine::Rect& r, float k, const LandWindow& w) {
  const float lx = r.origin.x, ly = r.origin.y, lw = r.size.width, lh = r.size.height;
  const engine::Vec2 farLeft{lx, ly + lh}, farRight{lx + lw, ly + lh};
  const engine::Vec2 nearLeft{lx - k, ly - 75.0f}, nearRight{lx + lw + k, ly - 75.0f};
  const engine::Vec2 tFarLeft{w.uLeft, w.vLow + w.vSpan}, tNearLeft{w.uLeft, w.vLow};
  const engine::Vec2 tFarRight{w.uLeft + w.uSpan, w.vLow + w.vSpan}, tNearRight{w.uLeft + w.uSpan, w.vLow};
  LandQuad quad;
  // The two triangles share the diagonal from near-left to far-right. Points and texture points
  // must keep the same order, as they are paired by index.
  quad.points = {farLeft, nearLeft, farRight, nearLeft, farRight, nearRight};
  quad.texPoints = {tFarLeft, tNearLeft, tFarRight, tNearLeft, tFarRight, tNearRight};
  return quad;
}

WalkLeg WalkRules::leg(float angle, float speed, long choice) {
  WalkLeg leg;
  leg.setsHead = true;
  // Beyond either edge the choice is ignored, so a villager neither stands there nor walks further
  // out. It can still overshoot within a leg, as the angle is tested just once per leg.
  if (angle > kRightEdge) {
    leg.speed = -speed;
  } else if (angle < kLeftEdge) {
    leg.speed = speed;
    leg.flipHead = true;
  } else {
    // The remainder of a negative number is negative in C++; adding 3 brings it back into range,
    // so -1 becomes 2.
    switch (((choice % 3) + 3) % 3) {
      case 0:
        leg.speed = -speed;
        break;
      case 1:
        leg.speed = speed;
        leg.flipHead = true;
        break;
      default:
        leg.speed = 0;
        leg.standStill = true;
        leg.setsHead = false;
        break;
    }
  }
  return leg;
}

float SkyRules::advance(float clock, float dt) {
  clock += dt;
  // One subtraction keeps the clock below 300 as long as it starts there and dt is no longer than
  // a day; the excess carries over.
  if (clock >= VillageProjection::kDayLength) clock -= VillageProjection::kDayLength;
  return clock;
}

SkyOpacity SkyRules::opacities(float clock) {
  float f = 0;
  if (clock < 120.0f) {
    f = 0;
  } else if (clock < 150.0f) {
    f = (clock - 120.0f) / 30.0f;
  } else if (clock < 270.0f) {
    f = 1;
  } else {
    f = std::max(0.0f, 1.0f - (clock - 270.0f) / 30.0f);
  }
  SkyOpacity o;
  // Both layers follow the same curve f: at 135 s and again at 285 s it is 0.5, giving 127 and 32.
  o.first = static_cast<std::uint8_t>(std::clamp(f * 255.0f, 0.0f, 255.0f));
  o.second = static_cast<std::uint8_t>(std::clamp(f * 64.0f, 0.0f, 255.0f));
  return o;
}

std::optional<float> CameraRules::panTarget(int tab, float radius) {
  float c = 0;
  switch (tab) {
    case 0:
      c = 0.1f;
      break;
    case 1:
      c = 0.15f;
      break;
    case 2:
      c = 0.35f;
      break;
    case 3:
      c = 0.4f;
      break;
    case 5:
      c = 0.45f;
      break;
    case 6:
      c = 0.5f;
      break;
    case 7:
      c = 0.55f;
      break;
    case 8:
      c = 0.6f;
      break;
    default:
      return std::nullopt;
  }
  // A step of 0.1 in c is one radius of depth, counted from tab 0 at depth 0. With a radius of 40,
  // tab 2 gives 100.
  return (c - 0.1f) * radius / 0.1f;
}

// For n = 3, r = 1 picks entry 0, 2 and 3 pick entry 1, and 4 to 6 pick entry 2. A larger r stops
// at the last entry.
std::size_t CameraRules::weightedIndex(std::size_t n, long r) {
  std::size_t j = 0;
  // Entry j covers (j(j+1)/2, (j+1)(j+2)/2].
  while (j + 1 < n && static_cast<long>((j + 1) * (j + 2) / 2) < r) ++j;
  return j;
}

ClosingMove ClosingRules::kindAfter(int winnerSide, bool attack) {
  if (attack) return winnerSide == 0 ? ClosingMove::kAttackWon : ClosingMove::kAttackLost;
  return winnerSide == 0 ? ClosingMove::kDefenceWon : ClosingMove::kDefenceLost;
}

float ClosingRules::from(ClosingMove kind, float ownStart, float enemyStart, float radius, float remembered) {
  switch (kind) {
    case ClosingMove::kLeadIn:
      return ownStart;
    case ClosingMove::kAttackWon:
      return enemyStart + 3.0f * radius;
    case ClosingMove::kDefenceLost:
      return ownStart - 3.0f * radius;
    case ClosingMove::kAttackLost:
    case ClosingMove::kDefenceWon:
    case ClosingMove::kNone:
      break;
  }
  // These kinds start from the depth the caller remembered, not from a fixed line.
  return remembered;
}

float ClosingRules::to(ClosingMove kind, float ownStart, float enemyStart, float radius) {
  switch (kind) {
    case ClosingMove::kLeadIn:
      return ownStart - 3.0f * radius;
    case ClosingMove::kAttackWon:
    case ClosingMove::kDefenceWon:
      return ownStart;
    case ClosingMove::kAttackLost:
    case ClosingMove::kDefenceLost:
      return enemyStart;
    case ClosingMove::kNone:
      break;
  }
  return ownStart;
}

float ClosingRules::battleOffset(ClosingMove kind, float f, float battleDepth, float camera, float radius,
                                 bool inBattleTab, float current) {
  // As f falls from 1 to 0, the lead-in goes from 0 to this distance and a finished defence comes
  // back from it. With battle depth 500, camera 100 and radius 40 it is 580, so f = 0.25 gives 435
  // and 145. In the battle tab, camera and offset add up to the battle depth for every f.
  const float away = battleDepth - camera + 4.5f * radius;
  switch (kind) {
    case ClosingMove::kLeadIn:
      return away * (1.0f - f);
    case ClosingMove::kDefenceWon:
    case ClosingMove::kDefenceLost:
      return inBattleTab ? battleDepth - camera : away * f;
    case ClosingMove::kAttackWon:
    case ClosingMove::kAttackLost:
    case ClosingMove::kNone:
      break;
  }
  return current;
}

}  // namespace screens
