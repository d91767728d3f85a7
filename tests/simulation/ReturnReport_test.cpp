// The return report: the summary of a catch-up as a pure function, and the figures the offline
// catch-up hands over when the clock has moved on by ten minutes, a day and a month.
#include "simulation/ReturnReport.h"
#include "simulation/support/SimulationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using namespace simulation;
using namespace simulation::rules;
using simtest::SimulationTest;

const ResourceChange* lineOf(const ReturnReport& r, int resource) {
  const auto it = std::find_if(r.resources.begin(), r.resources.end(),
                               [&](const ResourceChange& c) { return c.resource == ResourceId{resource}; });
  return it == r.resources.end() ? nullptr : &*it;
}

// --- The summary alone ---------------------------------------------------------------------

// A catch-up of three hours, then one of two seconds (a pause and resume on the logo screen):
// one absence from the first save to the last return.
TEST(JoinCatchUps, MakesOneAbsenceOfTwoCatchUpsInARow) {
  CatchUpRecord first;
  first.leftAt = 1000;
  first.returnedAt = 1000 + 10800;
  first.secondsAway = 10800;
  first.before = {20, 50, 10, 50, 0, 0, 0, 0, 30};  // population, food, production, water, ...
  first.after = {12, 0, 200, 0, 0, 0, 0, 0, 30};
  first.produced = {0, 30, 5000, 0, 0, 0, 0, 0, 0};
  first.stored = {0, 30, 190, 0, 0, 0, 0, 0, 0};
  first.built = {{ItemId{3}, 2}};
  first.researched = {TechId{5}};
  first.starving = true;
  CatchUpRecord second;
  second.leftAt = first.returnedAt + 5;
  second.returnedAt = second.leftAt + 2;
  second.secondsAway = 2;
  second.before = first.after;
  second.after = first.after;
  second.limits = {200, 200, 200, 200, 100, 100, 100, 200, 200};
  second.produced = {0, 0, 1, 0, 0, 0, 0, 0, 0};
  second.built = {{ItemId{3}, 1}, {ItemId{4}, 1}};
  second.starving = true;

  const CatchUpRecord joined = joinCatchUps(first, second);
  EXPECT_EQ(joined.leftAt, 1000u);
  EXPECT_EQ(joined.returnedAt, second.returnedAt);
  EXPECT_DOUBLE_EQ(joined.secondsAway, 10802);
  EXPECT_EQ(joined.before, first.before);
  EXPECT_EQ(joined.after, second.after);
  EXPECT_EQ(joined.limits, second.limits);
  EXPECT_DOUBLE_EQ(joined.produced[kProduction], 5001);
  EXPECT_DOUBLE_EQ(joined.stored[kProduction], 190);
  EXPECT_TRUE(joined.starving);

  const ReturnReport report = summariseCatchUp(joined);
  EXPECT_TRUE(worthReporting(joined.secondsAway));
  EXPECT_FALSE(worthReporting(second.secondsAway));
  ASSERT_NE(lineOf(report, kFood), nullptr);
  EXPECT_DOUBLE_EQ(lineOf(report, kFood)->before, 50);
  EXPECT_DOUBLE_EQ(lineOf(report, kProduction)->lostToFullStore, 4811);
  EXPECT_EQ(report.built, (std::vector<std::pair<ItemId, double>>{{ItemId{3}, 3}, {ItemId{4}, 1}}));
  EXPECT_EQ(report.researched, std::vector<TechId>{TechId{5}});
  EXPECT_TRUE(report.starving);
}

TEST(SummariseCatchUp, ListsChangedResourcesInBarOrderWithWhatFullStoresLost) {
  CatchUpRecord r;
  r.secondsAway = 3600;
  r.before = {50, 100, 40, 100, 80, 50, 0, 10, 20};
  r.after = {60, 400, 40, 100, 80, 50, 0, 10.2, 20};
  r.limits = {200, 400, 400, 400, 100, 100, 100, 200, 200};
  r.produced = {10, 1000, 0.3, 0, 0, 0, 0, 0.2, 0};
  r.stored = {10, 300, 0.3, 0, 0, 0, 0, 0.2, 0};
  const ReturnReport report = summariseCatchUp(r);
  // Food changed and lost 700; population changed; production, water, prayer and gold moved by
  // less than half a unit and are left out.
  ASSERT_EQ(report.resources.size(), 2u);
  EXPECT_EQ(report.resources[0].resource, ResourceId{kPopulation});
  EXPECT_EQ(report.resources[1].resource, ResourceId{kFood});
  EXPECT_DOUBLE_EQ(report.resources[1].lostToFullStore, 700);
  EXPECT_TRUE(report.resources[1].storeFull);
  EXPECT_FALSE(report.resources[0].storeFull);
  EXPECT_DOUBLE_EQ(report.births, 10);
}

TEST(SummariseCatchUp, BirthsAreWhatThePopulationStoreTook) {
  struct Case {
    double before, stored, after, births;
  };
  for (const Case& c : {Case{100, 0, 100, 0}, Case{100, 30, 130, 30}, Case{100, 0.2, 100.2, 0.2}}) {
    CatchUpRecord r;
    r.before[kPopulation] = c.before;
    r.stored[kPopulation] = c.stored;
    r.produced[kPopulation] = c.stored;
    r.after[kPopulation] = c.after;
    const ReturnReport report = summariseCatchUp(r);
    EXPECT_DOUBLE_EQ(report.births, c.births) << c.before << " " << c.stored << " " << c.after;
  }
}

TEST(SummariseCatchUp, AShortageSaysWhichStoreRanOut) {
  struct Case {
    double food, water;
    int shortOf;
  };
  for (const Case& c : {Case{0, 50, kFood}, Case{50, 0, kWater}, Case{0, 0, kFood}}) {
    CatchUpRecord r;
    r.after[kFood] = c.food;
    r.after[kWater] = c.water;
    r.starving = true;
    const ReturnReport report = summariseCatchUp(r);
    EXPECT_TRUE(report.starving);
    EXPECT_EQ(report.shortOf, ResourceId{c.shortOf}) << c.food << " " << c.water;
    EXPECT_FALSE(report.empty());  // a shortage alone is worth telling
  }
  EXPECT_EQ(summariseCatchUp(CatchUpRecord{}).shortOf, ResourceId{});
}

TEST(SummariseCatchUp, MergesRepeatedCompletionsKeepingFirstOrder) {
  CatchUpRecord r;
  r.built = {{ItemId{7}, 2}, {ItemId{4}, 3}, {ItemId{7}, 5}};
  r.trained = {{JobId{kJobSoldier}, 10}};
  r.researched = {TechId{4}, TechId{1}};
  const ReturnReport report = summariseCatchUp(r);
  ASSERT_EQ(report.built.size(), 2u);
  EXPECT_EQ(report.built[0], std::make_pair(ItemId{7}, 7.0));
  EXPECT_EQ(report.built[1], std::make_pair(ItemId{4}, 3.0));
  EXPECT_EQ(report.trained.size(), 1u);
  EXPECT_EQ(report.researched, (std::vector<TechId>{TechId{4}, TechId{1}}));
  EXPECT_FALSE(report.empty());
  EXPECT_TRUE(summariseCatchUp(CatchUpRecord{}).empty());
}

TEST(SummariseCatchUp, OnlyAbsencesOfAMinuteOrMoreAreReported) {
  EXPECT_FALSE(worthReporting(0));
  EXPECT_FALSE(worthReporting(59.5));
  EXPECT_TRUE(worthReporting(60));
  EXPECT_TRUE(worthReporting(30 * kDaySeconds));
}

// --- The catch-up with the clock moved --------------------------------------------------------

class ReturnReportCatchUp : public SimulationTest {
protected:
  // A small village: 100 villagers, 28 farmers, 30 water carriers, 20 workers, 22 idle (who
  // breed), twenty stores (each holds 100 more of everything and costs upkeep); a troop order
  // of 60 s, a larger one of 3000 s and a 10 s research under way.
  void leaveVillage() {
    setNow(kStart);
    newPlayer();
    playerWithAccount();
    auto& s = player->mutableState();
    s.amount[kPopulation] = 100;
    s.amount[kFood] = 100;
    s.amount[kWater] = 150;
    s.amount[kProduction] = 50;
    player->refreshAllPPLArrange();
    player->addPPLArrange(kJobFood, 28, true);
    player->addPPLArrange(kJobWater, 30, true);
    player->addPPLArrange(kJobProduction, 20, true);
    player->addItem(24, 20, false);
    player->calcFoodWaterConsume();
    player->addQueueObject(kQueueBuilding, 4, 3);
    player->addQueueObject(kQueueBuilding, 7, 100);
    ASSERT_TRUE(player->researchTech(4));
    player->update(0, false);  // the dirty flags settle as in play
    for (int i = 0; i < kResourceCount; ++i) {
      before[i] = player->getResource(i);
      rate[i] = player->getResourcePerSec(i);
      limit[i] = player->getResourceLimit(i);
    }
    player->saveLastUpdate();
  }

  std::optional<ReturnReport> returnAfter(double seconds) {
    setNow(kStart + static_cast<std::uint32_t>(seconds));
    newPlayer().resumeLastUpdate(false);
    return player->takeReturnReport();
  }

  CatchUpRecord::Amounts before{}, rate{}, limit{};
};

TEST_F(ReturnReportCatchUp, TenMinutesADayAndAMonth) {
  struct Case {
    const char* name;
    double seconds;
    bool bigOrderDone;
  };
  for (const Case& c :
       {Case{"ten minutes", 600, false}, Case{"a day", kDaySeconds, true}, Case{"a month", 30 * kDaySeconds, true}}) {
    SCOPED_TRACE(c.name);
    leaveVillage();
    ASSERT_GT(rate[kFood], 0);
    ASSERT_GT(rate[kProduction], 0);
    ASSERT_GT(rate[kPopulation], 0);
    const auto report = returnAfter(c.seconds);
    ASSERT_TRUE(report.has_value());
    EXPECT_DOUBLE_EQ(report->secondsAway, c.seconds);

    // Every growing store: what the rate made, up to the room that was left; the rest lost.
    for (int i : {kFood, kWater, kProduction}) {
      const ResourceChange* line = lineOf(*report, i);
      ASSERT_NE(line, nullptr) << i;
      const double made = rate[i] * c.seconds;
      const double kept = std::min(made, limit[i] - before[i]);
      EXPECT_NEAR(line->before, before[i], 1e-9) << i;
      EXPECT_NEAR(line->after, before[i] + kept, 1e-6) << i;
      EXPECT_NEAR(line->lostToFullStore, made - kept >= 0.5 ? made - kept : 0.0, 1e-6) << i;
      EXPECT_EQ(line->storeFull, made >= limit[i] - before[i]) << i;
      EXPECT_NEAR(player->getResource(i), line->after, 1e-9) << i;
    }
    const double born = std::min(rate[kPopulation] * c.seconds, limit[kPopulation] - before[kPopulation]);
    EXPECT_NEAR(report->births, born, 1e-6);
    EXPECT_FALSE(report->starving);

    std::vector<std::pair<ItemId, double>> built{{ItemId{4}, 3.0}};
    if (c.bigOrderDone) built.emplace_back(ItemId{7}, 100.0);
    std::sort(built.begin(), built.end());
    auto got = report->built;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, built);
    EXPECT_EQ(report->researched, std::vector<TechId>{TechId{4}});
    EXPECT_TRUE(player->haveTech(4));
    EXPECT_EQ(player->getItem(7), c.bigOrderDone ? 100.0 : 0.0);
  }
}

TEST_F(ReturnReportCatchUp, ADayIsWorthMoreThanTenMinutesAndAMonthNoMoreThanItsStores) {
  leaveVillage();
  const auto tenMinutes = returnAfter(600);
  leaveVillage();
  const auto day = returnAfter(kDaySeconds);
  leaveVillage();
  const auto month = returnAfter(30 * kDaySeconds);
  ASSERT_TRUE(tenMinutes && day && month);
  const double foodTen = lineOf(*tenMinutes, kFood)->after;
  const double foodDay = lineOf(*day, kFood)->after;
  EXPECT_GT(foodDay, foodTen);
  EXPECT_DOUBLE_EQ(lineOf(*month, kFood)->after, foodDay);  // the store is the cap
  EXPECT_GT(lineOf(*month, kFood)->lostToFullStore, lineOf(*day, kFood)->lostToFullStore);
}

TEST_F(ReturnReportCatchUp, AShortAbsenceIsNotReportedAndAReportIsTakenOnce) {
  leaveVillage();
  EXPECT_FALSE(returnAfter(30).has_value());
  leaveVillage();
  ASSERT_TRUE(returnAfter(600).has_value());
  EXPECT_FALSE(player->takeReturnReport().has_value());
}

TEST_F(ReturnReportCatchUp, ResearchFinishedWhileAwayIsReportedNotAnnounced) {
  leaveVillage();
  rec.newTechs.clear();
  ASSERT_TRUE(returnAfter(600).has_value());
  EXPECT_TRUE(rec.newTechs.empty());
  // Online, the same research is announced once.
  ASSERT_TRUE(player->researchTech(1));
  player->update(61, false);
  EXPECT_EQ(rec.newTechs, std::vector<int>{1});
  player->update(61, false);
  EXPECT_EQ(rec.newTechs, std::vector<int>{1});
}

// A village that runs out of food while away: the report says so and which store ran out, and
// no villager is lost in the catch-up (the rules starve only in the running game); the first
// second of play after the return is when the deaths begin, as the report's line says.
TEST_F(ReturnReportCatchUp, AVillageThatStarvesWhileAwayLosesNobodyUntilThePlayerIsBack) {
  for (const int shortOf : {kFood, kWater}) {
    SCOPED_TRACE(shortOf == kFood ? "food" : "water");
    setNow(kStart);
    newPlayer();
    playerWithAccount();
    auto& s = player->mutableState();
    s.amount[kPopulation] = 100;
    s.amount[kFood] = shortOf == kFood ? 5 : 150;
    s.amount[kWater] = shortOf == kWater ? 5 : 150;
    player->refreshAllPPLArrange();
    // Workers for the other store only: the short one is eaten and never refilled.
    player->addPPLArrange(shortOf == kFood ? kJobWater : kJobFood, 60, true);
    player->calcFoodWaterConsume();
    player->update(0, false);
    ASSERT_LT(player->getResourcePerSec(shortOf), 0);
    const double population = player->getResource(kPopulation);
    player->saveLastUpdate();

    const auto report = returnAfter(kDaySeconds);
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->starving);
    EXPECT_EQ(report->shortOf, ResourceId{shortOf});
    EXPECT_EQ(player->getResource(shortOf), 0.0);
    EXPECT_GE(player->getResource(kPopulation), population);  // nobody died in the catch-up

    const double back = player->getResource(kPopulation);
    player->update(1.0, false);
    EXPECT_LT(player->getResource(kPopulation), back);  // the running game starves them
  }
}

TEST_F(ReturnReportCatchUp, ANewPlayerHasNoReport) {
  newPlayer().resumeLastUpdate(false);
  EXPECT_FALSE(player->takeReturnReport().has_value());
}

}  // namespace
