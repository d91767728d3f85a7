// The bounds a village's state keeps from one status report to the next, as pure functions of
// plain values: how far each amount can have grown in the time between two reports under the
// catalogue's rates, what the items that appeared must have cost, how many god-power level-ups
// the prayer and taps of that time can pay for, and what gold can have come in. The game server
// runs them on every report; the rates, limits and experience come from the same rule functions
// the client's simulation runs (PlayerRules.h), so the two cannot drift apart.
//
// Every bound is an upper bound on honest play: rates are taken at their most generous over the
// interval (every villager at the best job, happiness and morale full, the strongest boost, the
// best clan bonus, every technology researched), and amounts travel as whole parts, so a report
// may exceed an exact amount by less than one. A report is implausible only when it is above what
// any sequence of the client's rules could reach.
//
// Owns nothing and keeps no state: the running budget between reports (ReportBudget) is the
// caller's, given in and handed back.
#pragma once

#include "catalogue/CatalogueRecords.h"
#include "simulation/PlayerRules.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace simulation::rules {

// Store limits every village starts with (faith, happiness and morale are percentages).
inline constexpr double kBaseLimit = 200.0;
inline constexpr double kPercentLimit = 100.0;
inline constexpr double kStartGold = 20.0;

// The most generous factors the client's rate formula can reach.
inline constexpr double kMaxMoodMultiplier = 2.0;  // 1 + happiness or morale / 100, both at most 100
inline constexpr double kMaxBoostSpeed = 3.0;      // the strongest trade boost triples a rate
inline constexpr double kMaxClanMembers = 20.0;    // a clan holds at most 20
inline constexpr double kMemberRate = 0.005;       // clan bonus per member
inline constexpr double kBestLadderRate = 0.10;    // rob or slay rank up to 5
inline constexpr double kMaxGuildFactor = 1.0 + kMaxClanMembers * kMemberRate + 2.0 * kBestLadderRate;
inline constexpr double kMaxHappinessPerSecond = static_cast<double>(0.1f);
inline constexpr double kMaxPrayerRate = 100.0 * kPrayerPerFaith;  // faith at 100, any god-power level
inline constexpr double kLevelUpCoins = 20.0;                      // min(level, 20) coins per level-up
inline constexpr double kRatingGold = 20.0;
inline constexpr double kGiftCodeGold = 100.0;  // the clan screen's gift code
inline constexpr double kBattleCoins = 3.0;     // the largest coin effect after a won attack
inline constexpr double kWireSlack = 1.0;       // amounts travel as whole parts

// The catalogue as the bounds need it: per item its group, costs and the limits it raises, and
// the most the technologies can add to the three worker outputs and to a tap.
struct ItemRule {
  int group = 0;
  std::array<double, kResourceCount> cost{};   // per unit, by resource id (0, 1, 2, 3, 7)
  std::array<double, kResourceCount> raise{};  // limit raised per unit owned, by resource id
};

// A technology as the bounds need it: the research time of it and everything it needs (research
// runs one at a time), and what it adds to the worker outputs and to a tap.
struct TechRule {
  double closureSeconds = 0.0;
  std::array<double, kResourceCount> bonus{};  // percent, by resource id (food, production, water)
  double tapBonus = 0.0;
};

struct RuleCatalogue {
  std::map<int, ItemRule> items;
  std::vector<TechRule> techs;
  double longestResearch = 0.0;  // seconds of the longest single research
};

// The most the technologies can give when at most `researchSeconds` of research can have run:
// every technology whose research, with all it needs, fits in that time.
struct TechCeiling {
  std::array<double, kResourceCount> multiplier{1, 1, 1, 1, 1, 1, 1, 1, 1};
  double tapBonus = 0.0;
};
TechCeiling techCeiling(const RuleCatalogue& catalogue, double researchSeconds);

RuleCatalogue ruleCatalogue(const catalogue::CatalogueRecords& records);

// What one status report and its item list say of a village.
struct VillageReport {
  std::array<double, kResourceCount> amount{};
  std::array<double, 5> jobs{};  // villagers in jobs 0..4
  std::map<int, double> items;   // owned counts
};

// The village a new account starts from.
VillageReport newVillage();

// Store limits of a village owning `items`: 200 (100 for the percentages) raised by the buildings.
std::array<double, kResourceCount> storeLimits(const RuleCatalogue& catalogue, const std::map<int, double>& items);

// Tools of a worker job (0, 1, 2) among `items`: the count of items of that job's tool group.
double toolsOf(const RuleCatalogue& catalogue, const std::map<int, double>& items, int job);

// What came in between the two reports that the rates do not explain, as the server knows it.
struct KnownGrants {
  double gold = 0.0;                            // rank gifts handed out
  std::array<double, kResourceCount> amount{};  // accepted battle loot and trades received
  double battles = 0.0;                         // battles the village fought (morale)
  double wonAttacks = 0.0;                      // accepted won attacks (battle coins)
  double goldSpent = 0.0;                       // fees the server charged (the clan fee)
  std::array<double, kResourceCount> spent{};   // what accepted trades took (not gold)
};

// Settings of the bounds that are the server's choice.
struct BoundSettings {
  double maxTapsPerSecond = 10.0;  // more than a hand keeps up on a touch screen
};

// The running budget between reports, kept per account.
struct ReportBudget {
  // Seconds the village has lived as the reports so far counted them, and all the god-power
  // experience it can have earned in them: together they bound the research that can have run
  // (a level-up finishes the running research at once).
  double seconds = 0.0;
  double earnedExperience = 0.0;
  // Most god-power experience earned and not yet spent on a level-up.
  double experience = 0.0;
  // Level-ups the reports so far needed: the god-power level is at least 1 + this.
  int levelUps = 0;
  // Most of food, production, water, prayer and population that can be left after every item
  // that appeared so far was paid (items queued before a report appear after it).
  std::array<double, kResourceCount> balance{};
  bool ratingGoldUsed = false;
  bool giftCodeUsed = false;
};

// The budget of an account at `first`: its start (a new village) when `fromStart`, otherwise a
// report whose past is not known (every technology may have been researched).
ReportBudget budgetFrom(const VillageReport& first, bool fromStart);

enum class Implausible {
  None,
  UnknownItem,       // an item the catalogue does not have
  AboveLimit,        // an amount above its store limit
  PercentRange,      // faith, happiness or morale above 100
  TooManyWorkers,    // more villagers in jobs than the population
  PopulationGrowth,  // more villagers than growth and taps allow
  AmountGrowth,      // food, production, water or prayer beyond the rates
  HappinessGrowth,   // happiness faster than contentment raises it
  MoraleGrowth,      // morale beyond the battles fought
  GoldGrowth,        // gold beyond the grants, coins and level-ups
  UnpaidItems,       // items that appeared without their costs
};
const char* implausibleName(Implausible why);

struct ReportVerdict {
  Implausible why = Implausible::None;
  int levelUps = 0;  // level-ups the report needed (taken from the budget when plausible)
  bool plausible() const { return why == Implausible::None; }
};

// Checks `next` against `last`, `seconds` after it (0 while the clock runs backwards), with the
// grants the server knows of. When plausible, `budget` is advanced to `next`; otherwise it is
// left as it was.
// The most gold a village can hold `seconds` after `last`: what `checkReport` would let the next
// report show.
double goldCeiling(const BoundSettings& settings, const VillageReport& last, double seconds, const KnownGrants& grants,
                   const ReportBudget& budget);

// The most of `resource` a village can hold `seconds` after `last` (its items unchanged): what
// `checkReport` would let the next report show, with every level-up the budget can pay.
double amountCeiling(const RuleCatalogue& catalogue, const BoundSettings& settings, const VillageReport& last,
                     double seconds, const KnownGrants& grants, const ReportBudget& budget, int resource);

ReportVerdict checkReport(const RuleCatalogue& catalogue, const BoundSettings& settings, const VillageReport& last,
                          const VillageReport& next, double seconds, const KnownGrants& grants, ReportBudget& budget);

}  // namespace simulation::rules
