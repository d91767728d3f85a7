#include "zkextension/TextMgr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zkextension::TextMgr;

// Uses EXPECT because the ASSERT macros need a function returning void. A parse error is therefore
// reported, but the document is still returned.
rapidjson::Document parse(const char* json) {
  rapidjson::Document document;
  document.Parse(json);
  EXPECT_FALSE(document.HasParseError()) << json;
  return document;
}

class TextMgrTable : public ::testing::Test {
protected:
  void SetUp() override {
    // Pairs are column and language. Column 0 holds the id, so the texts start at column 1, and
    // column 3 belongs to language 17.
    text.setMapping({{1, 0}, {2, 1}, {3, 17}});
    text.loadString(parse(R"([
      ["t_food", "Food", "Shiwu", "Nourriture"],
      ["t_two", "Line one<br>line two<br>"],
      ["t_dup", "first"],
      ["t_dup", "second"],
      ["ab", "never looked up"],
      ["t_", "never looked up"]
    ])"));
  }
  TextMgr text;
};

TEST_F(TextMgrTable, LanguageZeroShowsColumnOneOnceLoaded) {
  EXPECT_TRUE(text.isLoaded());
  EXPECT_EQ(text.getLanguage(), 0);
  EXPECT_EQ(text.getString("t_food"), "Food");
}

TEST_F(TextMgrTable, LineBreakMarkersBecomeNewLines) {
  EXPECT_EQ(text.getString("t_two"), "Line one\nline two\n");
}

TEST_F(TextMgrTable, LaterRowWithTheSameIdReplacesTheText) {
  EXPECT_EQ(text.getString("t_dup"), "second");
}

struct LookupCase {
  const char* id;
  const char* result;
};

class TextMgrLookup : public TextMgrTable, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(TextMgrLookup, OnlyLongTextIdsAreLookedUp) {
  EXPECT_EQ(text.getString(GetParam().id), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Ids, TextMgrLookup,
                         ::testing::Values(LookupCase{"t_x", "t_x"},  // no entry: the id itself
                                           LookupCase{"ab", "ab"},    // not a text id
                                           LookupCase{"t_", "t_"},    // too short to be one
                                           LookupCase{"", ""},
                                           LookupCase{"T_food", "T_food"},  // prefix is case-sensitive
                                           LookupCase{"x_food", "x_food"}, LookupCase{"t_food", "Food"}),
                         [](const ::testing::TestParamInfo<LookupCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

struct LanguageCase {
  int requested;
  int effective;
  const char* food;
};

class TextMgrLanguage : public TextMgrTable, public ::testing::WithParamInterface<LanguageCase> {};

// The requested code is kept as given even when another takes effect: 5 is still reported as
// requested while language 0 is shown.
TEST_P(TextMgrLanguage, SelectsTheTableOfTheEffectiveLanguage) {
  text.setLanguage(GetParam().requested);
  EXPECT_EQ(text.getRequestedLanguage(), GetParam().requested);
  EXPECT_EQ(text.getLanguage(), GetParam().effective);
  EXPECT_EQ(text.getString("t_food"), GetParam().food);
}

INSTANTIATE_TEST_SUITE_P(Codes, TextMgrLanguage,
                         ::testing::Values(LanguageCase{0, 0, "Food"}, LanguageCase{1, 1, "Shiwu"},
                                           LanguageCase{17, 17, "Nourriture"},
                                           LanguageCase{5, 0, "Food"},  // not a shown language: 0
                                           LanguageCase{-1, 0, "Food"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                           return "Code" + std::to_string(info.index);
                         });

TEST_F(TextMgrTable, LanguageWithoutATableCannotBeSelectedAndTheShownTableStays) {
  text.setLanguage(1);
  text.setLanguage(9);  // a shown language, but no column maps to it
  // The reported language and the table in use differ here: 9 is effective, but the texts still
  // come from language 1.
  EXPECT_EQ(text.getLanguage(), 9);
  EXPECT_EQ(text.getString("t_food"), "Shiwu");
}

TEST(TextMgrLoading, LanguageRequestedBeforeLoadingTakesEffectWhenLoaded) {
  TextMgr text;
  text.setMapping({{1, 0}, {2, 1}});
  text.setLanguage(1);
  // Nothing is loaded yet, so the id comes back; the request for language 1 is remembered until
  // the table arrives.
  EXPECT_EQ(text.getString("t_food"), "t_food");
  text.loadString(parse(R"([["t_food", "Food", "Shiwu"]])"));
  EXPECT_EQ(text.getString("t_food"), "Shiwu");
}

TEST(TextMgrLoading, ColumnsWithoutMappingGoToLanguageZero) {
  TextMgr text;
  // Only column 1 is mapped, to language 1. Column 2 therefore falls to language 0, the one shown
  // at first.
  text.setMapping({{1, 1}});
  text.loadString(parse(R"([["t_a", "column one", "column two"]])"));
  EXPECT_EQ(text.getString("t_a"), "column two");
  text.setLanguage(1);
  EXPECT_EQ(text.getString("t_a"), "column one");
}

// Bad input costs only the row or cell it is in: a bare string, an object, an empty row and a
// numeric id are passed over, and "t_ok" after them still loads. In "t_num" the number is dropped
// but the text in column 2 is kept for language 1.
TEST(TextMgrLoading, MalformedRowsAndCellsAreSkipped) {
  TextMgr text;
  text.setMapping({{1, 0}, {2, 1}});
  text.loadString(parse(R"([
    "t_loose", {"t_obj": "x"}, [], [12, "twelve"], ["t_num", 5, "five"], ["t_ok", "fine"]
  ])"));
  EXPECT_EQ(text.getString("t_ok"), "fine");
  EXPECT_EQ(text.getString("t_num"), "t_num");  // its column 1 was not a text
  text.setLanguage(1);
  EXPECT_EQ(text.getString("t_num"), "five");
}

TEST(TextMgrLoading, ASectionThatIsNotAnArrayLoadsNothing) {
  TextMgr text;
  text.loadString(parse(R"({"t_a": "A"})"));
  // Being loaded means that loadString has run, not that it found any texts.
  EXPECT_TRUE(text.isLoaded());
  EXPECT_EQ(text.getString("t_a"), "t_a");
}

TEST(TextMgrShared, SharedInstanceLivesUntilPurged) {
  TextMgr::sharedMgr()->loadString(parse(R"([["t_a", "A"]])"));
  EXPECT_EQ(TextMgr::sharedMgr()->getString("t_a"), "A");
  TextMgr::purgeMgr();
  EXPECT_EQ(TextMgr::sharedMgr()->getString("t_a"), "t_a");
  // Leaves no shared instance behind for later tests.
  TextMgr::purgeMgr();
}

}  // namespace
