#include "net/protocol/FieldLimits.h"

#include <gtest/gtest.h>

namespace {

using net::protocol::fitsLimit;
using net::protocol::utf8Characters;

TEST(FieldLimits, CharactersAreCountedInValidUtf8Only) {
  struct Case {
    std::string text;
    std::optional<std::size_t> characters;
  };
  const Case cases[] = {
      {"", 0},
      {"Riverside", 9},
      {"\xC3\xA9t\xC3\xA9", 3},            // two-byte characters
      {"\xE6\x9D\x91\xE6\x9D\x91", 2},     // three-byte characters
      {"\xF0\x9F\x8C\xB2", 1},             // a four-byte character
      {"\xF4\x8F\xBF\xBF", 1},             // the last code point
      {"\xC3", std::nullopt},              // truncated
      {"a\x80", std::nullopt},             // a stray continuation byte
      {"\xC0\xAF", std::nullopt},          // an overlong two-byte form
      {"\xE0\x80\xAF", std::nullopt},      // an overlong three-byte form
      {"\xF0\x80\x80\xAF", std::nullopt},  // an overlong four-byte form
      {"\xED\xA0\x80", std::nullopt},      // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt},  // past U+10FFFF
      {"\xE6\x9D", std::nullopt},          // a three-byte character cut short
  };
  for (const Case& c : cases) EXPECT_EQ(utf8Characters(c.text), c.characters) << c.text;
}

TEST(FieldLimits, ATextFitsUpToItsLimitInCharactersWhateverItsBytes) {
  std::string cjk;
  for (int k = 0; k < 19; ++k) cjk += "\xE6\x9D\x91";
  EXPECT_TRUE(fitsLimit(cjk, net::protocol::kMaxPlayerNameChars));  // 57 bytes
  EXPECT_FALSE(fitsLimit(cjk + "a", net::protocol::kMaxPlayerNameChars));
  EXPECT_TRUE(fitsLimit(std::string(19, 'a'), net::protocol::kMaxPlayerNameChars));
  EXPECT_FALSE(fitsLimit(std::string(20, 'a'), net::protocol::kMaxPlayerNameChars));
  EXPECT_FALSE(fitsLimit("a\xC3", 5));  // short but not valid
}

}  // namespace
