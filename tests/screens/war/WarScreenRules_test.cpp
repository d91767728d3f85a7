// The war screen's rules as plain functions: the refresh countdown, what the target cards and
// the record rows show, which records get a row, scrolling and arrows, and tap outcomes.
#include "war/WarTarget.h"
#include "screens/war/WarScreenRules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace war::ui;

namespace {

TEST(WarScreenRules, RefreshCountdownFromTheTargetListsAge) {
  struct Case {
    std::uint32_t elapsed;
    int left;
  };
  const Case cases[] = {{0, 300}, {100, 200}, {299, 1}, {300, -1}, {301, -1}, {100000, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(refreshTimeLeft(5000 + c.elapsed, 5000, 300), c.left) << c.elapsed;
  }
  // A list stamped after now (the clock went back) counts as just received.
  EXPECT_EQ(refreshTimeLeft(5000, 5100, 300), 300);
}

TEST(WarScreenRules, ARecordsShownAgeRoundsUpTheFirstTenMinutes) {
  struct Case {
    std::uint32_t d, shown;
  };
  const Case cases[] = {{0, 300}, {200, 300}, {300, 300}, {301, 600}, {450, 600}, {599, 600}, {600, 600}, {700, 700}};
  for (const Case& c : cases) EXPECT_EQ(shownAge(c.d), c.shown) << c.d;
}

TEST(WarScreenRules, OnlyFinishedRecordsAmongTheNewestThirtyGetRows) {
  std::vector<engine::RefPtr<war::WarRecord>> owned;
  std::vector<const war::WarRecord*> records;
  for (int i = 0; i < 35; ++i) {
    auto r = war::WarRecord::create();
    r->playerId = static_cast<std::uint32_t>(i);
    // Three of the newest thirty (indexes 5 to 34) are not finished, and one of the older five.
    r->finished = !(i == 10 || i == 20 || i == 34 || i == 2);
    records.push_back(r.get());
    owned.push_back(r);
  }
  const std::vector<std::size_t> shown = shownRecords(records);
  ASSERT_EQ(shown.size(), 27u);
  EXPECT_EQ(shown.front(), 33u);  // newest first; 34 is unfinished
  EXPECT_EQ(shown.back(), 5u);    // never older than the newest thirty
  for (std::size_t k = 1; k < shown.size(); ++k) EXPECT_GT(shown[k - 1], shown[k]);
  for (std::size_t i : shown) EXPECT_TRUE(records[i]->finished);
  EXPECT_TRUE(shownRecords({}).empty());
}

TEST(WarScreenRules, TheEmptyCardAndATargetsCard) {
  const TargetCard empty = targetCard(nullptr, "ignored", true, "Loading...");
  EXPECT_EQ(empty.id, 0u);
  EXPECT_EQ(empty.name, "Loading...");
  EXPECT_EQ(empty.value, 0);
  EXPECT_EQ(empty.flag, 0);
  EXPECT_TRUE(empty.nameMissing);

  auto target = war::WarTarget::create(42, 1234.0, 7, "RAD");
  const TargetCard card = targetCard(target.get(), "Raider", true, "Loading...");
  EXPECT_EQ(card.id, 42u);
  EXPECT_EQ(card.name, "Raider");
  EXPECT_EQ(card.value, 1234.0);
  EXPECT_EQ(card.flag, 7);
  EXPECT_EQ(card.shortForm, "RAD");
  EXPECT_FALSE(card.nameMissing);

  auto clanless = war::WarTarget::create(43, 5.0, -2, "XYZ");
  const TargetCard noFlag = targetCard(clanless.get(), "Loading...", false, "Loading...");
  EXPECT_EQ(noFlag.flag, 0);
  EXPECT_EQ(noFlag.shortForm, "");
  EXPECT_TRUE(noFlag.nameMissing);
}

TEST(WarScreenRules, ScrollingStopsOneRowPastTheLastPage) {
  // 12 rows: the first visible row never passes 8.
  EXPECT_EQ(scrollFirstRow(0, 3, 12), 3);
  EXPECT_EQ(scrollFirstRow(6, 1, 12), 7);
  EXPECT_EQ(scrollFirstRow(7, 1, 12), 8);
  EXPECT_EQ(scrollFirstRow(7, 5, 12), 8);
  EXPECT_EQ(scrollFirstRow(8, 1, 12), 8);
  EXPECT_EQ(scrollFirstRow(3, -2, 12), 1);
  EXPECT_EQ(scrollFirstRow(1, -4, 12), 0);
}

TEST(WarScreenRules, ArrowsFollowTheFirstVisibleRow) {
  struct Case {
    int first, rows;
    bool up, down;
  };
  const Case cases[] = {{0, 0, false, false}, {0, 3, false, false}, {0, 5, false, false}, {0, 6, false, true},
                        {0, 12, false, true}, {6, 12, true, true},  {7, 12, true, false}, {8, 12, true, false}};
  for (const Case& c : cases) {
    const Arrows a = arrowsFor(c.first, c.rows);
    EXPECT_EQ(a.up, c.up) << c.first << " of " << c.rows;
    EXPECT_EQ(a.down, c.down) << c.first << " of " << c.rows;
  }
}

TEST(WarScreenRules, DragStepsAreWholeRowsTowardZero) {
  EXPECT_EQ(dragSteps(15.9f, 16), 0);
  EXPECT_EQ(dragSteps(33, 16), 2);
  EXPECT_EQ(dragSteps(-33, 16), -2);
  EXPECT_EQ(dragSteps(-20, 16), -1);
  EXPECT_EQ(dragSteps(50, 0), 0);
}

TEST(WarScreenRules, TapsNeedSoldiersAndAnOpenRecord) {
  EXPECT_EQ(cardTap(0), TapOutcome::kNeedSoldiers);
  EXPECT_EQ(cardTap(3), TapOutcome::kStrike);
  EXPECT_EQ(recordTap(true, 10), TapOutcome::kNothing);
  EXPECT_EQ(recordTap(true, 0), TapOutcome::kNothing);
  EXPECT_EQ(recordTap(false, 0), TapOutcome::kNeedSoldiers);
  EXPECT_EQ(recordTap(false, 1), TapOutcome::kStrike);
}

TEST(WarScreenRules, SizesAndPlacesByScreenClass) {
  const ScreenClass phone{false, false, 1};
  const ScreenClass wide{true, false, 1};
  const ScreenClass pad{false, true, 2};
  EXPECT_EQ(rowHeight(phone), 16);
  EXPECT_EQ(rowHeight(wide), 22);
  EXPECT_EQ(rowHeight(pad), 32);
  EXPECT_EQ(rowStripHeight(phone), 14);
  EXPECT_EQ(rowStripHeight(wide), 20);
  EXPECT_EQ(listHeight(phone), 82);
  EXPECT_EQ(listBottom(pad), 140);

  EXPECT_EQ(cardPlace(phone, 0).x, -70);
  EXPECT_EQ(cardPlace(phone, 1).x, 90);
  EXPECT_EQ(cardPlace(phone, 0).y, 50);
  EXPECT_EQ(cardPlace(wide, 1).y, 40);
  EXPECT_EQ(cardPlace(pad, 0).y, 90);
  EXPECT_EQ(refreshPlace(phone).y, 15);
  EXPECT_EQ(refreshPlace(wide).y, 5);
  EXPECT_EQ(refreshPlace(pad).y, 20);

  // Item 0 is the rightmost of the top row, item 5 the leftmost, item 6 starts the second row.
  EXPECT_EQ(troopPlace(phone, 0).x, 130);
  EXPECT_EQ(troopPlace(phone, 5).x, -130);
  EXPECT_EQ(troopPlace(phone, 6).x, 130);
  EXPECT_EQ(troopPlace(pad, 0).x, 300);
  EXPECT_EQ(troopPlace(phone, 6).y - troopPlace(phone, 0).y, 20);
  // On 16:9 screens the grid is 10 lower, and its second row another 5.
  EXPECT_EQ(troopPlace(wide, 0).y - troopPlace(phone, 0).y, 10);
  EXPECT_EQ(troopPlace(wide, 6).y - troopPlace(wide, 0).y, 25);
}

TEST(WarScreenRules, TroopRowsHangFromTheTopUnlessTheListIsInTheWay) {
  const ScreenClass phone{false, false, 1};
  const ScreenClass wide{true, false, 1};
  // Plenty of room under the top: the rows hang 9 and 29 below it (16:9: 19 and 44).
  EXPECT_EQ(troopRowY(phone, 0, 400, 200), 391);
  EXPECT_EQ(troopRowY(phone, 1, 400, 200), 371);
  EXPECT_EQ(troopRowY(wide, 0, 400, 200), 381);
  EXPECT_EQ(troopRowY(wide, 1, 400, 200), 356);
  // A list 18 under the top (a 3:2 phone): the rows stand on the list, 20 apart.
  EXPECT_EQ(troopRowY(phone, 1, 210, 192), 202);
  EXPECT_EQ(troopRowY(phone, 0, 210, 192), 222);
}

TEST(WarScreenRules, CardsAreKeptInsideTheScreen) {
  EXPECT_EQ(keepInside(250, 75, 0, 320), 245);
  EXPECT_EQ(keepInside(90, 75, 0, 320), 90);
  EXPECT_EQ(keepInside(60, 75, 0, 320), 75);
}

}  // namespace

namespace {

TEST(WarScreenRulesTroops, ATroopIsExplainedByItsNameStrengthAndCount) {
  struct Case {
    const char* name;
    double attack, hitPoints;
    const char* owned;
    const char* text;
  };
  const Case cases[] = {
      {"Wooden club", 6, 10, "0", "Wooden club: attack 6, hit points 10.\nYou have 0."},
      {"Catapult", 360, 40, "1.20k", "Catapult: attack 360, hit points 40.\nYou have 1.20k."},
      {"Sling", 2.5, 6, "3", "Sling: attack 2.5, hit points 6.\nYou have 3."},
  };
  for (const Case& c : cases) EXPECT_EQ(war::ui::troopExplanation(c.name, c.attack, c.hitPoints, c.owned), c.text);
}

TEST(WarScreenRulesTroops, TroopIconsAreScaledToTheirShownHeightAtMostTwice) {
  EXPECT_FLOAT_EQ(war::ui::troopIconScale(28, 14), 0.5f);
  EXPECT_FLOAT_EQ(war::ui::troopIconScale(10, 14), 1.4f);
  EXPECT_FLOAT_EQ(war::ui::troopIconScale(4, 14), 2.0f);
  EXPECT_FLOAT_EQ(war::ui::troopIconScale(0, 14), 1.0f);  // no picture: nothing to scale
}

}  // namespace
