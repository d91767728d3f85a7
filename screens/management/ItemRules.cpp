/*
 * Turns plain numbers and ids into what the panel shows: bar steps, affordable counts, prices, row
 * geometry, pictures and texts. Nothing is stored between calls, so results depend on the
 * arguments alone. Cost arrays are indexed by resource id but walked in kCostOrder, which keeps
 * checking, the shortage message and the cost icons in the same order. Geometry functions handle
 * empty or zero sizes before dividing.
 */
#include "screens/management/ItemRules.h"

#include "catalogue/ResearchSetting.h"
#include "zkextension/UtilMgr.h"

#include <algorithm>
#include <cmath>

namespace screens::item_rules {

// Limits from 201 to 999 give 2 steps, since one division already brings them under 100. The cap
// of 7 is reached at 10,000,000.
int stepCount(double populationLimit) {
  int steps = 1;
  if (populationLimit > 200) {
    double limit = populationLimit;
    while (limit >= 100 && steps < kMaxSteps) {
      ++steps;
      limit /= 10;
    }
  }
  return steps;
}

double stepValue(int k) {
  return std::pow(10.0, k);
}

// Distances past either end snap to the end steps, and the width test guards the division. Between
// them the nearest step wins: 4 steps on a width of 100 with d = 10 give 3 × 60 / 100 = 1.8, so
// step 2.
int stepFromDrag(float d, float width, int steps) {
  if (steps <= 1) return 0;
  if (d > width / 2) return steps - 1;
  if (d < -width / 2) return 0;
  if (width <= 0) return 0;
  const float k = std::round(static_cast<float>(steps - 1) * (d + width / 2) / width);
  return std::clamp(static_cast<int>(k), 0, steps - 1);
}

float stepOffset(int k, int steps, float width) {
  if (steps <= 1) return -width / 2;
  return -width / 2 + width * static_cast<float>(clampStep(k, steps)) / static_cast<float>(steps - 1);
}

int clampStep(int k, int steps) {
  return std::clamp(k, 0, std::max(0, steps - 1));
}

// Each shortage lowers n before the next resource is checked; n never rises, so earlier resources
// still suffice. For n = 10 with food at 30 each and 100 held, n falls to 3; water at 50 each and
// 120 held then lowers it to 2.
Affordable affordable(double n, const std::array<double, 9>& costs, const std::array<double, 9>& amounts) {
  for (int r : kCostOrder) {
    const double c = costs[static_cast<std::size_t>(r)];
    const double held = amounts[static_cast<std::size_t>(r)];
    if (c > 0 && n * c > held) {
      n = std::floor(held / c);
      if (n <= 0) return {n, false};
    }
  }
  if (n <= 0) return {n, false};
  return {n, true};
}

std::string needMoreText(const std::array<double, 9>& costs, const std::array<double, 9>& amounts) {
  static constexpr const char* kNames[9] = {"villagers", "food",   "production", "water", "faith",
                                            "happiness", "morale", "prayer",     "gold"};
  std::string parts;
  for (int r : kCostOrder) {
    const auto k = static_cast<std::size_t>(r);
    // The exact amounts are compared, while the text rounds the held one down, so 11.9 of 12 reads
    // as 11 and not as enough.
    if (!(costs[k] > 0) || amounts[k] >= costs[k]) continue;
    if (!parts.empty()) parts += " and ";
    parts += std::string(kNames[k]) + " (" + shortForm(std::floor(amounts[k])) + "/" + shortForm(costs[k]) + ")";
  }
  return parts.empty() ? std::string() : "you need more " + parts + "!";
}

// The price first rises to 2 at 451 seconds: 1 + 450 / 900 + 0.5 is exactly 2, while 450 seconds
// stay just below it. The floor of 1 also covers zero or negative time.
int speedUpPrice(double left) {
  const double whole = std::ceil(left);
  const double price = std::floor(1 + (whole - 1) / 900 + 0.5);
  return std::max(1, static_cast<int>(price));
}

float progressShare(double total, double left) {
  if (!(total > 0)) return 1;
  const double share = (total - left) / total;
  return static_cast<float>(std::clamp(share, 0.0, 1.0));
}

std::string timeLeftText(double left) {
  return zkextension::UtilMgr::convertDoubleToTimeShortForm(std::ceil(std::max(0.0, left)), 3, "", false);
}

// Four rows at a pitch of 45 leave 90 spare: 18 per gap over 5 gaps. A negative count returns
// early, which also keeps the divisor above zero.
float rowGap(float pitch, int rows, int mode) {
  if (rows >= kVisibleRows || rows < 0) return 0;
  const int gaps = mode == kModeJobs ? rows + 3 : rows + 1;
  return pitch * static_cast<float>(kVisibleRows - rows) / static_cast<float>(gaps);
}

float rowPitch(int layoutType, float dimension) {
  const bool wide = layoutType >= 1 && layoutType <= 3;
  return (wide ? 50.0f : 45.0f) * dimension;
}

// Rounding to the nearest row moves the list on at half a pitch: at a pitch of 45, an offset of
// 100 gives row 2. A negative offset stays at row 0.
int firstVisibleRow(float offset, float pitch, int rows) {
  if (pitch <= 0) return 0;
  const int top = std::max(0, rows - 5);
  return std::clamp(static_cast<int>(std::lround(offset / pitch)), 0, top);
}

bool showsUpArrow(int first) {
  return first > 0;
}
bool showsDownArrow(int first, int rows) {
  return first < rows - kVisibleRows;
}

std::string frameForResource() {
  return "dlg_items.png";
}
std::string frameForTech() {
  return "dlg_tech.png";
}
std::string frameForJob(int job) {
  return job == 5 ? "dlg_unemploy.png" : "dlg_ppl.png";
}

std::string frameForItem(int group) {
  switch (group) {
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
      return "dlg_tools.png";
    case 3:
      return "dlg_weapon.png";
    case 8:
      return "dlg_defense.png";
    default:
      return "dlg_items.png";
  }
}

// The underscore matters: "ico/pop/pop_soldier.png" is halved, but "ico/resource/ico_pop.png"
// keeps its full scale.
float iconScale(const std::string& icon, float scale) {
  return icon.find("pop_") != std::string::npos ? scale / 2 : scale;
}

// The gap is taken off the room first and isn't scaled. A head of 80 and a tail of 60 in a room of
// 120 with a gap of 8 have 112 for 140, so both get 0.8. An empty side keeps scale 1.
LineFit fitLine(float headWidth, float tailWidth, float room, float gap) {
  LineFit fit;
  const float head = std::max(0.0f, headWidth), tail = std::max(0.0f, tailWidth);
  const float free = std::max(0.0f, room - (head > 0 && tail > 0 ? gap : 0.0f));
  if (head + tail <= free) return fit;
  // One scale for the whole line, so that the name and the costs keep one text size.
  const float scale = free / (head + tail);
  if (head > 0) fit.head = scale;
  if (tail > 0) fit.tail = scale;
  return fit;
}

std::string shortForm(double x) {
  return zkextension::UtilMgr::convertDoubleToShortForm(x, 4, false, 2, "", true);
}

std::string knobText(int k, bool add) {
  // Powers of ten need no decimals: "+1k", not "+1.00k".
  return (add ? "+" : "-") + zkextension::UtilMgr::convertDoubleToShortForm(stepValue(k), 4, false, 0, "", true);
}

std::string costIcon(int resource) {
  switch (resource) {
    case 1:
      return "ico/resource/ico_food.png";
    case 3:
      return "ico/resource/ico_water.png";
    case 2:
      return "ico/resource/ico_product.png";
    case 7:
      return "ico/resource/ico_god.png";
    case 0:
      return "ico/resource/ico_pop.png";
    default:
      return "";
  }
}

std::vector<CostEntry> costEntries(const std::array<double, 9>& costs) {
  std::vector<CostEntry> entries;
  for (int r : kCostOrder) {
    const double c = costs[static_cast<std::size_t>(r)];
    if (c > 0) entries.push_back({r, c, costIcon(r)});
  }
  return entries;
}

// Thresholds are tested from the largest down, so the order of the lines matters. A fractional
// gain such as 1.5 shows 2 icons, one below 1 none.
int clickerIcons(double tapGain) {
  if (tapGain >= 1000) return 6;
  if (tapGain >= 500) return 5;
  if (tapGain >= 100) return 4;
  if (tapGain >= 10) return 3;
  if (tapGain > 1) return 2;
  if (tapGain == 1) return 1;
  return 0;
}

std::vector<GainGroup> gainGroups(const catalogue::ResearchSetting& tech) {
  const std::pair<const char*, int> units[] = {
      {"ico/item/itm_hoe.png", tech.getFoodBonus()},          {"ico/item/itm_pot.png", tech.getWaterBonus()},
      {"ico/item/itm_hammer.png", tech.getProductionBonus()}, {"ico/resource/ico_faith.png", tech.getFourthBonus()},
      {"ico/resource/ico_pop.png", tech.getFifthBonus()},
  };
  std::vector<GainGroup> groups;
  // Bonuses are percentages in steps of ten: one icon per ten percent (a smaller bonus still
  // shows one).
  for (const auto& [icon, percent] : units) {
    // Integer division after adding 9 rounds up: 25 percent gives 34 / 10 = 3 icons, 30 percent
    // also 3.
    if (percent > 0) groups.push_back({icon, (percent + 9) / 10});
  }
  if (const int clickers = clickerIcons(tech.getTapBonus()); clickers > 0) {
    groups.push_back({"ico/btn/btn_clicker00.png", clickers});
  }
  return groups;
}

// Only the spaces inside groups are counted, one fewer than a group's icons. Groups of 3 and 4
// icons in a width of 60 with a group gap of 15 share 45 over 5 spaces, 9 each. When the gaps
// alone exceed the width, the spacing is 0 and icons overlap.
float gainSpacing(const std::vector<GainGroup>& groups, float width, float groupGap, float maxSpacing) {
  int steps = 0;
  for (const GainGroup& g : groups) steps += std::max(0, g.count - 1);
  if (steps == 0 || groups.empty()) return maxSpacing;
  const float room = width - groupGap * static_cast<float>(groups.size() - 1);
  return std::clamp(room / static_cast<float>(steps), 0.0f, maxSpacing);
}

// The parameters don't follow the id order (water is 3, production 2), so callers must keep to
// this signature's order. Ids without a parameter stay 0 and count as free.
std::array<double, 9> itemCosts(int food, int water, int production, int prayer, int population) {
  std::array<double, 9> costs{};
  costs[1] = food;
  costs[3] = water;
  costs[2] = production;
  costs[7] = prayer;
  costs[0] = population;
  return costs;
}

// A 150 × 40 frame in a 400 × 100 strip with a margin of 4 is bound by height: 92 / 40 = 2.3,
// rounded down to 2.25. Rounding up could break the margin.
float villageCardScale(float frameWidth, float frameHeight, float stripWidth, float stripHeight, float margin,
                       float largest) {
  if (!(frameWidth > 0) || !(frameHeight > 0)) return largest;
  const float room = std::min((stripWidth - 2 * margin) / frameWidth, (stripHeight - 2 * margin) / frameHeight);
  if (!(room > 0)) return 0;
  const float fit = std::min(room, largest);
  const float quarters = std::floor(fit * 4) / 4;
  return quarters > 0 ? quarters : fit;
}

std::string strengthText(int group, double attack, double hitPoints) {
  if (group == kGroupTroop) return "Attack " + shortForm(attack) + ", hit points " + shortForm(hitPoints) + ".";
  if (group == kGroupFortification) return "Attack " + shortForm(attack) + ".";
  return {};
}

std::string cardDetail(const std::string& strength, const std::string& description) {
  if (strength.empty()) return description;
  if (description.empty()) return strength;
  return strength + " " + description;
}

std::string jobDescriptionId(const std::string& nameId) {
  return nameId.empty() ? std::string() : nameId + "_desc";
}

}  // namespace screens::item_rules
