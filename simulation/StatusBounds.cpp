#include "simulation/StatusBounds.h"

#include <algorithm>
#include <cmath>

namespace simulation::rules {

namespace {

// Resources an item may cost, and the worker outputs: the ids of the catalogue's five columns.
constexpr std::array<int, 5> kCostResources = {kFood, kWater, kProduction, kPrayer, kPopulation};
constexpr std::array<int, 3> kWorkerResources = {kFood, kWater, kProduction};  // jobs 0, 1, 2
constexpr int kMaxLevelUpsPerReport = 1000;

int toolGroupOf(int job) { return job == kJobFood ? kGroupFoodTool : job == kJobWater ? kGroupWaterTool : kGroupProductionTool; }

double finiteOr(double x, double fallback) { return std::isfinite(x) ? x : fallback; }

// Everything that can have flowed into each amount over the interval, besides level-up fills.
struct Inflow {
  std::array<double, kResourceCount> amount{};
  double populationCeiling = 0.0;
};

Inflow inflowOver(const RuleCatalogue& catalogue, const BoundSettings& settings, const VillageReport& last,
                  const VillageReport& next, double seconds, const KnownGrants& grants,
                  const std::array<double, kResourceCount>& limits) {
  Inflow in;
  const double taps = settings.maxTapsPerSecond * seconds;
  const double tapGain = taps * (1.0 + catalogue.maxTapBonus);
  // Population: every unemployed villager breeds at the happiest rate; taps add villagers too.
  const double growthPerSecond = kGrowthPerUnemployed * kMaxMoodMultiplier;
  const double growth = std::exp(std::min(growthPerSecond * seconds, 60.0));
  const double start = last.amount[kPopulation] + kWireSlack + tapGain + grants.amount[kPopulation];
  in.populationCeiling = std::min(std::max(limits[kPopulation], last.amount[kPopulation]), start * growth);
  in.amount[kPopulation] = std::max(0.0, in.populationCeiling - last.amount[kPopulation]);
  // Workers: at most the whole population at one job, with every tool, technology and bonus.
  const double workers = in.populationCeiling;
  for (std::size_t job = 0; job < kWorkerResources.size(); ++job) {
    const int r = kWorkerResources[job];
    const double tools = std::max(toolsOf(catalogue, last.items, static_cast<int>(job)),
                                  toolsOf(catalogue, next.items, static_cast<int>(job)));
    const double base = workerBaseRate(workers, catalogue.maxTechMultiplier[static_cast<std::size_t>(r)], tools);
    const double rate = base * kMaxMoodMultiplier * kMaxBoostSpeed * kMaxGuildFactor;
    in.amount[static_cast<std::size_t>(r)] = rate * seconds + tapGain + grants.amount[static_cast<std::size_t>(r)];
  }
  in.amount[kPrayer] = kMaxPrayerRate * seconds + grants.amount[kPrayer];
  return in;
}

// Experience a level-up from level `level` costs, for `count` level-ups in a row.
double levelUpCost(int level, int count) {
  double cost = 0.0;
  for (int k = 0; k < count; ++k) cost += nextExperience(level + k);
  return cost;
}

}  // namespace

RuleCatalogue ruleCatalogue(const catalogue::CatalogueRecords& records) {
  RuleCatalogue c;
  for (const auto& item : records.allItems()) {
    ItemRule rule;
    rule.group = item->getGroup();
    for (int r : kCostResources) {
      rule.cost[static_cast<std::size_t>(r)] = std::max(0, item->getCost(r));
      if (rule.group == kGroupBuilding) rule.raise[static_cast<std::size_t>(r)] = std::max(0, item->getLimitRaise(r));
    }
    c.items[item->getId()] = rule;
  }
  // Every technology counted once (a repeated id replaces the earlier row, as for the player).
  std::map<int, const catalogue::ResearchSetting*> techs;
  for (const auto& tech : records.allResearch()) techs[tech->getId()] = records.research(tech->getId());
  for (const auto& [id, tech] : techs) {
    if (tech == nullptr) continue;
    c.maxTechMultiplier[kWater] += std::max(0, tech->getWaterBonus()) / 100.0;
    c.maxTechMultiplier[kFood] += std::max(0, tech->getFoodBonus()) / 100.0;
    c.maxTechMultiplier[kProduction] += std::max(0, tech->getProductionBonus()) / 100.0;
    c.maxTapBonus += std::max(0, tech->getTapBonus());
  }
  return c;
}

VillageReport newVillage() {
  VillageReport v;
  v.amount[kGold] = kStartGold;
  return v;
}

std::array<double, kResourceCount> storeLimits(const RuleCatalogue& catalogue, const std::map<int, double>& items) {
  std::array<double, kResourceCount> limits;
  limits.fill(kBaseLimit);
  limits[kFaith] = limits[kHappiness] = limits[kMorale] = kPercentLimit;
  for (const auto& [id, count] : items) {
    auto found = catalogue.items.find(id);
    if (found == catalogue.items.end() || !(count > 0)) continue;
    for (int r : kCostResources) limits[static_cast<std::size_t>(r)] += count * found->second.raise[static_cast<std::size_t>(r)];
  }
  return limits;
}

double toolsOf(const RuleCatalogue& catalogue, const std::map<int, double>& items, int job) {
  const int group = toolGroupOf(job);
  double tools = 0.0;
  for (const auto& [id, count] : items) {
    auto found = catalogue.items.find(id);
    if (found != catalogue.items.end() && found->second.group == group && count > 0) tools += count;
  }
  return tools;
}

ReportBudget budgetFrom(const VillageReport& first) {
  ReportBudget b;
  for (int r : kCostResources) b.balance[static_cast<std::size_t>(r)] = first.amount[static_cast<std::size_t>(r)];
  return b;
}

const char* implausibleName(Implausible why) {
  switch (why) {
    case Implausible::None: return "plausible";
    case Implausible::UnknownItem: return "unknown item";
    case Implausible::AboveLimit: return "amount above its limit";
    case Implausible::PercentRange: return "percentage above 100";
    case Implausible::TooManyWorkers: return "more workers than villagers";
    case Implausible::PopulationGrowth: return "population beyond its growth";
    case Implausible::AmountGrowth: return "amount beyond its rate";
    case Implausible::HappinessGrowth: return "happiness beyond its rule";
    case Implausible::MoraleGrowth: return "morale beyond the battles fought";
    case Implausible::GoldGrowth: return "gold beyond its sources";
    case Implausible::UnpaidItems: return "items beyond what could be paid";
  }
  return "implausible";
}

ReportVerdict checkReport(const RuleCatalogue& catalogue, const BoundSettings& settings, const VillageReport& last,
                          const VillageReport& next, double seconds, const KnownGrants& grants, ReportBudget& budget) {
  ReportVerdict verdict;
  auto refuse = [&](Implausible why) {
    verdict.why = why;
    return verdict;
  };
  seconds = std::max(0.0, finiteOr(seconds, 0.0));

  for (const auto& [id, count] : next.items) {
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
  for (std::size_t r = 0; r < limits.size(); ++r) limits[r] = std::max(lastLimits[r], nextLimits[r]);
  for (int r : kCostResources) {
    const auto i = static_cast<std::size_t>(r);
    if (next.amount[i] > std::max(limits[i], last.amount[i]) + kWireSlack) return refuse(Implausible::AboveLimit);
  }

  const Inflow in = inflowOver(catalogue, settings, last, next, seconds, grants, limits);
  if (next.amount[kPopulation] > in.populationCeiling + kWireSlack) return refuse(Implausible::PopulationGrowth);
  if (next.amount[kHappiness] > last.amount[kHappiness] + kMaxHappinessPerSecond * seconds + kWireSlack)
    return refuse(Implausible::HappinessGrowth);
  if (next.amount[kMorale] > last.amount[kMorale] + grants.battles + kWireSlack) return refuse(Implausible::MoraleGrowth);

  // Costs of the items that appeared since the last report.
  std::array<double, kResourceCount> cost{};
  for (const auto& [id, count] : next.items) {
    auto before = last.items.find(id);
    const double added = count - (before == last.items.end() ? 0.0 : before->second);
    if (!(added > 0)) continue;
    const ItemRule& rule = catalogue.items.at(id);
    for (int r : kCostResources) cost[static_cast<std::size_t>(r)] += added * rule.cost[static_cast<std::size_t>(r)];
  }

  // Level-ups the prayer and taps of the interval can pay for, on top of what was saved up.
  const double earned = budget.experience + kMaxPrayerRate * seconds + settings.maxTapsPerSecond * seconds;
  const int level = 1 + budget.levelUps;
  int affordable = 0;
  while (affordable < kMaxLevelUpsPerReport && levelUpCost(level, affordable + 1) <= earned) ++affordable;

  // The fewest level-ups that explain the report: each fills food, production and water and pays
  // its coins.
  const double oneOffGold = (budget.ratingGoldUsed ? 0.0 : kRatingGold) + (budget.giftCodeUsed ? 0.0 : kGiftCodeGold);
  Implausible firstFailure = Implausible::None;
  for (int k = 0; k <= affordable; ++k) {
    Implausible failure = Implausible::None;
    for (int r : {kFood, kProduction, kWater, kPrayer}) {
      const auto i = static_cast<std::size_t>(r);
      const double fills = r == kPrayer ? 0.0 : k * limits[i];
      if (next.amount[i] > last.amount[i] + in.amount[i] + fills + kWireSlack) failure = Implausible::AmountGrowth;
    }
    const double goldCeiling = last.amount[kGold] + grants.gold + kLevelUpCoins * k + kBattleCoins * grants.wonAttacks;
    if (failure == Implausible::None && next.amount[kGold] > goldCeiling + oneOffGold + kWireSlack)
      failure = Implausible::GoldGrowth;
    std::array<double, kResourceCount> balance = budget.balance;
    if (failure == Implausible::None) {
      for (int r : kCostResources) {
        const auto i = static_cast<std::size_t>(r);
        const double fills = (r == kFood || r == kProduction || r == kWater) ? k * limits[i] : 0.0;
        balance[i] = std::max(balance[i], last.amount[i]) + in.amount[i] + fills - cost[i];
        if (next.amount[i] > balance[i] + kWireSlack) failure = Implausible::UnpaidItems;
      }
    }
    if (failure == Implausible::None) {
      budget.experience = earned - levelUpCost(level, k);
      budget.levelUps += k;
      budget.balance = balance;
      // Gold above the grants came from the rating reward or the clan gift code, each once.
      const double over = next.amount[kGold] - goldCeiling - kWireSlack;
      if (over > 0) {
        if (over <= (budget.ratingGoldUsed ? 0.0 : kRatingGold)) budget.ratingGoldUsed = true;
        else if (over <= (budget.giftCodeUsed ? 0.0 : kGiftCodeGold)) budget.giftCodeUsed = true;
        else budget.ratingGoldUsed = budget.giftCodeUsed = true;
      }
      verdict.levelUps = k;
      return verdict;
    }
    if (firstFailure == Implausible::None) firstFailure = failure;
  }
  return refuse(firstFailure);
}

}  // namespace simulation::rules
