// The village view's rules as functions of plain values: how an object's angle (left–right) and
// depth (near–far) become a screen position, scale and opacity; when an object or troop is out of
// sight; the texture window of the receding land and its two triangles; a villager's walk leg;
// the day cycle of the sky; where the camera goes for each tab; the weighted hair pick; the
// armies' closing moves after a battle. No nodes, no state: UIVillageLayer and its objects call
// these, and table tests check them without a scene.
#pragma once

#include "engine/Rect.h"
#include "engine/Vec2.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace screens {

struct VillageProjection {
  static constexpr float kPi = 3.14159265358979323846f;
  static constexpr double kHalfPiD = 1.57079632679489661923;

  static constexpr float kViewRadius = 40.0f;       // R: depth of the horizon
  static constexpr float kScaleCap = 2.5f;          // objects in front of the near edge stop growing
  static constexpr float kObjectHideNear = -70.0f;  // times Z: map objects behind the camera
  static constexpr float kTroopHideNear = -120.0f;  // troops (and single placed objects)
  static constexpr float kFadeStart = 0.75f;        // share of R·Z where the fade-out begins
  static constexpr float kDayLength = 300.0f;       // seconds of the sky cycle

  // View depth of an object at `depth`: depth − (camera + battle offset) × Z.
  static float viewDepth(float depth, float camera, float battleOffset, float zoom);
  // (R − d) × 10.
  static float viewRadius(float radius, float d);
  // ((1 − d/R) × K + X0) in single precision, times (π/2 − (a + θ0)) / (π/2) in double: the x
  // offset from the centre line (π/2 is the centre line).
  static double viewX(float angle, float d, float radius, float extraHalfWidth, float horizonHalfWidth,
                      float angleOffset);
  // The screen y of a view depth is the depth itself (times the dimension factor on screen).
  static float viewY(float angle, float d) {
    (void)angle;
    return d;
  }
  // (R·Z − d) / (R·Z), at most 2.5.
  static float viewScale(float d, float radius, float zoom);
  // 255 before 0.75 of R·Z, fading linearly to 0 at R·Z, 0 beyond; truncated to 0–255.
  static std::uint8_t viewOpacity(float d, float radius, float zoom);
  // Map objects: hidden at d ≤ −70 Z or d ≥ R.
  static bool objectHidden(float d, float zoom, float radius);
  // Troops and singly placed objects: hidden at d ≤ −120 or d ≥ R.
  static bool troopHidden(float d, float radius);

  // z-order of a holder: −depth truncated; of a troop re-ordered by its depth: −depth rounded
  // to the nearest integer, halves away from zero.
  static int holderZOrder(float depth);
  static int realZOrder(float depth);
};

// The land's texture window and its trapezoid.
struct LandWindow {
  float uLeft = 0, vLow = 0;  // lower-left corner of the window over the texture
  float uSpan = 0, vSpan = 0;
  float uCentre = 0;  // the U centre after clamping (the layer keeps it)
};

struct LandQuad {
  // Vertices in drawing order: far-left, near-left, far-right, near-left, far-right, near-right.
  std::array<engine::Vec2, 6> points;
  std::array<engine::Vec2, 6> texPoints;
};

struct LandRules {
  // Window of U span 0.25 q and V span 0.1 Z; the left edge clamped to 0 … 1 − us, the lower
  // edge B / D + V offset − vs clamped to 0 … 1 − vs, B the battle offset (minus R while Z > 1).
  static LandWindow window(float uCentre, float q, float zoom, float battleOffset, float radius, float battleDepth,
                           float vOffset);
  // The trapezoid over the land rect: the near edge widened by K on each side and lowered by 75.
  static LandQuad quad(const engine::Rect& landRect, float extraHalfWidth, const LandWindow& window);
};

// One leg of a villager's walk, from its angle, a fresh speed and a random integer.
struct WalkLeg {
  float speed = 0;          // radians per second, signed
  bool flipHead = false;    // the head faces right while walking towards larger angles
  bool standStill = false;  // this leg stands: the speed is 0 and hopping stops
  bool setsHead = false;    // whether the head's flip is set by this leg
};

struct WalkRules {
  static constexpr float kRightEdge = 3.0f * VillageProjection::kPi / 4.0f;  // strict tests
  static constexpr float kLeftEdge = VillageProjection::kPi / 4.0f;
  // Past 3π/4 (strictly) it turns back, below π/4 (strictly) it turns forward; otherwise
  // choice mod 3: 0 back, 1 forward, 2 stand still.
  static WalkLeg leg(float angle, float speed, long choice);
};

// The two dark-sky layers' opacities over the day.
struct SkyOpacity {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
};

struct SkyRules {
  // clock + dt, minus 300 once it reaches 300.
  static float advance(float clock, float dt);
  // 0 before 120 s; rising to 255 / 64 until 150 s; held until 270 s; falling to 0 at 300 s.
  static SkyOpacity opacities(float clock);
};

struct CameraRules {
  // The camera depth of a tab's place on the land, or none for tabs that leave the camera
  // where it is (the battle tab 4 and unknown tabs).
  static std::optional<float> panTarget(int tab, float radius);
  // Entry j of a list of n (n > 0) for r in 1 … n(n+1)/2, entry j having weight j + 1.
  static std::size_t weightedIndex(std::size_t n, long r);
};

// The armies' moves at the close of a battle (and the lead-in of a defence).
enum class ClosingMove {
  kNone = 0,
  kLeadIn = 1,  // a defence outside the battle tab: the own army walks forward
  kAttackWon = 3,
  kAttackLost = 4,
  kDefenceWon = 5,
  kDefenceLost = 6,
};

struct ClosingRules {
  static ClosingMove kindAfter(int winnerSide, bool attack);
  // Depth a living troop walks from and to (its jitter is added by the caller).
  static float from(ClosingMove kind, float ownStart, float enemyStart, float radius, float remembered);
  static float to(ClosingMove kind, float ownStart, float enemyStart, float radius);
  // The battle offset at remaining share f (1 → 0) of the move; `current` when the kind leaves it.
  static float battleOffset(ClosingMove kind, float f, float battleDepth, float camera, float radius, bool inBattleTab,
                            float current);
};

}  // namespace screens
