/*
 * Checks the decisions of the clan screen as plain function calls, with no scene, touch or
 * connection behind them. Times, counts and flags are passed in, so the edge of each rule can be
 * hit exactly. The first tests follow a text field from filtering an insertion to the text left on
 * closing; the later ones cover list refresh and scrolling, the challenge timer, member selection
 * and the texts and tables shown. The tests share no state and can run in any order.
 */
#include "screens/clan/GuildScreenRules.h"
#include "simulation/PlayerMgr.h"

#include <gtest/gtest.h>

using namespace clan::ui;

// Skipped characters do not end the search: "C-l a!n" passes over the hyphen and the space and
// stops at "Cla". Fewer than three matches are enough, as "a1" shows; the fallback is taken only
// when nothing matches.
TEST(GuildScreenRules, ShortFormTakesTheFirstThreeLettersOrDigitsInTheirCase) {
  struct Case {
    const char* text;
    const char* fallback;
    const char* expected;
  };
  const Case cases[] = {
      {"Clan of the hill", "New", "Cla"},
      {"C-l a!n", "New", "Cla"},
      {"New clan", "", "New"},
      {"a1", "New", "a1"},
      {"--- !!!", "Old", "Old"},  // no letter or digit: the previous one stays
      {"", "Old", "Old"},
      {"\xC3\xA9t\xC3\xA9 42", "New", "t42"},  // letters outside A-Z are skipped
  };
  for (const Case& c : cases) EXPECT_EQ(getShortForm(c.text, c.fallback), c.expected) << c.text;
}

namespace {
// std::string(n, c) can repeat only a single byte, so multi-byte characters need this loop.
std::string repeated(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}
}  // namespace

// The limits are 8 characters for the code, 3 for the short form, 15 for the name and 29 for both
// slogans. An insertion is taken or refused whole, never trimmed to fit.
TEST(GuildScreenRules, InsertionsAreLimitedPerFieldAndFilteredForCodeAndShortForm) {
  struct Case {
    int mode;
    std::string current;
    std::string insertion;
    bool accepted;
  };
  const Case cases[] = {
      {kInputCode, "ABCD123", "4", true},    // the 8th character
      {kInputCode, "ABCD1234", "X", false},  // a 9th is refused
      {kInputCode, "AB", "C-D", false},      // a hyphen refuses the whole insertion
      {kInputCode, "AB", "\n", true},        // a line feed always goes through
      {kInputShortForm, "AB", "C", true},
      {kInputShortForm, "ABC", "D", false},
      {kInputShortForm, "", "a b", false},
      {kInputName, std::string(14, 'x'), "y", true},
      {kInputName, std::string(15, 'x'), "y", false},
      {kInputName, "", "Hill - folk!", true},                // any character in a name
      {kInputName, std::string(14, 'x'), "\xC3\xA9", true},  // counted in characters, not bytes
      // Three-byte characters: 15 of them (45 bytes) are the limit the server holds too.
      {kInputName, repeated("\xE6\x9D\x91", 14), "\xE6\x9D\x91", true},
      {kInputName, repeated("\xE6\x9D\x91", 15), "\xE6\x9D\x91", false},
      {kInputSlogan, repeated("\xE6\x9D\x91", 29), "y", false},
      {kInputSlogan, std::string(28, 'x'), "y", true},
      {kInputSlogan, std::string(29, 'x'), "y", false},
      {kInputOwnSlogan, std::string(29, 'x'), "y", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(acceptInsertion(c.mode, c.current, c.insertion), c.accepted)
        << "mode " << c.mode << " '" << c.current << "' + '" << c.insertion << "'";
  }
}

// Only the short form uses the third argument; the code simply stays empty. Typed text wins over
// any fallback.
TEST(GuildScreenRules, AnEmptyFieldFallsBackToItsStandingText) {
  EXPECT_EQ(closedText(kInputName, "", "Abc"), "New clan");
  EXPECT_EQ(closedText(kInputShortForm, "", "Abc"), "Abc");
  EXPECT_EQ(closedText(kInputCode, "", "Abc"), "");
  EXPECT_EQ(closedText(kInputSlogan, "", "Abc"), "Welcome to our clan");
  EXPECT_EQ(closedText(kInputOwnSlogan, "", "Abc"), "Welcome to our clan");
  EXPECT_EQ(closedText(kInputName, "Typed", "Abc"), "Typed");
}

TEST(GuildScreenRules, FieldsSlideAndHoldAsTheirModeSays) {
  EXPECT_EQ(inputField(kInputName).slideUp, 250);
  EXPECT_EQ(inputField(kInputSlogan).slideUp, 290);
  EXPECT_EQ(inputField(kInputOwnSlogan).slideUp, 100);
  EXPECT_EQ(inputField(kInputShortForm).slideUp, 250);
  // Agrees with the slide of 100 times the dimension factor that the scene test expects after a
  // touch on the code box.
  EXPECT_EQ(inputField(kInputCode).slideUp, 100);
  EXPECT_STREQ(inputField(kInputCode).placeholder, "enter clan code");
  EXPECT_STREQ(inputField(kInputShortForm).placeholder, "short form");
  EXPECT_TRUE(inputField(kInputCode).lettersAndDigits);
  EXPECT_FALSE(inputField(kInputSlogan).lettersAndDigits);
}

// The arguments are the present time, the time of the list and the period: 600 - (1000 - 900)
// leaves 500. At exactly 600 seconds the result is already negative, not 0, and a negative result
// is what asks for a refresh.
TEST(GuildScreenRules, RefreshCountdownFollowsTheAgeOfTheClanList) {
  EXPECT_EQ(refreshTimeLeft(1000, 900, 600), 500);
  EXPECT_EQ(refreshTimeLeft(1000, 1000, 600), 600);
  EXPECT_EQ(refreshTimeLeft(1000, 401, 600), 1);
  EXPECT_LT(refreshTimeLeft(1000, 400, 600), 0);  // 600 s old: refresh now
  EXPECT_LT(refreshTimeLeft(1000, 0, 600), 0);
  EXPECT_LT(refreshTimeLeft(1000, 2000, 600), 0);  // a list time ahead of the clock is not trusted
}

TEST(GuildScreenRules, ScrollingStopsOnePastTheLastPage) {
  // Steps are whole rows, cut toward zero in both directions: -33 over 16 gives -2, where rounding
  // down would give -3.
  EXPECT_EQ(dragSteps(33, 16), 2);
  EXPECT_EQ(dragSteps(-33, 16), -2);
  EXPECT_EQ(dragSteps(15, 16), 0);
  // 20 members, 7 visible: at most 14.
  EXPECT_EQ(scrollFirstRow(12, 5, 20, 7), 14);
  EXPECT_EQ(scrollFirstRow(2, -5, 20, 7), 0);
  EXPECT_EQ(scrollFirstRow(3, 2, 20, 7), 5);
  EXPECT_EQ(visibleRows(true), 8);
  EXPECT_EQ(visibleRows(false), 7);
  EXPECT_EQ(rowHeight(true, 2), 42);
  EXPECT_EQ(rowHeight(false, 1), 16);
}

TEST(GuildScreenRules, ChallengeTimerOpensTheBattleAfterNineHundredSeconds) {
  // Must stay above 901, because the subtractions below are unsigned and would wrap around.
  const std::uint32_t now = 100000;
  EXPECT_TRUE(challengeState(now, now - 901).battle);
  // The limit is strict: at exactly 900 seconds the countdown reads 0 but the battle is not open
  // yet.
  EXPECT_FALSE(challengeState(now, now - 900).battle);
  EXPECT_EQ(challengeState(now, now - 900).secondsLeft, 0u);
  EXPECT_FALSE(challengeState(now, now - 600).battle);
  EXPECT_EQ(challengeState(now, now - 600).secondsLeft, 300u);
  EXPECT_TRUE(challengeState(now, 0).battle);  // never challenged
}

TEST(GuildScreenRules, JoinFailuresHaveTheirMessages) {
  EXPECT_EQ(joinFailMessage(1), "the clan is full");
  EXPECT_EQ(joinFailMessage(2), "the guild code is not found");
  EXPECT_EQ(joinFailMessage(3), "the clan does not exist");
  // Codes without a message, 0 as well as unknown ones, give an empty text.
  EXPECT_EQ(joinFailMessage(0), "");
  EXPECT_EQ(joinFailMessage(9), "");
}

// The arguments are the selected row, the tapped row and a flag. Tapping the selected row again
// clears the selection to -1. With the flag set the row is selected, but the button still says
// "Quit" instead of "Kick".
TEST(GuildScreenRules, MemberTapsToggleTheSelectionAndNameTheButton) {
  Selection s = tapMember(-1, 3, false);
  EXPECT_EQ(s.selected, 3);
  EXPECT_EQ(s.button, "Kick");
  s = tapMember(3, 3, false);
  EXPECT_EQ(s.selected, -1);
  EXPECT_EQ(s.button, "Quit");
  s = tapMember(3, 0, true);
  EXPECT_EQ(s.selected, 0);
  EXPECT_EQ(s.button, "Quit");
}

TEST(GuildScreenRules, BonusLineJoinsTheThreeSharesAndTheirSum) {
  std::string text;
  // A piece with an icon is written as its path in angle brackets, so one string comparison checks
  // texts, icons and their order together.
  for (const LinePiece& p : bonusLine(5, 10, 7)) text += p.icon.empty() ? p.text : "<" + p.icon + ">";
  EXPECT_EQ(text,
            "Resource Gain = 5\t%\t(<ico/resource/ico_member.png>) + 10\t%\t(<ico/resource/ico_win.png>) + "
            "7\t%\t(<ico/resource/ico_killed.png>) = 22\t%");
}

// The victories 1.9 and 2.9 count as 1 + 2 = 3, while truncating their sum of 4.8 would give 4.
// The other two columns differ in the same way: 10 and not 11, 3 and not 4.
TEST(GuildScreenRules, MemberTotalsTruncateEachValueBeforeAdding) {
  const MemberTotals t = memberTotals({{1.9f, 10.5f, 0.9f}, {2.9f, 0.6f, 3.2f}});
  EXPECT_EQ(t.victories, 3);
  EXPECT_EQ(t.rob, 10);
  EXPECT_EQ(t.kills, 3);
}

TEST(GuildScreenRules, RewardTablesAndTabColours) {
  // The screen shows what the server pays: the protocol's gift tables.
  const char* robAmounts[] = {"+1K", "+500", "+300", "+100", "+50", "+10"};
  const char* slayAmounts[] = {"+100", "+50", "+30", "+10", "+5", "+1"};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(rewardTable(1)[k].amount, robAmounts[k]) << k;
    EXPECT_EQ(rewardTable(2)[k].amount, slayAmounts[k]) << k;
  }
  // The tab is part of the text and sets the ordinal ending apart from the range.
  EXPECT_STREQ(rewardTable(1)[5].ranks, "1001-10k\tth");
  const Rgb rob = tabBackground(2);
  EXPECT_EQ(rob.r, 133);
  EXPECT_EQ(rob.g, 81);
  EXPECT_EQ(rob.b, 90);
  EXPECT_EQ(tabBackground(0).r, 31);
  EXPECT_EQ(tabBackground(3).b, 155);
}

// Known clans come first and leave the status empty whatever the connection. Without any, being
// offline outranks waiting, so the waiting text appears only online.
TEST(GuildScreenRules, TheListStatusFollowsTheConnectionAndTheAnswer) {
  const struct {
    bool online, awaiting;
    std::size_t clans;
    std::string text;
  } cases[] = {
      {true, true, 0, clan::ui::kListWaiting},
      {true, false, 0, clan::ui::kListEmpty},
      {false, true, 0, simulation::PlayerMgr::kOffline},
      {false, false, 0, simulation::PlayerMgr::kOffline},
      {true, true, 3, ""},
      {false, false, 1, ""},  // clans known from before are shown, offline too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clan::ui::listStatusText(c.online, c.awaiting, c.clans), c.text)
        << c.online << c.awaiting << " " << c.clans;
  }
}
