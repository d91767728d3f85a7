// The name rules of the village-name screen: the length limit counted in characters (not bytes),
// the name the keyboard leaves behind, the field's starting text and what may be confirmed.
#include "screens/account/AccountNameRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using net::AccountNameRules;

// `n` copies of a piece of text.
std::string times(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

TEST(AccountNameRules, InsertionsAreRefusedPastNineteenCharacters) {
  const std::string e = "\xC3\xA9";      // é: two bytes, one character
  const std::string v = "\xE6\x9D\x91";  // a three-byte character
  struct Case {
    std::string current, inserted;
    bool accepted;
  };
  const Case cases[] = {
      {"", "a", true},
      {times("a", 18), "b", true},    // the 19th character
      {times("a", 19), "b", false},   // a 20th
      {times("a", 18), "bc", false},  // a paste that would pass the limit is refused whole
      {"", times("a", 19), true},
      {"", times("a", 20), false},
      {times("a", 18), e, true},
      {times("a", 19), e, false},
      {times(e, 18), e, true},              // 38 bytes, 19 characters
      {times("a", 9), times(v, 10), true},  // 39 bytes, 19 characters
      {times("a", 9), times(v, 11), false},
      {times(v, 19), "a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AccountNameRules::acceptsInsertion(c.current, c.inserted), c.accepted)
        << '"' << c.current << "\" + \"" << c.inserted << '"';
  }
}

TEST(AccountNameRules, ClosingTheKeyboardKeepsTypedTextOrGoesBackToTheProposedName) {
  EXPECT_EQ(AccountNameRules::nameAfterTyping("Oakvale", "Player12345678"), "Oakvale");
  EXPECT_EQ(AccountNameRules::nameAfterTyping("", "Player12345678"), "Player12345678");
  EXPECT_EQ(AccountNameRules::nameAfterTyping(" ", "Player12345678"), " ");
}

TEST(AccountNameRules, TheFieldStartsEmptyOnlyTheFirstTime) {
  EXPECT_EQ(AccountNameRules::textWhenOpening(true, "Player12345678"), "");
  EXPECT_EQ(AccountNameRules::textWhenOpening(false, "Player12345678"), "Player12345678");
  EXPECT_EQ(AccountNameRules::textWhenOpening(false, "Oakvale"), "Oakvale");
}

TEST(AccountNameRules, OnlyAnEmptyNameCannotBeConfirmed) {
  EXPECT_FALSE(AccountNameRules::canConfirm(""));
  EXPECT_TRUE(AccountNameRules::canConfirm("a"));
  EXPECT_TRUE(AccountNameRules::canConfirm("Player12345678"));
}

}  // namespace
