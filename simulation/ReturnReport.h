// What happened to the village while the player was away, as plain data: the raw record the
// offline catch-up tick keeps (CatchUpRecord) and the summary the return report shows
// (ReturnReport), made from it by a pure function. Raids and gifts are learnt from the server
// after the catch-up; the managers above the simulation add them to the summary.
//
// Holds no links; copied freely. Built by PlayerMgr during resumeLastUpdate, read by the return
// report screen.
#pragma once

#include "simulation/PlayerRules.h"

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace simulation {

struct ItemId {
  int value = 0;
  auto operator<=>(const ItemId&) const = default;
};
struct TechId {
  int value = 0;
  auto operator<=>(const TechId&) const = default;
};
struct JobId {
  int value = 0;
  auto operator<=>(const JobId&) const = default;
};
struct ResourceId {
  int value = 0;
  auto operator<=>(const ResourceId&) const = default;
};

// Everything the catch-up tick saw, unfiltered.
struct CatchUpRecord {
  using Amounts = std::array<double, rules::kResourceCount>;

  std::uint32_t leftAt = 0;                      // time of the save that was read
  std::uint32_t returnedAt = 0;                  // the clock at the catch-up
  double secondsAway = 0.0;                      // what the tick covered
  Amounts before{};                              // amounts as saved
  Amounts after{};                               // amounts after the tick
  Amounts limits{};                              // store limits after the tick
  Amounts produced{};                            // what the rates made in the time away (positive rates only)
  Amounts stored{};                              // what of it the stores took
  std::vector<std::pair<ItemId, double>> built;  // queue entries that completed, in order
  std::vector<std::pair<JobId, double>> trained;
  std::vector<TechId> researched;
  bool starving = false;  // food or water ran out during the absence
};

// One resource line of the report.
struct ResourceChange {
  ResourceId resource;
  double before = 0.0;
  double after = 0.0;
  double lostToFullStore = 0.0;  // produced while the store was full
  bool storeFull = false;        // the store ended at its limit
  auto operator<=>(const ResourceChange&) const = default;
};

// An attack made on the village while the player was away (from the war records).
struct RaidSuffered {
  std::string attackerClan;  // clan short form
  int armySize = 0;
  bool held = false;  // the village won the defence
  ResourceId taken;   // 0: nothing (yet) known
  double amountTaken = 0.0;
};

// Gold granted while away (ladder rank gifts).
struct GiftReceived {
  int ladder = 0;  // 1 victory, 2 rob, 3 slay
  int gold = 0;
};

struct ReturnReport {
  std::uint32_t leftAt = 0;
  std::uint32_t returnedAt = 0;
  double secondsAway = 0.0;
  std::vector<ResourceChange> resources;  // only the resources that changed, food first
  double births = 0.0;
  std::vector<std::pair<ItemId, double>> built;   // merged per item, in order of first completion
  std::vector<std::pair<JobId, double>> trained;  // merged per job
  std::vector<TechId> researched;
  // Food or water ran out while the player was away, and which (food first when both did). The
  // catch-up kills nobody (starvation deaths and their news belong to the running game, whose
  // first tick after the return starts them), so the report says what is coming, not who died.
  bool starving = false;
  ResourceId shortOf;  // 0 when not starving
  std::vector<RaidSuffered> raids;
  std::vector<GiftReceived> gifts;

  // Nothing worth telling: no resource, villager, build or research changed.
  bool empty() const;
};

// Absences shorter than this are not reported: the player barely left.
inline constexpr double kShortestReportedAbsence = 60.0;

// The summary of one catch-up. Resources are listed in the order the resource bar shows them
// (population, food, water, production, prayer, gold), each when its amount changed by at least
// 0.5 or some of it was lost to a full store. Births are the population the stores took. There
// are no deaths to report: nothing in the catch-up takes villagers (starvation kills only while
// the game runs, and raids take food, water or production).
ReturnReport summariseCatchUp(const CatchUpRecord& record);

// Two catch-ups in a row before the player saw the report of the first (the game paused and
// resumed while its logo screen still showed) as one absence: from the first's save to the
// second's return, amounts as first saved and last caught up, what was made, built, trained
// and researched in both; starving as the second left it (the report tells what comes next).
CatchUpRecord joinCatchUps(const CatchUpRecord& earlier, const CatchUpRecord& later);

// Whether a catch-up over this many seconds earns a report.
bool worthReporting(double secondsAway);

}  // namespace simulation
