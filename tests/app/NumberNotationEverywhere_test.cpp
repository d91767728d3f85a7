// One way of writing numbers on every screen: each screen's number writer gives the same short
// form (upper-case unit letters, "12.35K", never "12.35k" beside "64.00K") and, once the player
// picks another notation, that notation ("1.23E4"), with no screen left behind.
#include "screens/ResourceComponent.h"
#include "screens/clan/GuildScreenRules.h"
#include "screens/hair/TradeScreenRules.h"
#include "screens/management/ItemRules.h"
#include "screens/report/ReturnReportText.h"
#include "screens/settings/SettingsRules.h"
#include "screens/village/BattleOutcomeText.h"
#include "screens/war/RecordNode.h"
#include "simulation/PlayerRules.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using zkextension::NumberNotation;
using zkextension::UtilMgr;

// The bitmap font draws the separator tab as a narrow space; the letters are what differ.
std::string withoutTabs(std::string s) {
  std::erase(s, '\t');
  return s;
}

struct Writer {
  const char* screen;
  std::function<std::string(double)> write;
};

std::vector<Writer> writers() {
  return {
      {"resource bar", [](double x) { return screens::ResourceComponent::valueText(x); }},
      {"jobs, build and research cards", [](double x) { return screens::item_rules::shortForm(x); }},
      {"clan", [](double x) { return clan::ui::shortValue(x); }},
      {"trade", [](double x) { return hair::TradeScreenRules::amountText(x); }},
      {"war records", [](double x) { return war::ui::shortAmount(x); }},
      {"battle banner",
       [](double x) {
         screens::BattleOutcome o;
         o.won = true;
         o.lootResource = 1;
         o.lootAmount = o.lootKept = x;
         const std::string text = screens::battleOutcomeText(o);  // "Victory! You took N [1]."
         const std::size_t at = text.find("took ") + 5;
         return text.substr(at, text.find(' ', at) - at);
       }},
      {"return report",
       [](double x) {
         simulation::ReturnReport r;
         r.births = x;
         const auto lines = screens::report::reportLines(r, {});
         return lines.empty() ? std::string() : lines[0].text.substr(0, lines[0].text.find(' '));
       }},
  };
}

class NumberNotationEverywhere : public ::testing::Test {
protected:
  void TearDown() override { UtilMgr::setNumberNotation(NumberNotation::Short); }
};

TEST_F(NumberNotationEverywhere, EveryScreenWritesTheChosenNotationTheSameWay) {
  struct Case {
    NumberNotation notation;
    double amount;
    std::vector<std::string> accepted;  // what a screen may show (its own number of decimals)
  };
  for (const Case& c : {
           Case{NumberNotation::Short, 12345, {"12.35K", "12.345K"}},
           Case{NumberNotation::Short, 64000000, {"64.00M", "64.000M"}},
           Case{NumberNotation::Scientific, 12345, {"1.23E4", "1.234E4", "1.235E4"}},
           Case{NumberNotation::Engineering, 12345, {"12.35E3", "12.345E3"}},
       }) {
    UtilMgr::setNumberNotation(c.notation);
    for (const Writer& w : writers()) {
      const std::string shown = withoutTabs(w.write(c.amount));
      EXPECT_NE(std::find(c.accepted.begin(), c.accepted.end(), shown), c.accepted.end())
          << w.screen << " wrote " << shown << " for " << c.amount << " in notation " << static_cast<int>(c.notation);
    }
  }
}

// Durations are written in lower case on every screen: "2m" is two minutes, where "2M" would
// read as the two million the short form writes.
TEST_F(NumberNotationEverywhere, DurationsNeverLookLikeAmounts) {
  EXPECT_EQ(withoutTabs(hair::TradeScreenRules::durationText(125)), "2m5s");
  EXPECT_EQ(withoutTabs(hair::TradeScreenRules::countdownText(3725)), "1h2m5s");
  EXPECT_EQ(screens::item_rules::timeLeftText(125), "2m5s");
}

TEST_F(NumberNotationEverywhere, TheSettingsSampleIsWrittenAsTheScreensWriteIt) {
  UtilMgr::setNumberNotation(NumberNotation::Short);
  EXPECT_EQ(screens::settings::notationSample(NumberNotation::Short), withoutTabs(clan::ui::shortValue(12345)));
  EXPECT_EQ(screens::settings::notationSample(NumberNotation::Scientific), "1.23E4");
  EXPECT_EQ(UtilMgr::getNumberNotation(), NumberNotation::Short);  // the sample leaves the choice alone
}

}  // namespace
