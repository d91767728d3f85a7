// The game's readers of settings-file rows take their column positions from the header
// generated from the content tool's section layouts. These tests build a row from the layout as
// it is when the test runs (a distinct value in every column), hand it to the game's reader and
// check that every column arrives in the record field of that name. A column moved in the layout
// without the readers following puts a value in the wrong field; a column added or renamed
// without a reader entry below fails the coverage check.
#include "catalogue/ItemSetting.h"
#include "catalogue/MilestoneSetting.h"
#include "catalogue/OrganismSetting.h"
#include "catalogue/PeopleArrangeSetting.h"
#include "catalogue/ResearchSetting.h"
#include "catalogue/ResourceSetting.h"
#include "content/tools/CatalogueSchema.h"
#include "content/tools/ColumnNames.h"
#include "hair/HairColorSetting.h"
#include "hair/PixmanSetting.h"
#include "simulation/TutorialMgr.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using content::CatalogueSchema;
using content::ColumnKind;
using content::ColumnNames;
using content::ColumnRule;
using content::SectionSchema;

// Expected cells and fields read back are both turned into text by these overloads, so one map of
// functions can cover integers, decimals, texts and lists. The text also carries the type: an
// integer 3 shows as "3" and a decimal 3 as "3.00", so a field of the wrong kind does not match by
// luck.
std::string show(int v) {
  return std::to_string(v);
}
// Two decimals are enough because the decimals in a built row end in .25, which a float holds
// exactly at these sizes. Column 27 holds 27.25 and shows as "27.25", whether it comes from the
// row's double or a record's float.
std::string show(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  return text;
}
std::string show(const std::string& v) {
  return v;
}
// Takes any range whose elements convert to int; the plain overloads win for strings and JSON
// cells because an exact non-template match is preferred. The values 1 and 2 give "[1,2]" and an
// empty list gives "[]".
template <typename List>
std::string show(const List& values) {
  std::string out;
  // The comma depends on whether anything has been written yet, which works because a number's
  // text is at least one character long.
  for (int v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
  return "[" + out + "]";
}
std::string show(const rapidjson::Value& cell) {
  // The integer test must come first: IsNumber is also true for integers, so the other order would
  // show 3 as "3.00" and no integer field would match its cell.
  if (cell.IsInt()) return show(cell.GetInt());
  if (cell.IsNumber()) return show(static_cast<float>(cell.GetDouble()));
  if (cell.IsString()) return cell.GetString();
  // What is left is taken to be an array of integers. GetArray requires an array, so a null or
  // boolean cell must not get this far; rowFor makes neither.
  std::vector<int> values;
  for (const auto& v : cell.GetArray()) values.push_back(v.GetInt());
  return show(values);
}

// A row of the section with a value of the column's type in every column, each one different:
// integers 1, 2, 3, … by position (small enough for the hair levels' canvas sizes), decimals
// position + 0.25, texts "c<position>", lists of the position (a member tuple as long as it has
// members).
rapidjson::Value rowFor(const SectionSchema& schema, rapidjson::Document::AllocatorType& a) {
  // The cells take their memory from the caller's allocator, which must outlive the row.
  rapidjson::Value row(rapidjson::kArrayType);
  for (std::size_t i = 0; i < schema.columns.size(); ++i) {
    const ColumnRule& c = schema.columns[i];
    // Integers count from 1, while decimals and texts use the position counted from 0. No plain
    // integer cell is therefore 0, and a field left at zero cannot pass for one that was read.
    const int n = static_cast<int>(i) + 1;
    switch (c.kind) {
      case ColumnKind::Decimal:
      case ColumnKind::ConstantDecimal:
        row.PushBack(static_cast<double>(i) + 0.25, a);
        break;
      case ColumnKind::Text:
        // Passing the allocator makes rapidjson copy the characters. The std::string is a
        // temporary that ends with this statement, so a cell that only pointed at it would be left
        // dangling.
        row.PushBack(rapidjson::Value(("c" + std::to_string(i)).c_str(), a), a);
        break;
      case ColumnKind::IntegerList:
      case ColumnKind::ListMember:
      // The braces confine the list to this case; C++ does not allow the jump to the default label
      // to pass over its initialisation.
      case ColumnKind::MemberTuple: {
        rapidjson::Value list(rapidjson::kArrayType);
        // A tuple gets one element per member, all with the same number; the other list kinds get
        // a single element. An integer list in column 4 is therefore [5].
        const std::size_t size = c.kind == ColumnKind::MemberTuple ? c.tupleMembers.size() : 1;
        for (std::size_t k = 0; k < size; ++k) list.PushBack(n, a);
        // PushBack moves the list into the row and leaves the local value null, so the list has to
        // be filled before this line.
        row.PushBack(list, a);
        break;
      }
      default:  // integers, flags (any non-zero value is "on"; 1 keeps it comparable), row numbers
        // The automatic flag of a tutorial step is the third column, where n would be 3, while its
        // field is shown as 1 or 0. Writing 1 lets the two texts agree.
        row.PushBack(c.kind == ColumnKind::Flag ? 1 : n, a);
        break;
    }
  }
  return row;
}

// Maps a column identifier to a function that shows the matching field. The map is keyed by name
// and holds no positions, so the order of entries in the tests below has no effect.
template <typename Record>
using Fields = std::map<std::string, std::function<std::string(const Record&)>>;

// Reads a row built from the layout of `section` with `create` and checks every column against
// the field named for it; `fields` must name every column of the layout (an empty function marks
// a column the reader does not keep).
template <typename Record, typename Create>
void expectEveryColumnRead(int section, Create create, const Fields<Record>& fields) {
  const SectionSchema schema = CatalogueSchema::forSection(section);
  // The identifiers come in the order of the schema's columns, so one index serves the names, the
  // columns and the cells of the row.
  const std::vector<std::string> names = ColumnNames::columnIdentifiers(schema);
  std::set<std::string> named;
  for (const auto& f : fields) named.insert(f.first);
  // Sets ignore order, so a moved column passes here and is caught by the cell comparison below.
  // EXPECT rather than ASSERT lets that comparison still run and report the columns that are named
  // on both sides.
  EXPECT_EQ(named, std::set<std::string>(names.begin(), names.end()))
      << "the layout of " << schema.name << " and the reader's fields differ: a column was added, removed or renamed";

  // Nothing is parsed into this document; it only lends its allocator. It is declared before the
  // row so that it is destroyed after it.
  rapidjson::Document doc;
  rapidjson::Value row = rowFor(schema, doc.GetAllocator());
  // The row is compared again cell by cell after this call, so the create function must leave it
  // unchanged.
  auto record = create(row);
  // The loop dereferences the record, so a refusal has to stop here. ASSERT leaves only this
  // function, so a test that checks several sections goes on to the next one.
  ASSERT_TRUE(record) << schema.name << ": the reader refused a row built from the layout";
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto field = fields.find(names[i]);
    // A column without an entry was already reported by the set comparison. An entry with an empty
    // function counts for coverage but has no value to compare.
    if (field == fields.end() || !field->second) continue;
    // For items, food cost is column 6 and holds 7, and water cost is column 7 and holds 8. A
    // reader that took food from the next column would show "8" against "7". The cast is there
    // because rapidjson indexes arrays with its own SizeType.
    EXPECT_EQ(field->second(*record), show(row[static_cast<rapidjson::SizeType>(i)]))
        << schema.name << " column " << i << " (" << names[i] << ")";
  }
}

// Constant columns are numbered in one run through the section, whatever their type. The five
// integer ones are therefore kSpare1 to kSpare5, and the two decimal ones go on as kSpare6 and
// kSpare7, although the record counts its spare decimals from 0 again.
TEST(CatalogueColumnsTest, ItemReaderReadsEveryColumnWhereTheLayoutPutsIt) {
  using R = catalogue::ItemSetting;
  // The limits follow the five spare integers: the food limit is column 16 and must arrive as 17.
  // Attack is column 21, a decimal, and must show as "21.25".
  expectEveryColumnRead<R>(CatalogueSchema::Items, R::create,
                           {{"kId", [](const R& r) { return show(r.getId()); }},
                            {"kGroup", [](const R& r) { return show(r.getGroup()); }},
                            {"kName", [](const R& r) { return show(r.getNameId()); }},
                            {"kDescription", [](const R& r) { return show(r.getSecondTextId()); }},
                            {"kIcon", [](const R& r) { return show(r.getIcon()); }},
                            {"kBuildTime", [](const R& r) { return show(r.getBuildTime()); }},
                            {"kCostFood", [](const R& r) { return show(r.getFoodCost()); }},
                            {"kCostWater", [](const R& r) { return show(r.getWaterCost()); }},
                            {"kCostProduction", [](const R& r) { return show(r.getProductionCost()); }},
                            {"kCostPrayer", [](const R& r) { return show(r.getPrayerCost()); }},
                            {"kCostPopulation", [](const R& r) { return show(r.getPopulationCost()); }},
                            {"kSpare1", [](const R& r) { return show(r.getSpareInteger(0)); }},
                            {"kSpare2", [](const R& r) { return show(r.getSpareInteger(1)); }},
                            {"kSpare3", [](const R& r) { return show(r.getSpareInteger(2)); }},
                            {"kSpare4", [](const R& r) { return show(r.getSpareInteger(3)); }},
                            {"kSpare5", [](const R& r) { return show(r.getSpareInteger(4)); }},
                            {"kLimitsFood", [](const R& r) { return show(r.getFoodLimit()); }},
                            {"kLimitsWater", [](const R& r) { return show(r.getWaterLimit()); }},
                            {"kLimitsProduction", [](const R& r) { return show(r.getProductionLimit()); }},
                            {"kLimitsPrayer", [](const R& r) { return show(r.getPrayerLimit()); }},
                            {"kLimitsPopulation", [](const R& r) { return show(r.getPopulationLimit()); }},
                            {"kAttack", [](const R& r) { return show(r.getAttack()); }},
                            {"kHitPoints", [](const R& r) { return show(r.getHitPoint()); }},
                            {"kSpare6", [](const R& r) { return show(r.getSpareDecimal(0)); }},
                            {"kSpare7", [](const R& r) { return show(r.getSpareDecimal(1)); }},
                            {"kPictureX", [](const R& r) { return show(r.getPictureOffsetX()); }},
                            {"kPictureY", [](const R& r) { return show(r.getPictureOffsetY()); }},
                            {"kPictureScale", [](const R& r) { return show(r.getPictureScale()); }},
                            {"kPictureRotation", [](const R& r) { return show(r.getPictureRotation()); }}});
}

// Bonuses and costs do not share an order: water comes before food among the bonuses and after it
// among the costs. A reader that reused one order for both would swap two values.
TEST(CatalogueColumnsTest, TechnologyReaderReadsEveryColumnWhereTheLayoutPutsIt) {
  using R = catalogue::ResearchSetting;
  // The water bonus is column 6 and arrives as 7, the food bonus is column 7 and arrives as 8; the
  // food cost is column 13 and arrives as 14, the water cost as 15. The faith and population
  // bonuses are tied here to getters that are only numbered, the fourth and the fifth.
  expectEveryColumnRead<R>(CatalogueSchema::Technologies, R::create,
                           {{"kId", [](const R& r) { return show(r.getId()); }},
                            {"kName", [](const R& r) { return show(r.getNameId()); }},
                            {"kDescription", [](const R& r) { return show(r.getSecondTextId()); }},
                            {"kIcon", [](const R& r) { return show(r.getPicture()); }},
                            {"kRequires", [](const R& r) { return show(r.getPrerequisites()); }},
                            {"kUnlocks", [](const R& r) { return show(r.getUnlockedItems()); }},
                            {"kBonusWater", [](const R& r) { return show(r.getWaterBonus()); }},
                            {"kBonusFood", [](const R& r) { return show(r.getFoodBonus()); }},
                            {"kBonusProduction", [](const R& r) { return show(r.getProductionBonus()); }},
                            {"kBonusFaith", [](const R& r) { return show(r.getFourthBonus()); }},
                            {"kBonusPopulation", [](const R& r) { return show(r.getFifthBonus()); }},
                            {"kTapBonus", [](const R& r) { return show(r.getTapBonus()); }},
                            {"kResearchTime", [](const R& r) { return show(r.getResearchTime()); }},
                            {"kCostFood", [](const R& r) { return show(r.getFoodCost()); }},
                            {"kCostWater", [](const R& r) { return show(r.getWaterCost()); }},
                            {"kCostProduction", [](const R& r) { return show(r.getProductionCost()); }},
                            {"kCostPrayer", [](const R& r) { return show(r.getPrayerCost()); }},
                            {"kCostPopulation", [](const R& r) { return show(r.getPopulationCost()); }}});
}

// The sections with few columns share one test. Each call builds its own row and record, so a
// failure in one does not hide the result of the next.
TEST(CatalogueColumnsTest, ResourceJobMilestoneAndOrganismReadersReadEveryColumnWhereTheLayoutPutsIt) {
  using Res = catalogue::ResourceSetting;
  // The number 1 must arrive as the id, "c1" as the name and "c2" as the icon. The two texts
  // differ, so swapping name and icon is noticed.
  expectEveryColumnRead<Res>(CatalogueSchema::Resources, Res::create,
                             {{"kId", [](const Res& r) { return show(r.getId()); }},
                              {"kName", [](const Res& r) { return show(r.getNameId()); }},
                              {"kIcon", [](const Res& r) { return show(r.getIcon()); }}});
  using Job = catalogue::PeopleArrangeSetting;
  // Jobs have the same three column names as resources but a reader of their own, so the resource
  // check says nothing about this one.
  expectEveryColumnRead<Job>(CatalogueSchema::Jobs, Job::create,
                             {{"kId", [](const Job& r) { return show(r.getId()); }},
                              {"kName", [](const Job& r) { return show(r.getNameId()); }},
                              {"kIcon", [](const Job& r) { return show(r.getIcon()); }}});
  using M = catalogue::MilestoneSetting;
  // After the id, the record gives its values by index only. This map is what ties index 0 to the
  // technology and index 4 to the reward amount, so a change to the indexes has to be made here
  // too.
  expectEveryColumnRead<M>(CatalogueSchema::Milestones, M::create,
                           {{"kId", [](const M& r) { return show(r.getId()); }},
                            {"kTechnology", [](const M& r) { return show(r.getValue(0)); }},
                            {"kResource", [](const M& r) { return show(r.getValue(1)); }},
                            {"kAmount", [](const M& r) { return show(r.getValue(2)); }},
                            {"kRewardResource", [](const M& r) { return show(r.getValue(3)); }},
                            {"kRewardAmount", [](const M& r) { return show(r.getValue(4)); }}});
  using O = catalogue::OrganismSetting;
  // The getters say only first and second text; the entries fix the first as the name and the
  // second as the picture.
  expectEveryColumnRead<O>(CatalogueSchema::Organisms, O::create,
                           {{"kId", [](const O& r) { return show(r.getId()); }},
                            {"kName", [](const O& r) { return show(r.getFirstText()); }},
                            {"kPicture", [](const O& r) { return show(r.getSecondText()); }}});
}

TEST(CatalogueColumnsTest, HairReadersReadEveryColumnWhereTheLayoutPutsIt) {
  using L = hair::PixmanSetting;
  // This reader keeps its spare column, so kSpare1 has a real function and is compared like the
  // others. Width is column 3 and arrives as 4, height as 5, both within the small canvas the
  // layout allows. The anchors are cast to int so that their text has the form of the integer
  // cells.
  expectEveryColumnRead<L>(CatalogueSchema::HairLevels, L::create,
                           {{"kLevel", [](const L& r) { return show(r.getId()); }},
                            {"kBackground", [](const L& r) { return show(r.getImageName()); }},
                            {"kSpare1", [](const L& r) { return show(r.getUnused()); }},
                            {"kWidth", [](const L& r) { return show(r.getWidth()); }},
                            {"kHeight", [](const L& r) { return show(r.getHeight()); }},
                            {"kCellSize", [](const L& r) { return show(r.getCellSize()); }},
                            {"kPointsX", [](const L& r) { return show(r.getPointsX()); }},
                            {"kPointsY", [](const L& r) { return show(r.getPointsY()); }},
                            {"kAnchorX", [](const L& r) { return show(static_cast<int>(r.getAnchorX())); }},
                            {"kAnchorY", [](const L& r) { return show(static_cast<int>(r.getAnchorY())); }}});
  using P = hair::HairColorSetting;
  // Red, green and blue are columns 1 to 3 and must arrive as 2, 3 and 4. The casts bring the
  // channels to int, so they are shown as numbers in the same form as the cells.
  expectEveryColumnRead<P>(CatalogueSchema::HairColours, P::create,
                           {{"kId", [](const P& r) { return show(r.getId()); }},
                            {"kRed", [](const P& r) { return show(static_cast<int>(r.getColor().r)); }},
                            {"kGreen", [](const P& r) { return show(static_cast<int>(r.getColor().g)); }},
                            {"kBlue", [](const P& r) { return show(static_cast<int>(r.getColor().b)); }},
                            {"kAttributes", [](const P& r) { return show(r.getIncrements()); }}});
}

// The tutorial manager reads whole sections; a section of the one row stands in for a record.
struct TutorialSection {
  simulation::TutorialMgr tutorial{nullptr};
  // State and step are filled only for text rows. The function that shows a field receives nothing
  // but the record, so the key for the text lookup has to travel with it.
  int state = 0;
  int step = 0;
};

// The row is copied deeply into the section's own allocator. PushBack moves its argument and would
// empty the original, which the caller still needs for comparison; the copy also makes the
// returned document independent of the row's memory.
rapidjson::Document sectionOf(const rapidjson::Value& row) {
  rapidjson::Document section(rapidjson::kArrayType);
  section.PushBack(rapidjson::Value(row, section.GetAllocator()), section.GetAllocator());
  return section;
}

TEST(CatalogueColumnsTest, TutorialReadersReadEveryColumnWhereTheLayoutPutsIt) {
  using T = TutorialSection;
  // Adapts a loader of whole sections to the row-to-record form the check expects. The section is
  // destroyed when the lambda returns, so whatever is read from the manager later must be held by
  // the manager itself.
  auto steps = [](const rapidjson::Value& row) {
    auto t = std::make_unique<T>();
    const rapidjson::Document section = sectionOf(row);
    t->tutorial.loadSettings(section);
    // Any count other than one becomes a null record, which the check reports as a refused row. It
    // also guarantees that the call to front() below has an element to return.
    if (t->tutorial.getSettings().size() != 1) t.reset();
    return t;
  };
  // Returns a copy of the single step. It relies on the lambda above having turned every other
  // count into a null record.
  auto data = [](const T& t) { return t.tutorial.getSettings().front(); };
  // The expected values are 1 for the state, 2 for the prerequisite, 1 for the flag and 4 for the
  // last step. The flag is turned back into a number to match its cell.
  expectEveryColumnRead<T>(CatalogueSchema::TutorialSteps, steps,
                           {{"kState", [&](const T& t) { return show(data(t).id); }},
                            {"kPrerequisite", [&](const T& t) { return show(data(t).prerequisite); }},
                            {"kAutomatic", [&](const T& t) { return show(data(t).automatic ? 1 : 0); }},
                            {"kLastStep", [&](const T& t) { return show(data(t).lastStep); }}});

  // A text row names its state and step (each a different number here); the text is found only
  // under exactly those two values, so a reader that took either from another column misses it.
  const SectionSchema layout = CatalogueSchema::forSection(CatalogueSchema::TutorialTexts);
  // The positions are looked up by source field name, so the key used below follows a column that
  // moves in the layout.
  const auto state = layout.columnOf("state");
  const auto step = layout.columnOf("step");
  // The lambda below dereferences both positions, so the test must stop if either field is gone
  // from the layout.
  ASSERT_TRUE(state && step);
  // With the row number in column 0, the state is 2, the step is 3 and the text is "c3", so the
  // lookup asks for state 2, step 3. A record comes back whatever the loader did; a row that was
  // not stored shows up only when the text is compared.
  auto texts = [&](const rapidjson::Value& row) {
    auto t = std::make_unique<T>();
    const rapidjson::Document section = sectionOf(row);
    t->tutorial.loadStringSettings(section);
    t->state = row[static_cast<rapidjson::SizeType>(*state)].GetInt();
    t->step = row[static_cast<rapidjson::SizeType>(*step)].GetInt();
    return t;
  };
  // The three empty entries satisfy the coverage check without being compared. State and step are
  // still tested, because the text lookup depends on them; the row number is not.
  expectEveryColumnRead<T>(CatalogueSchema::TutorialTexts, texts,
                           {{"kRowNumber", nullptr},
                            {"kState", nullptr},
                            {"kStep", nullptr},
                            {"kText", [](const T& t) { return t.tutorial.getTutorialMsg(t.state, t.step); }}});
}

TEST(CatalogueColumnsTest, ColumnNamesComeFromTheSourceFieldPaths) {
  // The schema is built by hand so that the naming rules are tested apart from the shipped
  // layouts. It mixes plain, nested and list fields with a row number and both types of constant.
  SectionSchema s;
  s.name = "hair levels";
  s.section = 7;
  s.columns = {ColumnRule::integer("id", 0, 9),
               ColumnRule::constantInteger(0),
               ColumnRule::listMember("points[].x", 0, 9, 1),
               ColumnRule::decimal("picture.scale", 0, 1, 1),
               ColumnRule::rowNumber(),
               ColumnRule::constantDecimalValue(0.0)};
  EXPECT_EQ(ColumnNames::sectionIdentifier(s.name), "HairLevels");
  // Dots and brackets separate words, so "points[].x" gives kPointsX. Constants have no path and
  // are numbered as they occur: the one at position 1 is kSpare1 and the one at position 5 is
  // kSpare2, despite the columns between them.
  EXPECT_EQ(ColumnNames::columnIdentifiers(s),
            (std::vector<std::string>{"kId", "kSpare1", "kPointsX", "kPictureScale", "kRowNumber", "kSpare2"}));
  const std::string header = ColumnNames::header({s});
  // The struct is searched for as a part because the header may hold other text around it. kCount
  // is the number of columns, 6, and so one more than the last position.
  EXPECT_NE(header.find("struct HairLevels {\n"
                        "  static constexpr int kSection = 7;\n"
                        "  static constexpr int kCount = 6;\n"
                        "  static constexpr int kId = 0;\n"
                        "  static constexpr int kSpare1 = 1;\n"
                        "  static constexpr int kPointsX = 2;\n"
                        "  static constexpr int kPictureScale = 3;\n"
                        "  static constexpr int kRowNumber = 4;\n"
                        "  static constexpr int kSpare2 = 5;\n"
                        "};\n"),
            std::string::npos)
      << header;
  // The numbering keeps the two constants apart; with one shared name they would clash.
  EXPECT_TRUE(ColumnNames::clashes({s}).empty());
}

TEST(CatalogueColumnsTest, TwoColumnsThatWouldShareANameAreRefused) {
  struct Case {
    std::vector<std::string> paths;
    std::string clash;
  };
  // The first case clashes because a dot and an underscore both separate words. The other two
  // clash with kCount and kSection, which the header puts into the struct beside the columns.
  const Case cases[] = {
      {{"cost.food", "cost_food"}, "items: column name kCostFood appears twice"},
      {{"count"}, "items: column name kCount appears twice"},
      {{"section"}, "items: column name kSection appears twice"},
  };
  for (const Case& c : cases) {
    SectionSchema s;
    s.name = "items";
    for (const std::string& p : c.paths) s.columns.push_back(ColumnRule::integer(p, 0, 1));
    // The messages use the section's identifier, not its source name. Dropping the five letters of
    // "items" and putting "Items" in front gives, for the first case, "Items: column name
    // kCostFood appears twice".
    EXPECT_EQ(ColumnNames::clashes({s}), std::vector<std::string>{"Items" + c.clash.substr(5)}) << c.paths.front();
  }
  // A space and a hyphen are both word separators, so the two names give the same struct name.
  // Neither section has columns, so the section clash is the only message expected.
  SectionSchema a;
  a.name = "tutorial steps";
  SectionSchema b;
  b.name = "tutorial-steps";
  EXPECT_EQ(ColumnNames::clashes({a, b}), std::vector<std::string>{"section name TutorialSteps appears twice"});
  // The shipped layouts give every column a name of its own.
  EXPECT_TRUE(ColumnNames::clashes(CatalogueSchema::all()).empty());
}

// The header the readers were compiled with is the one the layouts give now.
TEST(CatalogueColumnsTest, TheBuiltHeaderIsTheOneTheLayoutsGive) {
  // Binary mode stops line endings from being translated on platforms that do so, which keeps the
  // comparison below exact to the byte.
  std::ifstream in(std::string(TILVANE_BUILD_DIR) + "/generated/catalogue/CatalogueColumns.h", std::ios::binary);
  ASSERT_TRUE(in) << "the build did not write the column header";
  std::ostringstream text;
  text << in.rdbuf();
  // The whole text is compared, so a changed layout without a regenerated header fails here, and
  // so does a change in the order of sections or in the text around the structs.
  EXPECT_EQ(text.str(), ColumnNames::header(CatalogueSchema::all()));
}

}  // namespace
