/*
 * Computes where the war screen's parts go, which records and target details it shows, and what a
 * tap leads to. The functions work only on their arguments and keep no state, so they can be
 * called in any order. Lengths are design units multiplied by the screen class's f, with separate
 * figures for wide screens and pads. The list's height, the row height and the arrows all rest on
 * kVisibleRows or rowHeight, so a change to either reaches each of them.
 */
#include "screens/war/WarScreenRules.h"

#include "war/WarTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace war::ui {

namespace {
constexpr float kCardHalfGap = 80;     // × f, each card's anchor from the centre
constexpr float kCardShift = 10;       // × f, both cards a little right of the centre
constexpr float kWideDrop = 10;        // × f, everything lower on 16:9 screens
constexpr float kWideRowDrop = 5;      // × f, each further troop row lower on 16:9 screens
constexpr float kTroopTop = 9;         // × f, the first troop row below the layer's top
constexpr float kTroopRowGap = 20;     // × f
constexpr float kListBottom = 70;      // × f, above the layer's bottom
constexpr float kTroopAboveList = 10;  // × f, the lower troop row's centre above the list
}  // namespace

float rowHeight(const ScreenClass& c) {
  return (c.wide ? 22.0f : 16.0f) * c.f;
}
float rowStripHeight(const ScreenClass& c) {
  // Two units of f less than rowHeight in both classes; change the two together.
  return (c.wide ? 20.0f : 14.0f) * c.f;
}
float soldierIconScale(const ScreenClass& c) {
  return c.wide ? 0.4f : 0.3f;
}
float warButtonScale(const ScreenClass& c) {
  return c.wide ? 0.6f : 0.4f;
}

// Card 0 lands at -70 f and card 1 at 90 f, because the shift moves both the same way. Here y
// grows upwards, so the wide drop is subtracted.
Point cardPlace(const ScreenClass& c, int k) {
  const float side = k == 0 ? -1.0f : 1.0f;
  Point p;
  p.x = (side * kCardHalfGap + kCardShift) * c.f;
  p.y = (c.pad ? 45.0f : 50.0f) * c.f - (c.wide ? kWideDrop * c.f : 0.0f);
  return p;
}

Point refreshPlace(const ScreenClass& c) {
  Point p;
  p.y = (c.pad ? 10.0f : 15.0f) * c.f - (c.wide ? kWideDrop * c.f : 0.0f);
  return p;
}

float troopSpacing(const ScreenClass& c) {
  return (c.pad ? 60.0f : 52.0f) * c.f;
}

// Slots fill from right to left, and y is a distance down from the top, so the wide drop is added.
// On a narrow phone k = 0 gives x = 130 f, y = 9 f, and k = 6 starts the second row at y = 29 f.
Point troopPlace(const ScreenClass& c, int k) {
  const int row = k / kTroopColumns;
  const int fromRight = k % kTroopColumns;
  const float spacing = troopSpacing(c);
  Point p;
  // Columns centred on the layer: the rightmost is 2.5 spacings right of the centre.
  p.x = (static_cast<float>(kTroopColumns - 1) / 2.0f - static_cast<float>(fromRight)) * spacing;
  p.y = (kTroopTop + static_cast<float>(row) * kTroopRowGap) * c.f;
  if (c.wide) p.y += (kWideDrop + static_cast<float>(row) * kWideRowDrop) * c.f;
  return p;
}

float troopRowY(const ScreenClass& c, int row, float top, float listTop) {
  const float hung = top - troopPlace(c, row * kTroopColumns).y;
  const float gap = (kTroopRowGap + (c.wide ? kWideRowDrop : 0.0f)) * c.f;
  const float standing = listTop + kTroopAboveList * c.f + static_cast<float>(1 - row) * gap;
  // The rows hang from the top unless that brings them too near the list. With f = 1, not wide,
  // top 130 and listTop 100, row 1 would hang at 101 and is lifted to 110, and row 0 goes from 121
  // to 130. Both rows rise equally, so their gap is kept.
  return std::max(hung, standing);
}

float troopCountScale(float countWidth, float iconWidth, float gap, float spacing, float margin) {
  const float room = spacing - margin - iconWidth - gap;
  // A width of zero returns here, before the division. With room for 28, a count 35 wide is scaled
  // to 0.8; with no room at all the scale is 0.
  if (countWidth <= 0 || countWidth <= room) return 1.0f;
  return std::max(0.0f, room) / countWidth;
}

float keepInside(float x, float halfWidth, float left, float right) {
  if (x + halfWidth > right) x = right - halfWidth;
  // The left edge is checked last, so it wins when the item is wider than the space.
  if (x - halfWidth < left) x = left + halfWidth;
  return x;
}

float listBottom(const ScreenClass& c) {
  return kListBottom * c.f;
}
float listHeight(const ScreenClass& c) {
  return static_cast<float>(kVisibleRows) * rowHeight(c) + 2 * c.f;
}

int refreshTimeLeft(std::uint32_t now, std::uint32_t listTime, int period) {
  // Widened to signed 64 bits because an unsigned difference would wrap when listTime is later
  // than now. With a period of 300, 200 s elapsed leaves 100, and 300 s gives -1.
  const std::int64_t elapsed = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(listTime);
  if (elapsed >= period) return -1;
  // A list time in the future (a clock set back) counts as a list just received.
  return static_cast<int>(period - std::max<std::int64_t>(elapsed, 0));
}

TargetCard targetCard(const WarTarget* target, const std::string& name, bool haveName, const std::string& loading) {
  TargetCard card;
  if (target == nullptr) {
    card.name = loading;
    return card;
  }
  card.id = target->playerId;
  card.name = name;
  card.value = target->armySize;
  card.flag = target->flag > 0 ? target->flag : 0;
  card.shortForm = card.flag > 0 ? target->shortForm : std::string();
  card.nameMissing = !haveName;
  return card;
}

std::vector<std::size_t> shownRecords(const std::vector<const WarRecord*>& records) {
  std::vector<std::size_t> shown;
  // Unfinished records still use up places among the newest kMaxRecords; older ones do not move up
  // to replace them.
  const std::size_t n = std::min(kMaxRecords, records.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t index = records.size() - 1 - i;
    const WarRecord* record = records[index];
    if (record != nullptr && record->finished) shown.push_back(index);
  }
  return shown;
}

// Young ages are rounded up to two steps: 12 gives 300, 450 gives 600, and from 600 on the age is
// kept.
std::uint32_t shownAge(std::uint32_t d) {
  if (d < 301) return 300;
  if (d < 600) return 600;
  return d;
}

int scrollFirstRow(int first, int steps, int rows) {
  return services::scrollFirstRow(first, steps, rows, kVisibleRows);
}

Arrows arrowsFor(int first, int rows) {
  Arrows a;
  if (rows == 0) return a;
  a.up = first > 0;
  // With two rows more than fit, the down arrow shows at first 0 and 1 and goes at 2. A list that
  // fits gives zero or less on the right, so no arrow.
  a.down = first < rows - kVisibleRows;
  return a;
}

TapOutcome cardTap(double soldiers) {
  return soldiers == 0 ? TapOutcome::kNeedSoldiers : TapOutcome::kStrike;
}

TapOutcome recordTap(bool revenged, double soldiers) {
  if (revenged) return TapOutcome::kNothing;
  return soldiers == 0 ? TapOutcome::kNeedSoldiers : TapOutcome::kStrike;
}

std::string troopExplanation(const std::string& name, double attack, double hitPoints, const std::string& owned) {
  const auto whole = [](double v) {
    // Strengths are whole numbers in the content; a fraction is shown to one place.
    char text[32];
    // A value that survives the round trip through an integer has no fraction: 12 prints as 12,
    // and 2.5 as 2.5.
    if (v == static_cast<double>(static_cast<long long>(v))) {
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
    } else {
      std::snprintf(text, sizeof text, "%.1f", v);
    }
    return std::string(text);
  };
  return name + ": attack " + whole(attack) + ", hit points " + whole(hitPoints) + ".\nYou have " + owned + ".";
}

float troopIconScale(float height, float shown) {
  if (height <= 0) return 1;
  // Enlarging stops at double size: a picture 10 high wanted at 30 gets 2, not 3, while one 60
  // high gets 0.5.
  return std::min(2.0f, shown / height);
}

}  // namespace war::ui
