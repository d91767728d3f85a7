/*
 * Condenses what a catch-up run recorded into the report shown to a returning player. joinCatchUps
 * first merges records of absences not yet reported, and worthReporting decides whether the total
 * is long enough. summariseCatchUp then compares amounts before and after, and drops changes too
 * small to notice.
 */
#include "simulation/ReturnReport.h"

#include <algorithm>
#include <cmath>

namespace simulation {

using namespace rules;

namespace {

// The order the resource bar shows them; faith, happiness and morale are states, not stores.
constexpr int kReportedResources[] = {kPopulation, kFood, kWater, kProduction, kPrayer, kGold};

// Below this an amount is noise from the arithmetic, not something that happened.
constexpr double kNoticeable = 0.5;

// Adds up entries with the same id and keeps the order of first appearance: (3, 5), (7, 1), (3, 2)
// becomes (3, 7), (7, 1).
template <typename Id>
std::vector<std::pair<Id, double>> merged(const std::vector<std::pair<Id, double>>& entries) {
  std::vector<std::pair<Id, double>> out;
  for (const auto& entry : entries) {
    const Id id = entry.first;
    const double count = entry.second;
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == id; });
    if (it == out.end()) {
      out.emplace_back(id, count);
    } else {
      it->second += count;
    }
  }
  return out;
}

}  // namespace

// The times do not count: a long absence in which nothing happened is still empty.
bool ReturnReport::empty() const {
  return resources.empty() && births < kNoticeable && built.empty() && trained.empty() && researched.empty() &&
         !starving && raids.empty() && gifts.empty();
}

bool worthReporting(double secondsAway) {
  return std::isfinite(secondsAway) && secondsAway >= kShortestReportedAbsence;
}

CatchUpRecord joinCatchUps(const CatchUpRecord& earlier, const CatchUpRecord& later) {
  // Starting from the later record keeps its end state: return time, final amounts, limits and
  // starving. The start comes from the earlier one. Seconds are added, not taken from the outer
  // times, so time played between the absences is not counted.
  CatchUpRecord joined = later;
  joined.leftAt = earlier.leftAt;
  joined.secondsAway = earlier.secondsAway + later.secondsAway;
  joined.before = earlier.before;
  for (std::size_t i = 0; i < joined.produced.size(); ++i) {
    joined.produced[i] += earlier.produced[i];
    joined.stored[i] += earlier.stored[i];
  }
  // Inserted at the front so the lists stay in the order things happened.
  joined.built.insert(joined.built.begin(), earlier.built.begin(), earlier.built.end());
  joined.trained.insert(joined.trained.begin(), earlier.trained.begin(), earlier.trained.end());
  joined.researched.insert(joined.researched.begin(), earlier.researched.begin(), earlier.researched.end());
  return joined;
}

ReturnReport summariseCatchUp(const CatchUpRecord& record) {
  ReturnReport report;
  report.leftAt = record.leftAt;
  report.returnedAt = record.returnedAt;
  report.secondsAway = record.secondsAway;
  for (int i : kReportedResources) {
    ResourceChange line;
    line.resource = ResourceId{i};
    line.before = record.before[i];
    line.after = record.after[i];
    // Producing 500 with only 200 stored means 300 were lost; less than half a unit is treated as
    // nothing.
    line.lostToFullStore = std::max(0.0, record.produced[i] - record.stored[i]);
    if (line.lostToFullStore < kNoticeable) {
      line.lostToFullStore = 0.0;
    }
    // With a limit of 200, a store at 199.6 counts as full. Gold is never marked full.
    line.storeFull = i != kGold && record.limits[i] > 0.0 && record.after[i] >= record.limits[i] - kNoticeable;
    // A full store alone does not add a line; the amount must have changed or something must have
    // been lost.
    if (std::fabs(line.after - line.before) >= kNoticeable || line.lostToFullStore > 0.0) {
      report.resources.push_back(line);
    }
  }
  report.births = std::max(0.0, record.stored[kPopulation]);
  report.built = merged(record.built);
  report.trained = merged(record.trained);
  report.researched = record.researched;
  report.starving = record.starving;
  if (record.starving) {
    // Food is named when it has run out, even if water has too; water only when food remains and
    // water is gone.
    report.shortOf = ResourceId{record.after[kFood] <= 0.0 || record.after[kWater] > 0.0 ? kFood : kWater};
  }
  return report;
}

}  // namespace simulation
