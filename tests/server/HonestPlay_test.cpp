// Honest play is never refused: villages played by the game's own simulation over the game's
// real catalogue (ScriptedVillage) report to a server that checks every report against the same
// rules, through sessions of minutes to an hour and absences of a minute to a month, with
// building, research, god-power level-ups, the gift code and the rating reward, trades, and battles won
// and lost against each other and the practice villages. Over more than a thousand player-days
// on each backend not one report or battle result is refused.
#include "server/support/EndpointFixture.h"
#include "server/support/ScriptedVillage.h"

#include "server/RuleBook.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using namespace servertest;

constexpr double kDay = 86400;

// The game's settings file and its key, as the game and the server read them.
const std::string& gameDocument() {
  static const std::string text = [] {
    std::string error;
    auto document = server::RuleBook::readSettingsDocument(TILVANE_ASSETS_DIR "/graphic/01",
                                                           TILVANE_SOURCE_DIR "/content/settings.json", error);
    EXPECT_TRUE(document) << error;
    return document.value_or("");
  }();
  return text;
}

class HonestPlayTest : public EndpointFixture {
protected:
  void SetUp() override {
    EndpointFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string error;
    rules = server::RuleBook::fromDocumentText(gameDocument(), error);
    ASSERT_TRUE(rules) << error;
    endpoint->setRules(rules.get());
    catalogue = catalogue::GameSettingMgr::createFromJsonText(gameDocument());
    ASSERT_TRUE(catalogue->getItem(23));
  }

  // The time away before the next session: mostly minutes, often hours, sometimes days, now and
  // then weeks.
  static double absence(std::mt19937& random) {
    const double kind = std::uniform_real_distribution<double>(0, 1)(random);
    if (kind < 0.55) return std::uniform_real_distribution<double>(60, 2 * 3600)(random);
    if (kind < 0.93) return std::uniform_real_distribution<double>(2 * 3600, 20 * 3600)(random);
    if (kind < 0.99) return std::uniform_real_distribution<double>(kDay, 7 * kDay)(random);
    return std::uniform_real_distribution<double>(10 * kDay, 30 * kDay)(random);
  }

  std::unique_ptr<server::RuleBook> rules;
  std::unique_ptr<catalogue::GameSettingMgr> catalogue;
};

INSTANTIATE_TEST_SUITE_P(Backends, HonestPlayTest, allBackends(), backendName);

TEST_P(HonestPlayTest, AThousandPlayerDaysOfHonestPlayAreNeverRefused) {
  constexpr int kVillages = 8;
  constexpr double kDaysEach = 130;
  std::mt19937 random(20270103);
  std::vector<std::unique_ptr<ScriptedVillage>> villages;
  std::vector<std::uint32_t> rivals = {1, 2};  // the practice villages
  const std::uint32_t start = now;
  for (int k = 0; k < kVillages; ++k) {
    now = start;
    PacketDriver& driver = player("honest-" + std::to_string(k));
    villages.push_back(std::make_unique<ScriptedVillage>(*catalogue, driver, now, 1000u + static_cast<unsigned>(k)));
    rivals.push_back(driver.accountId);
  }
  // Each village lives its days in turn, a session and an absence at a time, on its own clock.
  bool playing = true;
  while (playing) {
    playing = false;
    for (auto& village : villages) {
      if (village->clock() - start >= kDaysEach * kDay) continue;
      playing = true;
      village->playOnline(std::uniform_real_distribution<double>(300, 3600)(random), rivals);
      village->goAway(absence(random));
    }
  }

  double playerDays = 0;
  int reports = 0, refused = 0, battles = 0, won = 0, battleRefusals = 0, defences = 0, levelUps = 0;
  int lists = 0, paidLists = 0, timerResets = 0, trades = 0;
  for (auto& village : villages) {
    playerDays += (village->clock() - start) / kDay;
    reports += village->reportsSent;
    refused += village->reportsRefused;
    battles += village->battlesFought;
    won += village->battlesWon;
    battleRefusals += village->battleResultsRefused;
    defences += village->defencesReplayed;
    levelUps += village->levelUps;
    lists += village->targetLists;
    paidLists += village->paidLists;
    timerResets += village->timerResets;
    trades += village->tradesMade;
    const auto check = storage->findReportCheck(village->accountId());
    EXPECT_TRUE(!check || check->refusals == 0)
        << village->accountId() << " refused " << check->refusals << " times, last for " << check->lastReason;
  }
  RecordProperty("playerDays", static_cast<int>(playerDays));
  RecordProperty("reports", reports);
  std::printf(
      "honest play: %.0f player-days, %d reports (%d refused), %d battles (%d won, %d results refused), "
      "%d defences replayed, %d level-ups, %d target lists (%d paid), %d challenge timers reset, %d trades\n",
      playerDays, reports, refused, battles, won, battleRefusals, defences, levelUps, lists, paidLists, timerResets,
      trades);
  EXPECT_GE(playerDays, 1000);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(battleRefusals, 0);
  // The script really played: it fought, won and lost, and its gods rose.
  EXPECT_GT(reports, 1000);
  EXPECT_GT(battles, 20);
  EXPECT_GT(won, 0);
  EXPECT_LT(won, battles);
  EXPECT_GT(defences, 0);
  EXPECT_GT(levelUps, kVillages);
  // And it kept the war timers as the client does: free and paid lists, reset challenge timers.
  EXPECT_GT(paidLists, 0);
  EXPECT_LT(paidLists, lists);
  EXPECT_GT(timerResets, 0);
  // And it traded, paying what the trades took.
  EXPECT_GT(trades, 0);
}

}  // namespace
