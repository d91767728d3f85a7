// The war screen's rules as functions of plain values: the sizes and places that depend on the
// screen class, the refresh countdown after a target list, what a target card shows, which
// defence records get a row, the age a record row shows, the scrolling of the record list by
// whole rows with its arrows, and what a tap on a card or on a record's war button does. No
// state, no nodes: UIWarLayer and RecordNode call these.
#pragma once

#include "services/ListScroll.h"
#include "war/WarRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace war {
class WarTarget;
}

namespace war::ui {

// The screen class: 16:9 phones are "wide", pads get larger steps, f is the dimension factor.
struct ScreenClass {
  bool wide = false;
  bool pad = false;
  float f = 1;
};

inline constexpr int kVisibleRows = 5;
inline constexpr std::size_t kMaxRecords = 30;  // the newest records looked at
inline constexpr int kTroops = 12;              // troop items 4 to 15
inline constexpr int kFirstTroopItem = 4;
inline constexpr int kTroopColumns = 6;

float rowHeight(const ScreenClass& c);
float rowStripHeight(const ScreenClass& c);
float soldierIconScale(const ScreenClass& c);
float warButtonScale(const ScreenClass& c);

// Places relative to the layer's rectangle (x from its centre, y from its bottom).
struct Point {
  float x = 0;
  float y = 0;
};
// Target card k (0 left, 1 right).
Point cardPlace(const ScreenClass& c, int k);
// The refresh button below the cards.
Point refreshPlace(const ScreenClass& c);
// Troop icon k of the grid, measured down from the layer's top (y is the distance below it):
// row k ÷ 6 from the top, column k mod 6 counted from the right, the grid centred.
Point troopPlace(const ScreenClass& c, int k);
// The centre of troop row `row` (0 the upper) in the layer's space: hung from the layer's top
// as troopPlace says, but never lower than standing on the record list (the lower row's centre
// 10 above the list's top). On a 3:2 phone the list leaves less than two rows under the top, so
// the upper row reaches above the layer.
float troopRowY(const ScreenClass& c, int row, float top, float listTop);
// A card's centre x moved in just enough for a card of that half width to stay within
// [left, right].
// The distance between the troop columns.
float troopSpacing(const ScreenClass& c);
float keepInside(float x, float halfWidth, float left, float right);
// The record list's bottom above the layer's bottom, and its height.
float listBottom(const ScreenClass& c);
float listHeight(const ScreenClass& c);

// Seconds the refresh countdown still has for a target list received at listTime, or a
// negative number when the list is `period` seconds old or older (ask for a new one now).
int refreshTimeLeft(std::uint32_t now, std::uint32_t listTime, int period);

// What a target card shows: the target's values, or the empty "Loading..." card.
struct TargetCard {
  std::uint32_t id = 0;
  std::string name;
  double value = 0;
  int flag = 0;
  std::string shortForm;
  bool nameMissing = true;
};
// `target` is none for a card without target (k beyond the list, or an id no longer held);
// `name` and `haveName` are what the clan manager knows of the id.
TargetCard targetCard(const WarTarget* target, const std::string& name, bool haveName, const std::string& loading);

// The records that get a row, as indexes into `records` (oldest first), newest first: of the
// newest 30 only the finished ones; older records are never looked at.
std::vector<std::size_t> shownRecords(const std::vector<const WarRecord*>& records);

// The age a record row shows for d seconds since the attack: 300 below 301 s, 600 below 600 s,
// else d itself.
std::uint32_t shownAge(std::uint32_t d);

// Whole rows a drag of dy points moves (toward zero): the lists' shared rule.
using services::dragSteps;
// The first visible row after moving `steps` rows: at least 0; past rows − 5 it stops one
// beyond (rows − 5 + 1).
int scrollFirstRow(int first, int steps, int rows);
// Which arrows show for a first visible row of a list of `rows` rows.
struct Arrows {
  bool up = false;
  bool down = false;
};
Arrows arrowsFor(int first, int rows);

// What a tap on a target card or on a record's war button does.
enum class TapOutcome {
  kNothing,       // a revenged record
  kNeedSoldiers,  // no soldiers: the "you need more [15]" alert
  kStrike,        // ask for the battle
};
TapOutcome cardTap(double soldiers);
TapOutcome recordTap(bool revenged, double soldiers);

// What a tap on a troop icon of the war screen says: the weapon's name, its strength as the
// content gives it, and how many the village owns ("Wooden club: attack 6, hit points 10.
// You have 12."), numbers in the screen's short form.
std::string troopExplanation(const std::string& name, double attack, double hitPoints, const std::string& owned);
// The scale that draws a troop icon `height` points tall as `shown` points (at most twice its size).
float troopIconScale(float height, float shown);
// The scale of a troop's count so that its icon, `gap` and the count fit one column `spacing`
// wide with `margin` left before the next column: 1 while the count fits, else what fits.
float troopCountScale(float countWidth, float iconWidth, float gap, float spacing, float margin);

inline constexpr const char* kNeedSoldiers = "you need more [15]";
inline constexpr const char* kTired = "your army is tired\nplease take a break";
inline constexpr const char* kNoRecords = "No defense records";

}  // namespace war::ui
