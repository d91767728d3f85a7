// The bounds one status report keeps from the last: a small catalogue (a building, a tool, a
// weapon), a village in the middle of its game, and one row per change a report can show.
#include "simulation/StatusBounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace simulation::rules;

constexpr int kHouse = 23;  // building: raises food by 100 and population by 50 per unit
constexpr int kHoe = 1;     // food tool
constexpr int kSpear = 4;   // weapon

// The numbers in the tests below are worked out from these costs and raises, so changing one of
// them moves the expected limits and prices.
RuleCatalogue smallCatalogue() {
  RuleCatalogue c;
  ItemRule house;
  house.group = kGroupBuilding;
  house.cost[kFood] = 50;
  house.cost[kProduction] = 80;
  house.raise[kFood] = 100;
  house.raise[kPopulation] = 50;
  c.items[kHouse] = house;
  ItemRule hoe;
  hoe.group = kGroupFoodTool;
  hoe.cost[kProduction] = 20;
  c.items[kHoe] = hoe;
  ItemRule spear;
  spear.group = kGroupTroop;
  spear.cost[kFood] = 10;
  spear.cost[kPopulation] = 0;
  c.items[kSpear] = spear;
  TechRule farming;  // +50 % food after ten minutes of research
  farming.closureSeconds = 600;
  farming.bonus[kFood] = 50;
  c.techs.push_back(farming);
  TechRule tapping;  // +1000 per tap after a day of research
  tapping.closureSeconds = kDaySeconds;
  tapping.tapBonus = 1000;
  c.techs.push_back(tapping);
  c.longestResearch = 600;
  return c;
}

// The starting point of most rows. Its two houses put the food limit at 200 + 2 × 100 = 400, so
// 390 food is within the limit and 402 is not. The jobs take 80 of the 100 villagers.
VillageReport midGame() {
  VillageReport v;
  v.amount = {100, 150, 120, 140, 20, 60, 50, 30, 40};
  v.jobs = {20, 20, 20, 10, 10};
  v.items = {{kHouse, 2}, {kHoe, 5}, {kSpear, 4}};
  return v;
}

// One report to be judged: `change` turns a copy of the last report into the next one and may also
// adjust the grants and the budget before the check. `seconds` is the time between the two
// reports, and 0 stands for no time to grow in.
struct Row {
  const char* what;
  double seconds;
  std::function<void(VillageReport&, KnownGrants&, ReportBudget&)> change;
  Implausible expected;
};

TEST(StatusBounds, EachChangeIsJudgedByItsRule) {
  const RuleCatalogue catalogue = smallCatalogue();
  const BoundSettings settings;
  const std::vector<Row> rows = {
      {"an unchanged village", 180, [](auto&, auto&, auto&) {}, Implausible::None},
      {"food spent and eaten", 180, [](VillageReport& v, auto&, auto&) { v.amount[kFood] = 10; }, Implausible::None},
      {"food growing at its rate", 10, [](VillageReport& v, auto&, auto&) { v.amount[kFood] = 280; },
       Implausible::None},
      {"food above its limit", 180, [](VillageReport& v, auto&, auto&) { v.amount[kFood] = 402; },
       Implausible::AboveLimit},
      {"food beyond its rate in one second", 1, [](VillageReport& v, auto&, auto&) { v.amount[kFood] = 390; },
       Implausible::AmountGrowth},
      {"food filled by a level-up the experience pays for", 1,
       [](VillageReport& v, auto&, ReportBudget& b) {
         // Food goes from 150 to its limit of 400 in one second, which the rate alone cannot
         // explain. The 70 experience is the price of the first level-up, and a level-up fills the
         // stores.
         v.amount[kFood] = 400;
         b.experience = 70;
       },
       Implausible::None},
      {"food filled while the clock ran backwards", 0, [](VillageReport& v, auto&, auto&) { v.amount[kFood] = 152; },
       Implausible::AmountGrowth},
      {"loot the server accepted", 1,
       [](VillageReport& v, KnownGrants& g, auto&) {
         // The rise of 240, from 150 to 390, fits within the accepted loot of 250. The same amount
         // without the grant is refused in an earlier row.
         v.amount[kFood] = 390;
         g.amount[kFood] = 250;
       },
       Implausible::None},
      {"population doubling in a second", 1, [](VillageReport& v, auto&, auto&) { v.amount[kPopulation] = 200; },
       Implausible::PopulationGrowth},
      {"population growing by taps and the happiest rate", 1,
       [](VillageReport& v, auto&, auto&) { v.amount[kPopulation] = 113; }, Implausible::None},
      {"more workers than villagers", 10, [](VillageReport& v, auto&, auto&) { v.jobs[kJobSoldier] = 40; },
       Implausible::TooManyWorkers},
      {"happiness above 100", 10, [](VillageReport& v, auto&, auto&) { v.amount[kHappiness] = 101; },
       Implausible::PercentRange},
      {"happiness jumping in a second", 1, [](VillageReport& v, auto&, auto&) { v.amount[kHappiness] = 80; },
       Implausible::HappinessGrowth},
      {"morale from two battles", 10,
       [](VillageReport& v, KnownGrants& g, auto&) {
         v.amount[kMorale] = 52;
         g.battles = 2;
       },
       Implausible::None},
      {"morale without a battle", 10, [](VillageReport& v, auto&, auto&) { v.amount[kMorale] = 55; },
       Implausible::MoraleGrowth},
      {"gold from a rank gift", 10,
       [](VillageReport& v, KnownGrants& g, auto&) {
         // 40 gold plus the gift of 1000 is exactly 1040, so the grant alone explains the rise.
         v.amount[kGold] = 1040;
         g.gold = 1000;
       },
       Implausible::None},
      {"gold from the rating and the gift code", 10, [](VillageReport& v, auto&, auto&) { v.amount[kGold] = 160; },
       Implausible::None},
      {"gold from nowhere", 10,
       [](VillageReport& v, auto&, ReportBudget& b) {
         // The row before lets gold rise by 120 through the rating and the gift code. Both are
         // marked as used here, so even a rise of 60 has no source left.
         v.amount[kGold] = 100;
         b.ratingGoldUsed = b.giftCodeUsed = true;
       },
       Implausible::GoldGrowth},
      {"a house paid from the stores", 0,
       [](VillageReport& v, auto&, auto&) {
         // The stores fall by exactly the price of the third house: 50 food, from 150 to 100, and
         // 80 production, from 120 to 40.
         v.items[kHouse] = 3;
         v.amount[kFood] = 100;
         v.amount[kProduction] = 40;
       },
       Implausible::None},
      {"ten houses never paid", 1,
       [](VillageReport& v, auto&, ReportBudget& b) {
         // Ten more houses would cost 500 food and 800 production. The balance equals the reported
         // amounts, so it shows nothing spent on them.
         v.items[kHouse] = 12;
         b.balance = v.amount;
       },
       Implausible::UnpaidItems},
      {"a house queued and paid before the last report", 0,
       [](VillageReport& v, auto&, ReportBudget& b) {
         // The stores do not fall in this report. The price of the house sits in the balance
         // instead, as 50 food and 80 production above the amounts. The next row is the same
         // report without that surplus, and it is refused.
         v.items[kHouse] = 3;
         b.balance[kFood] += 50;
         b.balance[kProduction] += 80;
       },
       Implausible::None},
      {"a house that was never paid for", 0, [](VillageReport& v, auto&, auto&) { v.items[kHouse] = 3; },
       Implausible::UnpaidItems},
      {"an item the catalogue does not have", 10, [](VillageReport& v, auto&, auto&) { v.items[999] = 1; },
       Implausible::UnknownItem},
  };
  for (const Row& row : rows) {
    const VillageReport last = midGame();
    VillageReport next = midGame();
    KnownGrants grants;
    // Built from the last report before the row's change runs, because a row may replace parts of
    // it. Each row starts from its own budget, so their order does not matter.
    ReportBudget budget = budgetFrom(last, true);
    row.change(next, grants, budget);
    // Taken after the row's change and before the check, since `checkReport` updates the budget in
    // place. It is what a refused report has to leave behind.
    const ReportBudget before = budget;
    const ReportVerdict verdict = checkReport(catalogue, settings, last, next, row.seconds, grants, budget);
    EXPECT_EQ(verdict.why, row.expected) << row.what << ": " << implausibleName(verdict.why);
    if (!verdict.plausible()) {
      EXPECT_EQ(budget.balance, before.balance) << row.what << ": a refused report changes no budget";
      EXPECT_EQ(budget.levelUps, before.levelUps) << row.what;
    }
  }
}

TEST(StatusBounds, ALevelUpIsPaidOnceAndTheNextCostsMore) {
  const RuleCatalogue catalogue = smallCatalogue();
  const BoundSettings settings;
  VillageReport last = midGame();
  ReportBudget budget = budgetFrom(last, true);
  budget.experience = 100;  // one level-up (70), not two (70 + 210)
  VillageReport next = last;
  next.amount[kFood] = 400;
  ReportVerdict verdict = checkReport(catalogue, settings, last, next, 1, {}, budget);
  ASSERT_TRUE(verdict.plausible()) << implausibleName(verdict.why);
  EXPECT_EQ(verdict.levelUps, 1);
  EXPECT_EQ(budget.levelUps, 1);
  // The second between the reports earns 0.1 plus one for each tap allowed, and the level-up takes
  // 70. What remains of the 100 is too little for the next price.
  EXPECT_NEAR(budget.experience, 100 + 0.1 + settings.maxTapsPerSecond - 70, 1e-6);
  // The stores were spent; filling them again needs the level 2 experience (210).
  last = next;
  // Emptying the store makes the next report ask for the full 400 again, which only another
  // level-up could bring in one second.
  last.amount[kFood] = 0;
  next = last;
  next.amount[kFood] = 400;
  const ReportBudget kept = budget;
  verdict = checkReport(catalogue, settings, last, next, 1, {}, budget);
  EXPECT_EQ(verdict.why, Implausible::AmountGrowth);
  // A refused report must not use up experience, or the next honest one would be short of it.
  EXPECT_EQ(budget.experience, kept.experience);
}

TEST(StatusBounds, TheRatingAndTheGiftCodePayOnceEach) {
  const RuleCatalogue catalogue = smallCatalogue();
  const BoundSettings settings;
  VillageReport last = midGame();
  // The same budget goes through all three reports, and `last` moves forward each time, so every
  // rise is measured from the report before it.
  ReportBudget budget = budgetFrom(last, true);
  VillageReport next = last;
  next.amount[kGold] = last.amount[kGold] + kRatingGold;
  ASSERT_TRUE(checkReport(catalogue, settings, last, next, 10, {}, budget).plausible());
  EXPECT_TRUE(budget.ratingGoldUsed);
  // A rise by the rating's amount must use up the rating only, so that the gift code is still
  // there for the next report.
  EXPECT_FALSE(budget.giftCodeUsed);
  last = next;
  next.amount[kGold] = last.amount[kGold] + kGiftCodeGold;
  ASSERT_TRUE(checkReport(catalogue, settings, last, next, 10, {}, budget).plausible());
  EXPECT_TRUE(budget.giftCodeUsed);
  last = next;
  // The same rise as before, but the code was used by then and the rating too, so nothing covers
  // it.
  next.amount[kGold] = last.amount[kGold] + kGiftCodeGold;
  EXPECT_EQ(checkReport(catalogue, settings, last, next, 10, {}, budget).why, Implausible::GoldGrowth);
}

TEST(StatusBounds, TechnologiesCountOnlyOnceTheirResearchCanHaveRun) {
  const RuleCatalogue catalogue = smallCatalogue();
  // The edge is exact: at 599 seconds the 600 seconds of research cannot be over, and at 600 the
  // bonus of 50 gives 1 + 50/100 = 1.5.
  EXPECT_EQ(techCeiling(catalogue, 599).multiplier[kFood], 1.0);
  EXPECT_EQ(techCeiling(catalogue, 600).multiplier[kFood], 1.5);
  EXPECT_EQ(techCeiling(catalogue, 600).tapBonus, 0.0);
  EXPECT_EQ(techCeiling(catalogue, kDaySeconds).tapBonus, 1000.0);
  // A new village's taps pay one unit each: a second of them cannot fill a store of 400; a
  // village whose past is not known may tap with every bonus.
  const BoundSettings settings;
  VillageReport start = newVillage();
  // Set before `next` is copied, so both reports have the food limit of 400. The 390 is then below
  // the limit, and only its growth can be refused.
  start.items = {{kHouse, 2}};
  VillageReport next = start;
  next.amount[kFood] = 390;
  ReportBudget fresh = budgetFrom(start, true);
  EXPECT_EQ(checkReport(catalogue, settings, start, next, 1, {}, fresh).why, Implausible::AmountGrowth);
  // The false says that the village's past is not known. The same report that was refused above is
  // then accepted.
  ReportBudget unknown = budgetFrom(start, false);
  EXPECT_TRUE(checkReport(catalogue, settings, start, next, 1, {}, unknown).plausible());
}

TEST(StatusBounds, LimitsComeFromTheBuildingsOwned) {
  const RuleCatalogue catalogue = smallCatalogue();
  const auto limits = storeLimits(catalogue, {{kHouse, 3}, {kHoe, 9}});
  // Each house adds its raise to the base of 200, so three give 300 food and 150 population. Hoes
  // raise nothing, water has no building here, and happiness stays at 100.
  EXPECT_EQ(limits[kFood], 200 + 300);
  EXPECT_EQ(limits[kPopulation], 200 + 150);
  EXPECT_EQ(limits[kWater], 200);
  EXPECT_EQ(limits[kHappiness], 100);
  // Only tools of the job's own group count: the nine hoes serve food, while the houses do not
  // count and water has none.
  EXPECT_EQ(toolsOf(catalogue, {{kHouse, 3}, {kHoe, 9}}, kJobFood), 9);
  EXPECT_EQ(toolsOf(catalogue, {{kHouse, 3}, {kHoe, 9}}, kJobWater), 0);
}

}  // namespace
