// The reader turns named-field rows into the positional rows of the settings file, and names
// the file, row and field of every problem in a malformed source.
#include "content/tools/CatalogueSchema.h"
#include "content/tools/SectionReader.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace content {
namespace {

// The writer adds no spaces, so a row can be compared as one exact string. It also writes decimals
// with a point, so 18 and 18.0 stay distinct and the column's type is checked along with its
// value. The buffer is copied into the returned string before it goes away.
std::string compact(const rapidjson::Value& v) {
  rapidjson::StringBuffer b;
  rapidjson::Writer<rapidjson::StringBuffer> w(b);
  v.Accept(w);
  return b.GetString();
}

// Wraps one or more comma-separated row objects in the top-level object the reader expects. The
// file name is only a label for error messages; no file is opened.
SectionReadResult readRows(int section, const std::string& rows) {
  return SectionReader::read(CatalogueSchema::forSection(section), "fixture.json", "{\"rows\": [" + rows + "]}");
}

TEST(ContentReader, ItemRowBecomesTwentyNineColumnsInLayoutOrder) {
  // The limits reuse 18 for production, but attack, given as 18, must come out as 18.0 because its
  // column is a decimal. The five zeros after the costs and the two 0.0 after the hit points are
  // constant columns with no field in the source.
  const auto r = readRows(CatalogueSchema::Items, R"({
    "id": 12, "group": 3, "name": "t_a", "description": "t_b", "icon": "mapitem/x.png", "buildTime": 30,
    "cost": {"food": 1, "water": 2, "production": 3, "prayer": 4, "population": 5},
    "limits": {"food": 16, "water": 17, "production": 18, "prayer": 19, "population": 20},
    "attack": 18, "hitPoints": 90.5, "picture": {"x": -2, "y": 0.5, "scale": 1.4, "rotation": 10}})");
  // Stops before the row is indexed. The streamed message is evaluated only on failure, when the
  // list has a first error to show.
  ASSERT_TRUE(r.errors.empty()) << r.errors.front().text();
  ASSERT_EQ(r.section.size(), 1u);
  EXPECT_EQ(
      compact(r.section.rows()[0].output()),
      R"([12,3,"t_a","t_b","mapitem/x.png",30,1,2,3,4,5,0,0,0,0,0,16,17,18,19,20,18.0,90.5,0.0,0.0,-2.0,0.5,1.4,10.0])");
}

TEST(ContentReader, OptionalFieldsTakeTheirDefaults) {
  // Only the required fields are given. Everything else becomes zero except the picture scale,
  // which becomes 1.0; a scale of 0 would be out of range, as a malformed case below shows.
  const auto r =
      readRows(CatalogueSchema::Items,
               R"({"id": 4, "group": 2, "name": "t_a", "description": "t_b", "icon": "b/h.png", "buildTime": 0})");
  ASSERT_TRUE(r.errors.empty()) << r.errors.front().text();
  EXPECT_EQ(compact(r.section.rows()[0].output()),
            R"([4,2,"t_a","t_b","b/h.png",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0.0,0.0,0.0,0.0,0.0,0.0,1.0,0.0])");
}

TEST(ContentReader, TechnologyBonusesAreWrittenWaterFoodProductionFaithPopulation) {
  // The source gives food 7 before water 6, and the row must hold 6 and then 7, so the layout
  // decides the order and not the source. The costs keep food first: 13, then 14.
  const auto r = readRows(CatalogueSchema::Technologies, R"({
    "id": 2, "name": "t_a", "description": "t_b", "icon": "t.png", "requires": [1], "unlocks": [4, 6],
    "bonus": {"food": 7, "water": 6, "production": 8, "faith": 9, "population": 10}, "tapBonus": 11,
    "researchTime": 12, "cost": {"food": 13, "water": 14, "production": 15, "prayer": 16, "population": 17}})");
  ASSERT_TRUE(r.errors.empty()) << r.errors.front().text();
  EXPECT_EQ(compact(r.section.rows()[0].output()),
            R"([2,"t_a","t_b","t.png",[1],[4,6],6,7,8,9,10,11,12,13,14,15,16,17])");
}

// The Chinese column is left out when the field is absent, not written as an empty text, so rows
// of this section can differ in length.
TEST(ContentReader, TextWithoutChineseHasTwoColumnsAndWithItThree) {
  const auto r =
      readRows(CatalogueSchema::Texts, R"({"id": "t_a", "en": "Food"}, {"id": "t_b", "en": "Water", "zh": "水"})");
  ASSERT_TRUE(r.errors.empty()) << r.errors.front().text();
  EXPECT_EQ(compact(r.section.rows()[0].output()), R"(["t_a","Food"])");
  EXPECT_EQ(compact(r.section.rows()[1].output()), R"(["t_b","Water","水"])");
}

TEST(ContentReader, HairLevelPointsBecomeTwoArraysAndTheKeptColumnZero) {
  // The list of points is split by member: x gives [0,3] and y gives [1,2]. The same index in both
  // arrays is the same point. The 0 after the background is a constant column.
  const auto r = readRows(CatalogueSchema::HairLevels, R"({"level": 1, "background": "hairlv01", "width": 4,
    "height": 3, "cellSize": 4, "points": [{"x": 0, "y": 1}, {"x": 3, "y": 2}], "anchor": {"x": 4, "y": 12}})");
  ASSERT_TRUE(r.errors.empty()) << r.errors.front().text();
  EXPECT_EQ(compact(r.section.rows()[0].output()), R"([1,"hairlv01",0,4,3,4,[0,3],[1,2],4,12])");
}

TEST(ContentReader, ColourAttributesAreWrittenInTheOrderABGECP) {
  // The source names P, A and E in mixed order and leaves out the rest. Each value goes to the
  // slot of its letter and a missing letter becomes 0, which gives [1,0,0,4,0,6].
  const auto r = readRows(CatalogueSchema::HairColours,
                          R"({"id": 5, "red": 1, "green": 2, "blue": 3, "attributes": {"P": 6, "A": 1, "E": 4}})");
  ASSERT_TRUE(r.errors.empty()) << r.errors.front().text();
  EXPECT_EQ(compact(r.section.rows()[0].output()), R"([5,1,2,3,[1,0,0,4,0,6]])");
}

TEST(ContentReader, TutorialTextsAreNumberedAndStepsWriteTheFlagAsAnInteger) {
  // Row numbers have no source field and start at 1, so the second row begins with 2.
  const auto texts = readRows(CatalogueSchema::TutorialTexts,
                              R"({"state": 3, "step": 1, "text": "Tap [1]"}, {"state": 4, "step": 1, "text": "b"})");
  ASSERT_TRUE(texts.errors.empty());
  EXPECT_EQ(compact(texts.section.rows()[1].output()), R"([2,4,1,"b"])");
  // The source flag true is written as 1. The second row leaves out both prerequisite and flag,
  // and each becomes 0.
  const auto steps =
      readRows(CatalogueSchema::TutorialSteps,
               R"({"state": 4, "prerequisite": 3, "automatic": true, "lastStep": 2}, {"state": 5, "lastStep": 1})");
  ASSERT_TRUE(steps.errors.empty());
  EXPECT_EQ(compact(steps.section.rows()[0].output()), "[4,3,1,2]");
  EXPECT_EQ(compact(steps.section.rows()[1].output()), "[5,0,0,1]");
}

TEST(ContentReader, NoteFieldsAreAllowedAndNotWritten) {
  // Calls the reader directly because the helper's wrapper has no place for a note at file level.
  // The note in the row must not add a column either.
  const auto r = SectionReader::read(
      CatalogueSchema::forSection(CatalogueSchema::Resources), "f.json",
      R"({"note": "file note", "rows": [{"id": 0, "name": "t_a", "icon": "a.png", "note": "why"}]})");
  ASSERT_TRUE(r.errors.empty());
  EXPECT_EQ(compact(r.section.rows()[0].output()), R"([0,"t_a","a.png"])");
}

struct MalformedCase {
  const char* name;
  int section;
  const char* source;  // whole file text
  // Empty when the problem belongs to the file as a whole, such as invalid JSON or missing rows;
  // otherwise the index counts from 0.
  std::optional<std::size_t> rowIndex;
  // Made from the row's key fields, as in "id 4" or "state 3, step 1". It is empty if the row is
  // not an object or its id is a number too large to read, while an id given as text is quoted in
  // it.
  const char* rowLabel;
  // The path inside the row, with list positions, as in "requires[1]" or "points[0].y". It is
  // empty when the row itself, or the JSON, is at fault.
  const char* field;
  const char* message;  // a part of the message
};

// Lets GoogleTest print a case by its name; without it a failure would show the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const MalformedCase& c) {
  return os << c.name;
}

class ContentReaderErrors : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(ContentReaderErrors, NameTheFileRowAndField) {
  const MalformedCase& c = GetParam();
  const auto r = SectionReader::read(CatalogueSchema::forSection(c.section), "fixture.json", c.source);
  // One fault must give exactly one error: a group given as text, for instance, must not be
  // reported as missing too. The assertion also protects the access to the first error below.
  ASSERT_EQ(r.errors.size(), 1u) << (r.errors.empty() ? "no error"
                                                      : r.errors[0].text() + " / " + r.errors.back().text());
  const SourceError& e = r.errors[0];
  EXPECT_EQ(e.file, "fixture.json");
  EXPECT_EQ(e.rowIndex, c.rowIndex);
  EXPECT_EQ(e.rowLabel, c.rowLabel);
  EXPECT_EQ(e.field, c.field);
  EXPECT_NE(e.message.find(c.message), std::string::npos) << e.text();
  EXPECT_NE(e.text().find("fixture.json"), std::string::npos);
  // A row with a problem is not kept.
  if (c.rowIndex) {
    // The index of a kept row is its place in the source, not in the result. With a repeated id,
    // row 0 may stay and only row 1 must be gone.
    for (const SourceRow& row : r.section.rows()) {
      EXPECT_NE(row.index(), *c.rowIndex);
    }
  }
}

constexpr int kItems = CatalogueSchema::Items;
// A macro, because only string literals join at compile time. It holds the required item fields
// other than id and group and has no trailing comma, so each case puts it last in the row.
#define ITEM_BASE R"("name": "t_a", "description": "t_b", "icon": "b/h.png", "buildTime": 5)"

// Each source has a single fault, to suit the check for exactly one error. The huge id is the
// largest unsigned 64-bit number and must be reported as out of range, not as a wrong type. For
// tutorial texts the key is state and step together: row 1 shares only the state with row 0 and
// passes, while row 2 repeats both.
const MalformedCase kMalformed[] = {
    {"MissingField", kItems, R"({"rows": [{"id": 4, )" ITEM_BASE "}]}", 0, "id 4", "group", "missing"},
    {"StringForInteger", kItems, R"({"rows": [{"id": 4, "group": "3", )" ITEM_BASE "}]}", 0, "id 4", "group",
     "expected an integer, found a string"},
    {"DecimalForInteger", CatalogueSchema::Items,
     R"({"rows": [{"id": 4, "group": 3, "name": "t_a", "description": "t_b", "icon": "b/h.png", "buildTime": 2.5}]})",
     0, "id 4", "buildTime", "expected an integer, found a decimal number"},
    {"OutOfRange", CatalogueSchema::Resources, R"({"rows": [{"id": 9, "name": "t_a", "icon": "a.png"}]})", 0, "id 9",
     "id", "value 9 is out of range [0, 8]"},
    {"HugeInteger", CatalogueSchema::Resources,
     R"({"rows": [{"id": 18446744073709551615, "name": "t_a", "icon": "a.png"}]})", 0, "", "id",
     "value 18446744073709551615 is out of range [0, 8]"},
    {"NegativeCost", kItems, R"({"rows": [{"id": 4, "group": 3, "cost": {"food": -1}, )" ITEM_BASE "}]}", 0, "id 4",
     "cost.food", "out of range"},
    {"DecimalOutOfRange", kItems, R"({"rows": [{"id": 4, "group": 3, "picture": {"scale": 0}, )" ITEM_BASE "}]}", 0,
     "id 4", "picture.scale", "out of range"},
    {"UnknownField", kItems, R"({"rows": [{"id": 4, "group": 3, "colour": 1, )" ITEM_BASE "}]}", 0, "id 4", "colour",
     "unknown field"},
    {"UnknownNestedField", kItems, R"({"rows": [{"id": 4, "group": 3, "cost": {"foood": 1}, )" ITEM_BASE "}]}", 0,
     "id 4", "cost.foood", "unknown field"},
    {"ObjectExpected", kItems, R"({"rows": [{"id": 4, "group": 3, "cost": 5, )" ITEM_BASE "}]}", 0, "id 4", "cost",
     "expected an object, found an integer"},
    {"FieldGivenTwice", kItems, R"({"rows": [{"id": 4, "group": 3, "group": 2, )" ITEM_BASE "}]}", 0, "id 4", "group",
     "given more than once"},
    {"ListElementType", CatalogueSchema::Technologies,
     R"({"rows": [{"id": 2, "name": "t_a", "description": "t_b", "icon": "t.png", "requires": [1, "x"], "researchTime": 1}]})",
     0, "id 2", "requires[1]", "expected an integer, found a string"},
    {"ListMemberMissing", CatalogueSchema::HairLevels,
     R"({"rows": [{"level": 1, "background": "b", "width": 4, "height": 3, "cellSize": 4, "points": [{"x": 0}], "anchor": {"x": 1, "y": 2}}]})",
     0, "level 1", "points[0].y", "missing"},
    {"CanvasTooWide", CatalogueSchema::HairLevels,
     R"({"rows": [{"level": 1, "background": "b", "width": 16, "height": 3, "cellSize": 4, "points": [{"x": 0, "y": 0}], "anchor": {"x": 1, "y": 2}}]})",
     0, "level 1", "width", "value 16 is out of range [1, 15]"},
    {"TextIdWithoutPrefix", CatalogueSchema::Resources, R"({"rows": [{"id": 1, "name": "res_food", "icon": "a.png"}]})",
     0, "id 1", "name", "must begin with \"t_\""},
    {"ImageWithoutPng", CatalogueSchema::Resources, R"({"rows": [{"id": 1, "name": "t_a", "icon": "ico/food"}]})", 0,
     "id 1", "icon", "must end with \".png\""},
    {"BackgroundWithPng", CatalogueSchema::HairLevels,
     R"({"rows": [{"level": 1, "background": "hairlv01.png", "width": 4, "height": 3, "cellSize": 4, "points": [{"x": 0, "y": 0}], "anchor": {"x": 1, "y": 2}}]})",
     0, "level 1", "background", "must not end with \".png\""},
    {"FlagNotBoolean", CatalogueSchema::TutorialSteps, R"({"rows": [{"state": 3, "automatic": 1, "lastStep": 1}]})", 0,
     "state 3", "automatic", "expected true or false"},
    {"RepeatedId", CatalogueSchema::Resources,
     R"({"rows": [{"id": 1, "name": "t_a", "icon": "a.png"}, {"id": 1, "name": "t_b", "icon": "b.png"}]})", 1, "id 1",
     "id", "repeats the id 1 of row index 0"},
    {"RepeatedStateAndStep", CatalogueSchema::TutorialTexts,
     R"({"rows": [{"state": 3, "step": 1, "text": "a"}, {"state": 3, "step": 2, "text": "b"}, {"state": 3, "step": 1, "text": "c"}]})",
     2, "state 3, step 1", "state", "repeats"},
    {"RowNotAnObject", CatalogueSchema::Resources, R"({"rows": [[0, "t_a", "a.png"]]})", 0, "", "",
     "expected a row object with named fields"},
    {"NotJson", CatalogueSchema::Resources, "{\"rows\": [\n  {\"id\": 1,\n  }\n]}", std::nullopt, "", "",
     "not valid JSON at line 3"},
    {"RowsMissing", CatalogueSchema::Resources, R"({})", std::nullopt, "", "rows", "missing"},
    {"UnknownTopLevelField", CatalogueSchema::Resources, R"({"rows": [], "section": 1})", std::nullopt, "", "section",
     "unknown field"},
    {"RowsNotAnArray", CatalogueSchema::Resources, R"({"rows": {}})", std::nullopt, "", "rows", "expected an array"},
    {"IdUnreadable", CatalogueSchema::Resources, R"({"rows": [{"id": "one", "name": "t_a", "icon": "a.png"}]})", 0,
     "id \"one\"", "id", "expected an integer, found a string"},
};

// The case name becomes part of the test name, so it must be unique in the table and contain only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Malformed, ContentReaderErrors, ::testing::ValuesIn(kMalformed),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST(ContentReader, EveryProblemOfAFileIsReportedNotOnlyTheFirst) {
  // Row 0 has one fault, a number as its name. Row 1 has two, an unknown field and an icon without
  // ".png". The unknown field is expected before the icon although it comes later in the source,
  // so errors within a row do not follow source order.
  const auto r =
      readRows(CatalogueSchema::Resources,
               R"({"id": 0, "name": 5, "icon": "a.png"}, {"id": 1, "name": "t_b", "icon": "b", "extra": 1})");
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_EQ(r.errors[0].field, "name");
  EXPECT_EQ(r.errors[1].field, "extra");
  EXPECT_EQ(r.errors[2].field, "icon");
  // Both rows have a problem, so neither is kept.
  EXPECT_EQ(r.section.size(), 0u);
}

TEST(ContentReader, ErrorTextNamesFileRowIdAndField) {
  // The values are given in member order: file, row index, row label, field and message. The text
  // puts the label in brackets after the index and quotes the field.
  const SourceError e{"items.json", 3, "id 17", "cost.food", "expected an integer, found a string"};
  EXPECT_EQ(e.text(), "items.json: row index 3 (id 17): field \"cost.food\": expected an integer, found a string");
}

TEST(ContentReader, MissingFileIsAnError) {
  // An unreadable file comes back as an ordinary error in the result, carrying the path exactly as
  // it was passed in.
  const auto r = SectionReader::readFile(CatalogueSchema::forSection(0), "/nonexistent/texts.json");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].file, "/nonexistent/texts.json");
  EXPECT_NE(r.errors[0].message.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace content
