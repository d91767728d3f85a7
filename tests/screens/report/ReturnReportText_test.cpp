// The return report's lines: wording, figures and order from a report and plain name tables.
#include "screens/report/ReturnReportText.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace simulation;
using namespace simulation::rules;
using screens::report::awayText;
using screens::report::ReportLine;
using screens::report::reportLines;
using screens::report::ReportNames;

// Checks the lines that reportLines() builds from a ReturnReport, and awayText() for the time
// away. names() supplies fixed name lookups, change() builds one resource entry, and each test
// fills only the report fields it needs before comparing texts, icons or warning flags. names()
// leaves the amount formatter unset, so figures come out in the default form, such as 2.05K, until
// the last test sets its own.
ReportNames names() {
  // Static, so the lambda below can use the map without a capture after names() has returned; at()
  // throws for an id that is not in it.
  static const std::map<int, std::string> resources{{kPopulation, "villagers"},  {kFood, "food"},     {kWater, "water"},
                                                    {kProduction, "production"}, {kPrayer, "prayer"}, {kGold, "gold"}};
  ReportNames n;
  n.resource = [](ResourceId id) { return resources.at(id.value); };
  n.resourceIcon = [](ResourceId id) { return "icon" + std::to_string(id.value); };
  // Every id but 4 reads "Sling", which is how ItemId 6 gets its name further down.
  n.item = [](ItemId id) { return id.value == 4 ? std::string("Club") : std::string("Sling"); };
  n.tech = [](TechId id) { return id.value == 1 ? std::string("Worship") : std::string("Farming"); };
  n.job = [](JobId) { return std::string("soldier"); };
  return n;
}

ResourceChange change(int resource, double before, double after, double lost = 0, bool full = false) {
  ResourceChange c;
  c.resource = ResourceId{resource};
  c.before = before;
  c.after = after;
  c.lostToFullStore = lost;
  c.storeFull = full;
  return c;
}

TEST(ReturnReportText, AwayTimeUsesTheTwoLargestUnits) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Smaller units are dropped, not rounded: 3725 s is 1h 2m 5s and loses the 5 s, and 90.7 s loses
  // its fraction. A zero unit is left out, so 86400 s is "1d" alone.
  for (const Case& c : {Case{600, "Away for 10m"}, Case{3725, "Away for 1h2m"}, Case{86400, "Away for 1d"},
                        Case{30 * 86400 + 7200 + 59, "Away for 30d2h"}, Case{90.7, "Away for 1m30s"}}) {
    EXPECT_EQ(awayText(c.seconds), c.text);
  }
}

TEST(ReturnReportText, ResourceLinesTellGainsLossesAndFullStores) {
  struct Case {
    ResourceChange change;
    const char* text;
    bool warning;
  };
  // The figure is after minus before: 2200 - 150 = 2050, shown as 2.05K. With no change (200 to
  // 200) the line has no figure and tells only the loss. The warning follows the amount lost: a
  // store that is merely full does not raise it, nor does a fall of 400.
  for (const Case& c : {
           Case{change(kFood, 100, 280), "+180 food", false},
           Case{change(kWater, 150, 2200, 0, true), "+2.05K water (store full)", false},
           Case{change(kProduction, 50, 2200, 84350, true), "+2.15K production (store full: 84.35K lost)", true},
           Case{change(kFood, 400, 0), "-400 food", false},
           Case{change(kProduction, 200, 200, 51480, true), "production store full: 51.48K lost", true},
       }) {
    ReturnReport r;
    r.resources = {c.change};
    const auto lines = reportLines(r, names());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, c.text);
    EXPECT_EQ(lines[0].icon, "icon" + std::to_string(c.change.resource.value));
    EXPECT_EQ(lines[0].warning, c.warning);
  }
}

TEST(ReturnReportText, EverythingInItsOrder) {
  ReturnReport r;
  r.secondsAway = kDaySeconds;
  // Population gets no "+100" line of its own: the births line tells the growth, and the 40 lost
  // turn into the "No room" line. Food, second here, therefore comes first in the texts.
  r.resources = {change(kPopulation, 100, 200, 40, true), change(kFood, 100, 2200, 10, true)};
  r.births = 100;
  r.built = {{ItemId{4}, 3}, {ItemId{6}, 100}};
  r.trained = {{JobId{kJobSoldier}, 20}};
  r.researched = {TechId{1}, TechId{2}};
  r.starving = true;
  r.shortOf = ResourceId{kWater};
  // The third field says whether the village held, so ABC's raid succeeded and XYZ's failed. XYZ
  // took nothing and gets no "took" line.
  r.raids = {RaidSuffered{"ABC", 30, false, ResourceId{kFood}, 300}, RaidSuffered{"XYZ", 5, true, ResourceId{}, 0}};
  r.gifts = {GiftReceived{2, 50}};
  std::vector<std::string> texts;
  for (const ReportLine& l : reportLines(r, names())) texts.push_back(l.text);
  // Comparing the whole vector pins the order and also rules out extra lines; the time away is set
  // above but is not among them.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "+2.10K food (store full: 10 lost)",
                       "100 villagers born",
                       "No room for 40 more: build houses",
                       "Built: 3 Club, 100 Sling",
                       "Trained: 20 soldier",
                       "Researched: Worship, Farming",
                       "Water ran out: villagers die from now on until there is more",
                       "Raided 2 times: held 1, fell 1",
                       "[ABC] took 300 food",
                       "Gift: 50 gold (rob ladder)",
                   }));
}

TEST(ReturnReportText, ASingleRaidSaysWhetherTheVillageHeld) {
  for (bool held : {true, false}) {
    ReturnReport r;
    // No resource and a zero amount, so no "took" line follows and the summary stands alone.
    r.raids = {RaidSuffered{"ABC", 30, held, ResourceId{}, 0}};
    const auto lines = reportLines(r, names());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, held ? "Raided once: the village held" : "Raided once: the village fell");
    EXPECT_EQ(lines[0].warning, !held);
  }
}

TEST(ReturnReportText, TheAmountFormatterIsUsedForEveryNumber) {
  ReportNames n = names();
  // The brackets mark each number that went through this formatter; one written any other way
  // would appear without them.
  n.amount = [](double x) { return "<" + std::to_string(static_cast<long long>(x)) + ">"; };
  ReturnReport r;
  // The full flag stays false here, yet the loss of 5 is still worded as a full store.
  r.resources = {change(kFood, 0, 1234, 5)};
  r.births = 7;
  r.built = {{ItemId{4}, 3}};
  r.gifts = {GiftReceived{1, 20}};
  std::vector<std::string> texts;
  for (const ReportLine& l : reportLines(r, n)) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"+<1234> food (store full: <5> lost)", "<7> villagers born",
                                             "Built: <3> Club", "Gift: <20> gold (victory ladder)"}));
}

}  // namespace
