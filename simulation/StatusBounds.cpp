/*
 * Works out how much a village can hold after an interval and checks reported states against that.
 * ruleCatalogue reduces the catalogue to costs, limit raises and bonuses; storeLimits, techCeiling
 * and inflowOver turn these into ceilings. checkReport looks for the fewest level-ups that explain
 * a new report, while goldCeiling and amountCeiling bound a single resource without one.
 * ReportBudget carries experience, research time, level-ups, balances and one-time gold from one
 * accepted report to the next, so the reports of a village must be checked in order, each against
 * the one before.
 */
#include "simulation/StatusBounds.h"

#include <algorithm>
#include <cmath>

namespace simulation::rules {

namespace {

// Resources an item may cost, and the worker outputs: the ids of the catalogue's five columns.
constexpr std::array<int, 5> kCostResources = {kFood, kWater, kProduction, kPrayer, kPopulation};
constexpr std::array<int, 3> kWorkerResources = {kFood, kWater, kProduction};  // jobs 0, 1, 2
// Ends the loop in levelUpsPaid however much experience is passed in.
constexpr int kMaxLevelUpsPerReport = 1000;

// Any job other than food and water falls to the production tools.
int toolGroupOf(int job) {
  return job == kJobFood ? kGroupFoodTool : job == kJobWater ? kGroupWaterTool : kGroupProductionTool;
}

double finiteOr(double x, double fallback) {
  return std::isfinite(x) ? x : fallback;
}

// Everything that can have flowed into each amount over the interval, besides level-up fills.
struct Inflow {
  // Gains by resource id. Gold and the percentages stay 0, as checkReport bounds them by other
  // rules. A worker resource can come out negative when trades took more than could be made.
  std::array<double, kResourceCount> amount{};
  // A total, not a gain like the entries above.
  double populationCeiling = 0.0;
};

// The population has to be worked out first, because its ceiling is the number of workers for the
// resources after it.
Inflow inflowOver(const RuleCatalogue& catalogue, const BoundSettings& settings, const TechCeiling& techs,
                  const VillageReport& last, const VillageReport& next, double seconds, const KnownGrants& grants,
                  const std::array<double, kResourceCount>& limits) {
  Inflow in;
  const double taps = settings.maxTapsPerSecond * seconds;
  // A tap is worth 1 plus the bonus, so a tapBonus of 2 makes it 3. The full gain is granted to
  // the population and to each worker resource, because a report does not say what was tapped.
  const double tapGain = taps * (1.0 + techs.tapBonus);
  // Population: every unemployed villager breeds at the happiest rate; taps add villagers too.
  const double growthPerSecond = kGrowthPerUnemployed * kMaxMoodMultiplier;
  // The exponent is capped so that a long absence cannot overflow to infinity; e to the 60th is
  // about 1e26, and the store limit below takes over long before that.
  const double growth = std::exp(std::min(growthPerSecond * seconds, 60.0));
  // What trades took is gone before it could grow or be counted.
  const double start =
      last.amount[kPopulation] + kWireSlack + tapGain + grants.amount[kPopulation] - grants.spent[kPopulation];
  // Growth stops at the limit, but a population already above it may stay. With a limit of 200,
  // 150 villagers last time and growth to 180, the ceiling is 180 and the gain 30.
  in.populationCeiling = std::min(std::max(limits[kPopulation], last.amount[kPopulation]), start * growth);
  in.amount[kPopulation] = std::max(0.0, in.populationCeiling - last.amount[kPopulation]);
  // Workers: at most the whole population at one job, with every tool, technology and bonus.
  const double workers = in.populationCeiling;
  for (std::size_t job = 0; job < kWorkerResources.size(); ++job) {
    const int r = kWorkerResources[job];
    // The moment a tool was gained or lost is unknown, so the better of the two reports counts for
    // the whole interval.
    const double tools = std::max(toolsOf(catalogue, last.items, static_cast<int>(job)),
                                  toolsOf(catalogue, next.items, static_cast<int>(job)));
    const double base = workerBaseRate(workers, techs.multiplier[static_cast<std::size_t>(r)], tools);
    const double rate = base * kMaxMoodMultiplier * kMaxBoostSpeed * kMaxGuildFactor;
    in.amount[static_cast<std::size_t>(r)] = rate * seconds + tapGain + grants.amount[static_cast<std::size_t>(r)] -
                                             grants.spent[static_cast<std::size_t>(r)];
  }
  // Prayer has a flat top rate that does not depend on workers, tools or technologies.
  in.amount[kPrayer] = kMaxPrayerRate * seconds + grants.amount[kPrayer];
  return in;
}

// Experience a level-up from level `level` costs, for `count` level-ups in a row.
double levelUpCost(int level, int count) {
  double cost = 0.0;
  for (int k = 0; k < count; ++k) cost += nextExperience(level + k);
  return cost;
}

// How many level-ups in a row from `level` the experience `earned` pays for.
int levelUpsPaid(int level, double earned) {
  // Inside the loop, cost is the price of k + 1 level-ups, so k ends as the largest number
  // covered. If the prices were 100, 150 and 225, then 300 earned would give 2: 250 fits and 475
  // does not.
  int k = 0;
  double cost = nextExperience(level);
  while (k < kMaxLevelUpsPerReport && cost <= earned) {
    ++k;
    cost += nextExperience(level + k);
  }
  return k;
}

// Research time of a technology and everything it needs, each counted once.
double closureSeconds(const catalogue::CatalogueRecords& records, int id) {
  std::map<int, bool> seen;
  std::vector<int> open = {id};
  double seconds = 0.0;
  while (!open.empty()) {
    const int next = open.back();
    open.pop_back();
    // An id can be pushed by several parents; this test also ends the walk when requirements form
    // a circle. If A (60 s) needs B and C (30 s each) and both need D (10 s), the sum is 130, not
    // 140.
    if (seen[next]) continue;
    seen[next] = true;
    const catalogue::ResearchSetting* tech = records.research(next);
    // An id without a record adds no time and leads no further.
    if (tech == nullptr) continue;
    seconds += std::max(0, tech->getResearchTime());
    for (int need : tech->getPrerequisites()) open.push_back(need);
  }
  return seconds;
}

}  // namespace

RuleCatalogue ruleCatalogue(const catalogue::CatalogueRecords& records) {
  RuleCatalogue c;
  for (const auto& item : records.allItems()) {
    ItemRule rule;
    rule.group = item->getGroup();
    for (int r : kCostResources) {
      rule.cost[static_cast<std::size_t>(r)] = std::max(0, item->getCost(r));
      // Only buildings get a raise, so storeLimits can go through all items without asking for
      // their group.
      if (rule.group == kGroupBuilding) rule.raise[static_cast<std::size_t>(r)] = std::max(0, item->getLimitRaise(r));
    }
    c.items[item->getId()] = rule;
  }
  // Every technology counted once (a repeated id replaces the earlier row, as for the player).
  std::map<int, const catalogue::ResearchSetting*> techs;
  for (const auto& tech : records.allResearch()) techs[tech->getId()] = records.research(tech->getId());
  for (const auto& [id, tech] : techs) {
    if (tech == nullptr) continue;
    TechRule rule;
    rule.closureSeconds = closureSeconds(records, id);
    rule.bonus[kWater] = std::max(0, tech->getWaterBonus());
    rule.bonus[kFood] = std::max(0, tech->getFoodBonus());
    rule.bonus[kProduction] = std::max(0, tech->getProductionBonus());
    rule.tapBonus = std::max(0, tech->getTapBonus());
    c.techs.push_back(rule);
    // checkReport and amountCeiling grant this much extra research time for each level-up.
    c.longestResearch = std::max(c.longestResearch, static_cast<double>(tech->getResearchTime()));
  }
  return c;
}

TechCeiling techCeiling(const RuleCatalogue& catalogue, double researchSeconds) {
  TechCeiling ceiling;
  for (const TechRule& tech : catalogue.techs) {
    // Each technology is held against the whole time on its own. With 100 s, two unrelated ones of
    // 80 s and 90 s both count, though one after the other they take 170 s; the ceiling may thus
    // lie above what can be reached.
    if (tech.closureSeconds > researchSeconds) continue;
    for (int r : kWorkerResources)
      ceiling.multiplier[static_cast<std::size_t>(r)] += tech.bonus[static_cast<std::size_t>(r)] / 100.0;
    ceiling.tapBonus += tech.tapBonus;
  }
  return ceiling;
}

VillageReport newVillage() {
  VillageReport v;
  v.amount[kGold] = kStartGold;
  return v;
}

std::array<double, kResourceCount> storeLimits(const RuleCatalogue& catalogue, const std::map<int, double>& items) {
  std::array<double, kResourceCount> limits;
  limits.fill(kBaseLimit);
  // Has to follow the fill, which sets these three to the base limit as well.
  limits[kFaith] = limits[kHappiness] = limits[kMorale] = kPercentLimit;
  for (const auto& [id, count] : items) {
    auto found = catalogue.items.find(id);
    // Written as a negated comparison so that a NaN count is skipped too.
    if (found == catalogue.items.end() || !(count > 0)) continue;
    for (int r : kCostResources)
      limits[static_cast<std::size_t>(r)] += count * found->second.raise[static_cast<std::size_t>(r)];
  }
  return limits;
}

// Counts pieces, not their worth: 3 of one tool and 2 of another in the same group make 5.
double toolsOf(const RuleCatalogue& catalogue, const std::map<int, double>& items, int job) {
  const int group = toolGroupOf(job);
  double tools = 0.0;
  for (const auto& [id, count] : items) {
    auto found = catalogue.items.find(id);
    if (found != catalogue.items.end() && found->second.group == group && count > 0) tools += count;
  }
  return tools;
}

// Without fromStart the earlier history is unknown, so the research time is set high enough to
// admit the technologies a village may already have. Items held in the first report are not
// charged later, because checkReport charges only those added since.
ReportBudget budgetFrom(const VillageReport& first, bool fromStart) {
  ReportBudget b;
  if (!fromStart) b.seconds = 1e15;  // long enough for any research
  for (int r : kCostResources) b.balance[static_cast<std::size_t>(r)] = first.amount[static_cast<std::size_t>(r)];
  return b;
}

const char* implausibleName(Implausible why) {
  switch (why) {
    case Implausible::None:
      return "plausible";
    case Implausible::UnknownItem:
      return "unknown item";
    case Implausible::AboveLimit:
      return "amount above its limit";
    case Implausible::PercentRange:
      return "percentage above 100";
    case Implausible::TooManyWorkers:
      return "more workers than villagers";
    case Implausible::PopulationGrowth:
      return "population beyond its growth";
    case Implausible::AmountGrowth:
      return "amount beyond its rate";
    case Implausible::HappinessGrowth:
      return "happiness beyond its rule";
    case Implausible::MoraleGrowth:
      return "morale beyond the battles fought";
    case Implausible::GoldGrowth:
      return "gold beyond its sources";
    case Implausible::UnpaidItems:
      return "items beyond what could be paid";
  }
  // Reached only by a value outside the cases above. Leaving out a default lets compilers warn
  // about a new enumerator that has no text.
  return "implausible";
}

// Leaves the budget as it is, so asking for a ceiling does not use up experience or one-time gold.
double goldCeiling(const BoundSettings& settings, const VillageReport& last, double seconds, const KnownGrants& grants,
                   const ReportBudget& budget) {
  seconds = std::max(0.0, finiteOr(seconds, 0.0));
  // Each unit of prayer and each tap counts as one point of experience.
  const double earned = budget.experience + kMaxPrayerRate * seconds + settings.maxTapsPerSecond * seconds;
  // A village starts at level 1, so after 3 accepted level-ups the next is priced from level 4.
  const int levelUps = levelUpsPaid(1 + budget.levelUps, earned);
  const double oneOff = (budget.ratingGoldUsed ? 0.0 : kRatingGold) + (budget.giftCodeUsed ? 0.0 : kGiftCodeGold);
  return last.amount[kGold] + grants.gold + kLevelUpCoins * levelUps + kBattleCoins * grants.wonAttacks + oneOff -
         grants.goldSpent + kWireSlack;
}

double amountCeiling(const RuleCatalogue& catalogue, const BoundSettings& settings, const VillageReport& last,
                     double seconds, const KnownGrants& grants, const ReportBudget& budget, int resource) {
  if (resource == kGold) return goldCeiling(settings, last, seconds, grants, budget);
  seconds = std::max(0.0, finiteOr(seconds, 0.0));
  const double experienceGain = kMaxPrayerRate * seconds + settings.maxTapsPerSecond * seconds;
  // Research counts level-ups from level 1 over all experience ever earned; the fills below count
  // from the current level with the unspent rest only.
  const double researchSeconds =
      budget.seconds + seconds + levelUpsPaid(1, budget.earnedExperience + experienceGain) * catalogue.longestResearch;
  const auto limits = storeLimits(catalogue, last.items);
  // There is no new report here, so the last one stands for both ends of the interval, and tools
  // and limits are taken from it.
  const Inflow in =
      inflowOver(catalogue, settings, techCeiling(catalogue, researchSeconds), last, last, seconds, grants, limits);
  const auto i = static_cast<std::size_t>(resource);
  if (resource == kPopulation) return in.populationCeiling + kWireSlack;
  // Each level-up fills food, production and water.
  const int levelUps = levelUpsPaid(1 + budget.levelUps, budget.experience + experienceGain);
  const double fills =
      (resource == kFood || resource == kProduction || resource == kWater) ? levelUps * limits[i] : 0.0;
  return last.amount[i] + in.amount[i] + fills + kWireSlack;
}

// Tests that need no history come first, then growth, then the search over level-ups. The budget
// is changed only on acceptance; a refused report leaves it as it was, ready for the next one.
ReportVerdict checkReport(const RuleCatalogue& catalogue, const BoundSettings& settings, const VillageReport& last,
                          const VillageReport& next, double seconds, const KnownGrants& grants, ReportBudget& budget) {
  ReportVerdict verdict;
  auto refuse = [&](Implausible why) {
    verdict.why = why;
    return verdict;
  };
  seconds = std::max(0.0, finiteOr(seconds, 0.0));

  for (const auto& [id, count] : next.items) {
    // Comes before the cost step, which looks ids up with items.at and would throw on one that is
    // absent.
    if (count > 0 && catalogue.items.find(id) == catalogue.items.end()) return refuse(Implausible::UnknownItem);
  }
  for (int r : {kFaith, kHappiness, kMorale}) {
    if (next.amount[static_cast<std::size_t>(r)] > kPercentLimit) return refuse(Implausible::PercentRange);
  }
  double employed = 0.0;
  for (double j : next.jobs) employed += j;
  if (employed > next.amount[kPopulation]) return refuse(Implausible::TooManyWorkers);

  // Limits: the larger of the two item lists' (the client does not lower a limit when it loses
  // a building until it loads again), and an amount stored above its limit may stay so.
  const auto lastLimits = storeLimits(catalogue, last.items);
  const auto nextLimits = storeLimits(catalogue, next.items);
  std::array<double, kResourceCount> limits{};
  // The merged limits also set how much a level-up can fill further down.
  for (std::size_t r = 0; r < limits.size(); ++r) limits[r] = std::max(lastLimits[r], nextLimits[r]);
  for (int r : kCostResources) {
    const auto i = static_cast<std::size_t>(r);
    if (next.amount[i] > std::max(limits[i], last.amount[i]) + kWireSlack) return refuse(Implausible::AboveLimit);
  }

  // The research that can have run by the end of the interval: its time, plus a longest research
  // for every level-up all the experience so far can have paid for.
  const double experienceGain = kMaxPrayerRate * seconds + settings.maxTapsPerSecond * seconds;
  const double earnedInAll = budget.earnedExperience + experienceGain;
  const double researchSeconds = budget.seconds + seconds + levelUpsPaid(1, earnedInAll) * catalogue.longestResearch;
  const TechCeiling techs = techCeiling(catalogue, researchSeconds);
  const Inflow in = inflowOver(catalogue, settings, techs, last, next, seconds, grants, limits);
  if (next.amount[kPopulation] > in.populationCeiling + kWireSlack) return refuse(Implausible::PopulationGrowth);
  if (next.amount[kHappiness] > last.amount[kHappiness] + kMaxHappinessPerSecond * seconds + kWireSlack)
    return refuse(Implausible::HappinessGrowth);
  // A battle can raise morale by at most 1: from 40 and with 3 battles, the ceiling is 43 plus the
  // slack.
  if (next.amount[kMorale] > last.amount[kMorale] + grants.battles + kWireSlack)
    return refuse(Implausible::MoraleGrowth);

  // Costs of the items that appeared since the last report.
  std::array<double, kResourceCount> cost{};
  for (const auto& [id, count] : next.items) {
    auto before = last.items.find(id);
    // Only a rise is charged and a loss gives nothing back: going from 4 to 7 of an item that
    // costs 20 food charges 60.
    const double added = count - (before == last.items.end() ? 0.0 : before->second);
    if (!(added > 0)) continue;
    const ItemRule& rule = catalogue.items.at(id);
    for (int r : kCostResources) cost[static_cast<std::size_t>(r)] += added * rule.cost[static_cast<std::size_t>(r)];
  }

  // Level-ups the prayer and taps of the interval can pay for, on top of what was saved up.
  const double earned = budget.experience + experienceGain;
  const int level = 1 + budget.levelUps;
  const int affordable = levelUpsPaid(level, earned);

  // The fewest level-ups that explain the report: each fills food, production and water and pays
  // its coins.
  const double oneOffGold = (budget.ratingGoldUsed ? 0.0 : kRatingGold) + (budget.giftCodeUsed ? 0.0 : kGiftCodeGold);
  // Keeps the reason found at k = 0, so a refusal names what is wrong when no level-up is assumed.
  Implausible firstFailure = Implausible::None;
  // Going upwards makes the first match the cheapest, which leaves the most experience for later
  // reports. With 100 food last time, an inflow of 50 and a limit of 500, a report of 600 fails at
  // k = 0 (150) and passes this test at k = 1 (650).
  for (int k = 0; k <= affordable; ++k) {
    Implausible failure = Implausible::None;
    for (int r : {kFood, kProduction, kWater, kPrayer}) {
      const auto i = static_cast<std::size_t>(r);
      const double fills = r == kPrayer ? 0.0 : k * limits[i];
      if (next.amount[i] > last.amount[i] + in.amount[i] + fills + kWireSlack) failure = Implausible::AmountGrowth;
    }
    // Leaves out the one-time gold, unlike the function of the same name, so that the accepting
    // step can tell whether it was needed.
    const double goldCeiling =
        last.amount[kGold] + grants.gold + kLevelUpCoins * k + kBattleCoins * grants.wonAttacks - grants.goldSpent;
    if (failure == Implausible::None && next.amount[kGold] > goldCeiling + oneOffGold + kWireSlack)
      failure = Implausible::GoldGrowth;
    // A copy, so that a k that fails leaves no trace in the budget.
    std::array<double, kResourceCount> balance = budget.balance;
    if (failure == Implausible::None) {
      for (int r : kCostResources) {
        const auto i = static_cast<std::size_t>(r);
        const double fills = (r == kFood || r == kProduction || r == kWater) ? k * limits[i] : 0.0;
        // The balance is an upper bound on what can be on hand after paying, which the growth test
        // above does not look at. With a balance of 300, 200 reported last, an inflow of 50 and
        // costs of 320, 30 remain, and a report of more than that plus the slack is refused.
        balance[i] = std::max(balance[i], last.amount[i]) + in.amount[i] + fills - cost[i];
        if (next.amount[i] > balance[i] + kWireSlack) failure = Implausible::UnpaidItems;
      }
    }
    if (failure == Implausible::None) {
      // Cannot go below 0, since k is at most affordable; the rest is saved up for the next
      // report.
      budget.experience = earned - levelUpCost(level, k);
      budget.seconds += seconds;
      budget.earnedExperience = earnedInAll;
      budget.levelUps += k;
      budget.balance = balance;
      // Gold above the grants came from the rating reward or the clan gift code, each once.
      const double over = next.amount[kGold] - goldCeiling - kWireSlack;
      if (over > 0) {
        // Tries the rating reward alone, then the gift code alone, then both. A source already
        // used counts as 0 and so cannot match again.
        if (over <= (budget.ratingGoldUsed ? 0.0 : kRatingGold))
          budget.ratingGoldUsed = true;
        else if (over <= (budget.giftCodeUsed ? 0.0 : kGiftCodeGold))
          budget.giftCodeUsed = true;
        else
          budget.ratingGoldUsed = budget.giftCodeUsed = true;
      }
      verdict.levelUps = k;
      return verdict;
    }
    if (firstFailure == Implausible::None) firstFailure = failure;
  }
  // Reached when no affordable number of level-ups explains the report.
  return refuse(firstFailure);
}

}  // namespace simulation::rules
