/*
 * Checks two ways of treating malformed UTF-8. Counting, decoding and measuring prefixes accept it
 * and take each invalid byte as one character, while the UTF-16 conversions and the strict count
 * give no value at all. One table of labelled texts drives both the counting and the prefix test,
 * so a new row is checked by both. The other tests use byte sequences worked out by hand.
 */
#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace core;

struct CountCase {
  const char* label;
  std::string text;
  std::size_t characters;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes, some of which are not valid UTF-8.
void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.label;
}

class UtfCharacterCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(UtfCharacterCount, CountsCodePoints) {
  EXPECT_EQ(utf8::characterCount(GetParam().text), GetParam().characters);
  EXPECT_EQ(utf8::decode(GetParam().text).size(), GetParam().characters);
}

// The prefix of as many characters as the text has is the whole text, and each shorter prefix
// holds exactly that many characters.
TEST_P(UtfCharacterCount, PrefixesHoldTheirCharacterCount) {
  const std::string& text = GetParam().text;
  const std::size_t count = GetParam().characters;
  EXPECT_EQ(utf8::prefixBytes(text, count), text.size());
  // Asking for more characters than there are gives the whole text, not an error.
  EXPECT_EQ(utf8::prefixBytes(text, count + 3), text.size());
  for (std::size_t n = 0; n <= count; ++n)
    EXPECT_EQ(utf8::characterCount(std::string_view(text).substr(0, utf8::prefixBytes(text, n))), n) << n;
}

// The literal of the astral case is split before "b" because a hex escape takes every hex digit
// that follows, and b is one. In the last three cases no byte belongs to a valid sequence, so the
// count equals the number of bytes.
INSTANTIATE_TEST_SUITE_P(Texts, UtfCharacterCount,
                         ::testing::Values(CountCase{"empty", "", 0}, CountCase{"ascii", "abc", 3},
                                           CountCase{"two_byte", "caf\xC3\xA9", 4},
                                           CountCase{"ideographs", "\xE4\xB8\xAD\xE6\x96\x87", 2},
                                           CountCase{"astral",
                                                     "a\xF0\x9F\x98\x80"
                                                     "b",
                                                     3},
                                           CountCase{"invalid_bytes_count_one_each", "\xFF\xFE", 2},
                                           CountCase{"truncated_sequence", "\xE4\xB8", 2},
                                           CountCase{"overlong_slash", "\xC0\xAF", 2},
                                           CountCase{"encoded_surrogate", "\xED\xA0\x80", 3}));

TEST(UtfConversion, RoundTripsThroughUtf16IncludingSurrogatePairs) {
  const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
  const auto wide = utf8::toUtf16(text);
  ASSERT_TRUE(wide.has_value());
  // The last character, U+1F600, needs a pair: less 0x10000 it is 0xF600, whose upper ten bits
  // 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
  EXPECT_EQ(*wide, (std::u16string{u'A', 0x00E9, 0x4E2D, 0xD83D, 0xDE00}));
  const auto back = utf8::fromUtf16(*wide);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, text);
}

TEST(UtfConversion, RejectsMalformedInput) {
  EXPECT_FALSE(utf8::toUtf16("ab\xFF").has_value());
  EXPECT_FALSE(utf8::toUtf16("\xE4\xB8").has_value());
  // C0 AF spells '/' in two bytes although it fits in one, and such overlong forms are not valid.
  EXPECT_FALSE(utf8::toUtf16("\xC0\xAF").has_value());
  EXPECT_FALSE(utf8::fromUtf16(std::u16string{0xD83D}).has_value());        // lone high surrogate
  EXPECT_FALSE(utf8::fromUtf16(std::u16string{0xDE00, u'a'}).has_value());  // lone low surrogate
  EXPECT_FALSE(utf8::fromUtf16(std::u16string{0xD83D, u'a'}).has_value());  // high then not low
}

TEST(UtfConversion, DecodeReplacesInvalidBytesAndEncodeInverts) {
  EXPECT_EQ(utf8::decode("a\xFF"
                         "b"),
            (std::u32string{U'a', 0xFFFD, U'b'}));
  EXPECT_EQ(utf8::encode(U"x\u00E9\U0001F600"), "x\xC3\xA9\xF0\x9F\x98\x80");
  // A lone surrogate becomes the replacement character U+FFFD here, whereas fromUtf16 refuses it.
  EXPECT_EQ(utf8::encode(std::u32string{0xD800}), "\xEF\xBF\xBD");
}

TEST(UtfConversion, LastCharacterBytesFindsWholeSequence) {
  EXPECT_EQ(utf8::lastCharacterBytes(""), 0u);
  EXPECT_EQ(utf8::lastCharacterBytes("ab"), 1u);
  EXPECT_EQ(utf8::lastCharacterBytes("a\xC3\xA9"), 2u);
  EXPECT_EQ(utf8::lastCharacterBytes("\xE4\xB8\xAD"), 3u);
  EXPECT_EQ(utf8::lastCharacterBytes("a\xF0\x9F\x98\x80"), 4u);
  EXPECT_EQ(utf8::lastCharacterBytes("a\x80"), 1u);  // stray continuation byte
}

TEST(UtfConversion, PrefixBytesNeverSplitsASequence) {
  const std::string text =
      "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"
      "b";
  // The characters take 1, 2, 3, 4 and 1 bytes, so the prefixes end at the running sums 1, 3, 6,
  // 10 and 11.
  EXPECT_EQ(utf8::prefixBytes(text, 0), 0u);
  EXPECT_EQ(utf8::prefixBytes(text, 1), 1u);
  EXPECT_EQ(utf8::prefixBytes(text, 2), 3u);
  EXPECT_EQ(utf8::prefixBytes(text, 3), 6u);
  EXPECT_EQ(utf8::prefixBytes(text, 4), 10u);
  EXPECT_EQ(utf8::prefixBytes(text, 5), 11u);
  // A byte that starts no valid sequence is one character of its own.
  EXPECT_EQ(utf8::prefixBytes("\xFF\xC3\xA9", 1), 1u);
  // The cut-off sequence counts as two characters of one byte each, so a prefix of two characters
  // stops just before the "a".
  EXPECT_EQ(utf8::prefixBytes("\xE4\xB8"
                              "a",
                              2),
            2u);
}

}  // namespace

namespace {

// Malformed texts must give no count, even where characterCount gives one: C0 AF counts as 2
// there. F4 90 80 80 would be U+110000, just past the last code point U+10FFFF.
TEST(Utf8Strict, CountsWellFormedTextAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<std::size_t> count;
  };
  for (const Case& c :
       {Case{"", 0u}, Case{"abc", 3u}, Case{"\xE4\xB8\xAD\xE6\x96\x87", 2u}, Case{"a\xF0\x9F\x98\x80", 2u},
        Case{"a\x80", std::nullopt}, Case{"\xC0\xAF", std::nullopt}, Case{"\xED\xA0\x80", std::nullopt},
        Case{"\xF4\x90\x80\x80", std::nullopt}, Case{"\xE4\xB8", std::nullopt}}) {
    EXPECT_EQ(core::utf8::strictCharacterCount(c.text), c.count) << ::testing::PrintToString(std::string(c.text));
  }
}

}  // namespace
