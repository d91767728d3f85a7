#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using zkextension::UtilMgr;

struct DigitCase {
  double x;
  int digits;
};

class UtilMgrDigitCount : public ::testing::TestWithParam<DigitCase> {};

// Only the integer part counts and nothing is rounded first: 999.6 has 3 digits although it would
// round to 1000. Zero, negative numbers, infinity and NaN all give 1.
TEST_P(UtilMgrDigitCount, CountsDigitsOfTheIntegerPart) {
  EXPECT_EQ(UtilMgr::digitCount(GetParam().x), GetParam().digits) << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(Values, UtilMgrDigitCount,
                         ::testing::Values(DigitCase{0, 1}, DigitCase{9.99, 1}, DigitCase{10, 2}, DigitCase{99.9, 2},
                                           DigitCase{100, 3}, DigitCase{999.6, 3}, DigitCase{1000, 4},
                                           DigitCase{123456, 6}, DigitCase{1e15, 16}, DigitCase{1e24, 25},
                                           DigitCase{-5000, 1}, DigitCase{std::numeric_limits<double>::infinity(), 1},
                                           DigitCase{std::nan(""), 1}));

struct RoundCase {
  double x;
  int n;
  double expected;
};

class UtilMgrRoundSignificant : public ::testing::TestWithParam<RoundCase> {};

// Digits are dropped only left of the decimal point: 98765 to 2 digits is 98.765 thousands, so
// 99000, while 123.4 to 3 digits keeps its fraction. Halves go up, as 1250 gives 1300, and a carry
// may add a digit, as 9999 to 1 digit gives 10000.
TEST_P(UtilMgrRoundSignificant, KeepsNDigits) {
  EXPECT_DOUBLE_EQ(UtilMgr::roundSignificantDigit(GetParam().x, GetParam().n), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, UtilMgrRoundSignificant,
                         ::testing::Values(RoundCase{98765, 2, 99000}, RoundCase{1234.5, 2, 1200},
                                           RoundCase{1250, 2, 1300}, RoundCase{1249, 2, 1200},
                                           RoundCase{123.4, 3, 123.4}, RoundCase{123.4, 5, 123.4},
                                           RoundCase{45678, 3, 45700}, RoundCase{9999, 1, 10000}, RoundCase{5, 1, 5}));

struct ShortCase {
  double x;
  int digits;
  // Matters for values too small for a unit: 999.6 prints as 999.6 with it and as 1000, still
  // without a k, when it is off.
  bool oneDecimal;
  // Upper limit on decimals. Zeros within it are kept, so 5.5e9 with a limit of 2 gives 5.50.
  int maxDecimals;
  const char* sep;
  bool upper;
  const char* text;
};

class UtilMgrShortForm : public ::testing::TestWithParam<ShortCase> {};

TEST_P(UtilMgrShortForm, Formats) {
  const ShortCase& c = GetParam();
  EXPECT_EQ(UtilMgr::convertDoubleToShortForm(c.x, c.digits, c.oneDecimal, c.maxDecimals, c.sep, c.upper), c.text)
      << c.x;
}

INSTANTIATE_TEST_SUITE_P(
    Values, UtilMgrShortForm,
    ::testing::Values(
        ShortCase{999.6, 4, false, 2, "", false, "1000"}, ShortCase{999.6, 4, true, 2, "", false, "999.6"},
        ShortCase{1234, 4, false, 2, "", false, "1.23k"}, ShortCase{123456, 4, false, 2, "", false, "123.46k"},
        ShortCase{1234567, 4, false, 2, "", false, "1.23M"}, ShortCase{1234, 4, false, 2, "", true, "1.23K"},
        ShortCase{0, 4, false, 2, "", false, "0"}, ShortCase{42, 4, true, 2, "", false, "42.0"},
        ShortCase{-1234, 4, false, 2, "", false, "-1.23k"},
        ShortCase{12345, 1, false, 3, "", false, "12k"},    // 1 digit − 1 extra = 0 decimals
        ShortCase{1234, 9, false, 9, "", false, "1.234k"},  // never more than 3 decimals
        ShortCase{1234, 4, false, -2, "", false, "1k"},     // a negative cap gives none
        ShortCase{5.5e9, 4, false, 2, "\t", false, "5.50\tG"}, ShortCase{2e12, 4, false, 0, " ", true, "2 T"},
        ShortCase{3e15, 4, false, 1, "", false, "3.0P"}, ShortCase{4e18, 4, false, 1, "", false, "4.0E"},
        ShortCase{5e21, 4, false, 1, "", false, "5.0Z"}, ShortCase{6e24, 4, false, 1, "", false, "6.0Y"},
        ShortCase{6e28, 4, false, 2, "", false, "60000Y"},  // beyond the last unit
        ShortCase{1234, 4, false, 2, "x", true, "1.23XK"}),
    [](const ::testing::TestParamInfo<ShortCase>& info) { return "Case" + std::to_string(info.index); });

struct TimeCase {
  double seconds;
  // Counts printed units from the largest non-zero one: 3725 with 2 gives 1h2m. Minus one sets no
  // limit, and 0 gives an empty text.
  int maxUnits;
  const char* sep;
  bool upper;
  const char* text;
};

class UtilMgrTimeShortForm : public ::testing::TestWithParam<TimeCase> {};

TEST_P(UtilMgrTimeShortForm, Formats) {
  const TimeCase& c = GetParam();
  EXPECT_EQ(UtilMgr::convertDoubleToTimeShortForm(c.seconds, c.maxUnits, c.sep, c.upper), c.text) << c.seconds;
}

INSTANTIATE_TEST_SUITE_P(Values, UtilMgrTimeShortForm,
                         ::testing::Values(TimeCase{3725, 2, "", false, "1h2m"},
                                           TimeCase{3725, -1, "", false, "1h2m5s"}, TimeCase{120, -1, "", false, "2m"},
                                           TimeCase{0, -1, "", false, "0s"}, TimeCase{90061, 2, "", false, "1d1h"},
                                           TimeCase{90061, -1, "", false, "1d1h1m1s"},
                                           TimeCase{86400, -1, "", false, "1d"}, TimeCase{59.9, -1, "", false, "59s"},
                                           TimeCase{3725, 1, "", false, "1h"}, TimeCase{0, 0, "", false, ""},
                                           TimeCase{3725, -1, " ", false, "1 h 2 m 5 s "},
                                           TimeCase{3725, 2, "", true, "1H2M"}, TimeCase{86405, -1, "", false, "1d5s"}),
                         [](const ::testing::TestParamInfo<TimeCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

// Converting a double that does not fit to an integer is undefined in C++, so such values have to
// be caught before the split into units.
TEST(UtilMgrTimeShortFormBounds, ValuesNoClockReachesDoNotBreakTheText) {
  EXPECT_EQ(UtilMgr::convertDoubleToTimeShortForm(std::nan(""), -1, "", false), "0s");
  EXPECT_EQ(UtilMgr::convertDoubleToTimeShortForm(std::numeric_limits<double>::infinity(), -1, "", false), "0s");
  // The expected days are 1e15 / 86400 rounded down, so the huge input is held at about that many
  // seconds.
  EXPECT_EQ(UtilMgr::convertDoubleToTimeShortForm(1e300, 1, "", false), "11574074074d");
}

}  // namespace
