// The number notations: the same amounts in the short form, scientific and engineering, with
// the short form's digits, decimals, separator and case.
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

namespace {

using zkextension::NumberNotation;
using zkextension::UtilMgr;

class Notation : public ::testing::Test {
protected:
  void TearDown() override { UtilMgr::setNumberNotation(NumberNotation::Short); }
};

TEST_F(Notation, EveryNotationWritesTheSameAmounts) {
  struct Case {
    double x;
    const char* shortForm;
    const char* scientific;
    const char* engineering;
  };
  // digits 4, at most 2 decimals, no separator, lower case (the resource values' form).
  for (const Case& c : {
           Case{0, "0", "0", "0"},
           Case{999, "999", "999", "999"},
           Case{1234, "1.23k", "1.23e3", "1.23e3"},
           Case{12345, "12.35k", "1.23e4", "12.35e3"},
           Case{123456, "123.46k", "1.23e5", "123.46e3"},
           Case{1234567, "1.23M", "1.23e6", "1.23e6"},
           Case{99999, "100.00k", "1.00e5", "100.00e3"},
           Case{999999, "1000.00k", "1.00e6", "1.00e6"},
           Case{-45678, "-45.68k", "-4.57e4", "-45.68e3"},
           Case{2.5e13, "25.00T", "2.50e13", "25.00e12"},
       }) {
    UtilMgr::setNumberNotation(NumberNotation::Short);
    EXPECT_EQ(UtilMgr::convertDoubleToShortForm(c.x, 4, false, 2, "", false), c.shortForm) << c.x;
    UtilMgr::setNumberNotation(NumberNotation::Scientific);
    EXPECT_EQ(UtilMgr::convertDoubleToShortForm(c.x, 4, false, 2, "", false), c.scientific) << c.x;
    UtilMgr::setNumberNotation(NumberNotation::Engineering);
    EXPECT_EQ(UtilMgr::convertDoubleToShortForm(c.x, 4, false, 2, "", false), c.engineering) << c.x;
  }
}

TEST_F(Notation, SeparatorCaseAndDecimalLimitsApplyAsInTheShortForm) {
  UtilMgr::setNumberNotation(NumberNotation::Scientific);
  EXPECT_EQ(UtilMgr::convertDoubleToShortForm(1234, 4, false, 3, "\t", true), "1.234\tE3");
  EXPECT_EQ(UtilMgr::convertDoubleToShortForm(1234, 4, false, 0, "", false), "1e3");
  EXPECT_EQ(UtilMgr::convertDoubleToShortForm(999.6, 4, true, 2, "", false), "999.6");  // three digits stay
  UtilMgr::setNumberNotation(NumberNotation::Engineering);
  EXPECT_EQ(UtilMgr::convertDoubleToShortForm(123456, 4, false, 1, "\t", true), "123.5\tE3");
  EXPECT_EQ(UtilMgr::getNumberNotation(), NumberNotation::Engineering);
}

TEST_F(Notation, StoredValuesOutOfRangeAreTheShortForm) {
  EXPECT_EQ(zkextension::numberNotationFromInt(0), NumberNotation::Short);
  EXPECT_EQ(zkextension::numberNotationFromInt(1), NumberNotation::Scientific);
  EXPECT_EQ(zkextension::numberNotationFromInt(2), NumberNotation::Engineering);
  EXPECT_EQ(zkextension::numberNotationFromInt(7), NumberNotation::Short);
  EXPECT_EQ(zkextension::numberNotationFromInt(-1), NumberNotation::Short);
}

}  // namespace
