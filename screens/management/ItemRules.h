// The management panel's rules as pure functions of plain values: how many steps the add and
// deduct bars have and which step a drag picks, how many units the stores pay for, what a
// speed-up costs, how the rows share spare height and how far the list scrolls, and which
// frame, icons and texts a row shows. UIItemLayer and ItemComponent apply them; table tests check
// them without a scene.
//
// Owns nothing and keeps no state.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace catalogue {
class ResearchSetting;
}

namespace screens::item_rules {

// Panel modes (the main scene's tabs that show the panel).
inline constexpr int kModeJobs = 1;
inline constexpr int kModeInternal = 2;
inline constexpr int kModeTroop = 3;
inline constexpr int kModeResearch = 6;

inline constexpr int kVisibleRows = 6;
inline constexpr int kMaxSteps = 7;

// Resource ids in the order costs are checked, paid and shown: food, water, production, prayer,
// population.
inline constexpr std::array<int, 5> kCostOrder = {1, 3, 2, 7, 0};
inline constexpr int kGold = 8;

// Sound effects the panel plays.
inline constexpr int kEffectSpeedUp = 4;
inline constexpr int kEffectRefused = 5;
inline constexpr int kEffectStep = 7;
inline constexpr int kEffectConfirm = 8;

// Number of steps of the bars for a population limit: 1 up to a limit of 200; above, one more
// for every power of ten from 100 up, at most 7 (250 → 2, 1000 → 3).
int stepCount(double populationLimit);
// The amount of step k: 10^k.
double stepValue(int k);
// The step a knob dragged to distance d from its bar's centre picks on a bar `width` wide
// with `steps` steps.
int stepFromDrag(float d, float width, int steps);
// Where step k stands on a bar `width` wide with `steps` steps, from its centre along the bar's
// direction: step 0 at the bar's start (-width / 2) whatever the number of steps, so the "+1" knob
// a player knows stays put when the village grows and the bar gains steps; the last step at the
// far end. A bar of one step keeps its knob at the start too.
float stepOffset(int k, int steps, float width);
// A remembered step clamped to the bars being built.
int clampStep(int k, int steps);

// Units of something costing costs[r] of resource r (indexed by resource id) the amounts pay
// for, at most n, checked in kCostOrder; `enough` is false as soon as the count reaches 0.
struct Affordable {
  double count = 0;
  bool enough = false;
};
Affordable affordable(double n, const std::array<double, 9>& costs, const std::array<double, 9>& amounts);
// What a refused order or research tells the player: each resource short of one unit's cost,
// in kCostOrder, with what is held and what is needed: "you need more prayer (12/40)!", several
// joined with "and". Empty when nothing is short.
std::string needMoreText(const std::array<double, 9>& costs, const std::array<double, 9>& amounts);

// Gold a speed-up costs with `left` seconds to go: round(1 + (ceil(left) − 1) / 900), halves up,
// at least 1.
int speedUpPrice(double left);
// The waiting bar's share done: (total − left) / total, between 0 and 1 (1 without a total).
float progressShare(double total, double left);
// The time left as the row shows it: ceil(left) in the time short form, three units.
std::string timeLeftText(double left);

// The extra gap between rows when fewer than six fill the list: the spare height of (6 − n)
// pitches shared among n + 1 gaps, or n + 3 in the jobs mode (which also shows the unemployed
// bar); 0 from six rows on.
float rowGap(float pitch, int rows, int mode);
// The row pitch: 50 × f on 16:9 layouts (types 1 to 3), else 45 × f.
float rowPitch(int layoutType, float dimension);
// The first visible row for a scroll offset: round(offset / pitch), between 0 and n − 5.
int firstVisibleRow(float offset, float pitch, int rows);
bool showsUpArrow(int first);
bool showsDownArrow(int first, int rows);

// Row frames.
std::string frameForResource();
std::string frameForTech();
std::string frameForJob(int job);
std::string frameForItem(int group);
// Icons whose frame name holds "pop_" are drawn at half the given scale.
float iconScale(const std::string& icon, float scale);

// The short number form of value labels (four significant places).
std::string shortForm(double x);
// A knob's label: "+" or "-" and the short form of 10^k.
std::string knobText(int k, bool add);

// One cost of a cost node: the amount and its icon.
struct CostEntry {
  int resource = 0;
  double amount = 0;
  std::string icon;
};
std::vector<CostEntry> costEntries(const std::array<double, 9>& costs);
std::string costIcon(int resource);

// One group of a technology's gains node: an icon repeated `count` times. Percentage gains show
// one icon per ten percent (rounded up), in the order hoe (food), pot (water), hammer
// (production), faith, population, then the clicker icons of the tap gain.
struct GainGroup {
  std::string icon;
  int count = 0;
  bool operator==(const GainGroup&) const = default;
};
std::vector<GainGroup> gainGroups(const catalogue::ResearchSetting& tech);
// Clicker icons for a tap gain: 6 from 1000, 5 from 500, 4 from 100, 3 from 10, 2 above 1, 1 for 1.
int clickerIcons(double tapGain);
// Spacing of the icons of a gains node: the groups share `width`, 15 apart, an icon spacing of
// at most 10.
float gainSpacing(const std::vector<GainGroup>& groups, float width, float groupGap, float maxSpacing);

// How a row's line shares its width: the head (the name and its count, `headWidth` at full size)
// from the left, the tail (the costs or gains, `tailWidth`) from the right, `gap` apart (no gap
// when one of them is empty), in `room`. Both stay whole while they fit; else both take the one
// scale at which the line fits, so that the name and its costs keep one text size.
struct LineFit {
  float head = 1;
  float tail = 1;
  bool operator==(const LineFit&) const = default;
};
LineFit fitLine(float headWidth, float tailWidth, float room, float gap);

// Costs per unit of an item or a technology, indexed by resource id.
std::array<double, 9> itemCosts(int food, int water, int production, int prayer, int population);

// What a troop's card says of its strength, as the content gives it: a weapon (group 3) its attack
// and hit points ("Attack 6, hit points 10."), a fortification (group 8) its attack ("Attack 20.");
// empty for any other group.
inline constexpr int kGroupTroop = 3;
inline constexpr int kGroupFortification = 8;
std::string strengthText(int group, double attack, double hitPoints);
// The line under a card's name in the village strip: the strength, then the description, either
// of them possibly empty.
std::string cardDetail(const std::string& strength, const std::string& description);
// The text id of a job's description: its name's id with "_desc".
std::string jobDescriptionId(const std::string& nameId);

// The scale of the card the village strip shows (the selected row's copy, the technology card):
// up to `largest` times the row, in quarter steps so that the pixel art stays even, as far as a
// card `frameWidth` × `frameHeight` fits the strip with `margin` to spare on every side. A strip
// too small for a quarter of the card gets the card scaled to fit; no room at all gives 0.
float villageCardScale(float frameWidth, float frameHeight, float stripWidth, float stripHeight, float margin,
                       float largest);

}  // namespace screens::item_rules
