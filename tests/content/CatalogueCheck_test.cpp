// The content check over the shipped catalogue, and over copies of it with one thing broken:
// each rule must find the fault it is there for.
#include "content/support/CatalogueEdit.h"
#include "content/tools/CatalogueCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace content {
namespace {

using content_test::RowEdit;
using Kind = RowEdit::Kind;

// Puts each problem on its own indented line for a failure message; an empty list gives an empty
// string.
std::string joined(const CatalogueCheck::Problems& p) {
  std::string out;
  for (const std::string& s : p) {
    out += "\n  " + s;
  }
  return out;
}

// Reads the shipped texts afresh before each test, so no test sees another's catalogue. A failed
// assertion in SetUp keeps the test body from running, so the rules are never checked on a
// catalogue that did not read cleanly.
class ContentShippedCatalogue : public ::testing::Test {
protected:
  void SetUp() override {
    std::vector<std::string> errors;
    catalogue_ = content_test::readTexts(content_test::shippedSourceTexts(), errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
  }
  CatalogueSources catalogue_;
};

// In this test and the ones like it below, an empty problem list is a pass. The streamed message
// is evaluated only on failure, so the check runs a second time just to list what it found. Each
// of these checks also has cases in kBroken, which show that it can report a fault.
TEST_F(ContentShippedCatalogue, BindsTheIdsTheRulesName) {
  EXPECT_TRUE(CatalogueCheck::boundIds(catalogue_).empty()) << joined(CatalogueCheck::boundIds(catalogue_));
}
TEST_F(ContentShippedCatalogue, EveryReferencedIdExists) {
  EXPECT_TRUE(CatalogueCheck::references(catalogue_).empty()) << joined(CatalogueCheck::references(catalogue_));
}
TEST_F(ContentShippedCatalogue, EveryTextIdExistsAndEveryTextIsUsed) {
  EXPECT_TRUE(CatalogueCheck::textIds(catalogue_).empty()) << joined(CatalogueCheck::textIds(catalogue_));
}
TEST_F(ContentShippedCatalogue, TutorialStatesFormNoCycleAndCanAllStart) {
  EXPECT_TRUE(CatalogueCheck::tutorial(catalogue_).empty()) << joined(CatalogueCheck::tutorial(catalogue_));
}
TEST_F(ContentShippedCatalogue, EveryTechnologyAndItemIsReachable) {
  EXPECT_TRUE(CatalogueCheck::reachability(catalogue_).empty()) << joined(CatalogueCheck::reachability(catalogue_));
}
TEST_F(ContentShippedCatalogue, EveryCostCanBeStored) {
  EXPECT_TRUE(CatalogueCheck::affordability(catalogue_).empty()) << joined(CatalogueCheck::affordability(catalogue_));
}
TEST_F(ContentShippedCatalogue, HairLevelsGrowAndThePaletteExists) {
  EXPECT_TRUE(CatalogueCheck::hair(catalogue_).empty()) << joined(CatalogueCheck::hair(catalogue_));
}

// Resources and jobs are fixed in number, so adding one means changing this test. Items,
// technologies and tutorial steps have only a lower bound and may grow freely.
TEST_F(ContentShippedCatalogue, HasTheAmountOfContentAPlayableCurveNeeds) {
  EXPECT_EQ(catalogue_.resources().size(), 9u);
  EXPECT_EQ(catalogue_.jobs().size(), 6u);
  EXPECT_GE(catalogue_.items().size(), 25u);
  EXPECT_GE(catalogue_.technologies().size(), 20u);
  EXPECT_GE(catalogue_.tutorialSteps().size(), 18u);
  EXPECT_FALSE(catalogue_.milestones().rows().empty());
  EXPECT_FALSE(catalogue_.organisms().rows().empty());
}

// A bonus counts as given when at least one technology has a value above zero for it; a row
// holding zero does not help.
TEST_F(ContentShippedCatalogue, EveryTechnologyBonusKindIsGivenSomewhere) {
  for (const char* bonus :
       {"bonus.water", "bonus.food", "bonus.production", "bonus.faith", "bonus.population", "tapBonus"}) {
    bool given = false;
    for (const SourceRow& t : catalogue_.technologies().rows()) {
      given = given || t.integer(bonus) > 0;
    }
    EXPECT_TRUE(given) << bonus;
  }
}

// The four soldier types differ in what their weapons give them: riders are the hardest to kill
// per unit, archers the most fragile, and only the siege weapon hits hard enough for the burst.
TEST_F(ContentShippedCatalogue, SoldierTypesHaveDistinctWeaponProfiles) {
  // Results come back through the reference parameters because ASSERT_NE can only be used in a
  // function returning void. The starting values are extremes that the first row replaces. A
  // missing id fails the test but leaves only this lambda, so the comparisons further down still
  // run.
  const auto stats = [&](std::initializer_list<int> ids, double& maxAttack, double& minHp, double& maxHp) {
    maxAttack = 0;
    minHp = 1e9;
    maxHp = 0;
    for (int id : ids) {
      const SourceRow* r = catalogue_.items().findByInteger("id", id);
      ASSERT_NE(r, nullptr) << id;
      maxAttack = std::max(maxAttack, r->decimal("attack"));
      minHp = std::min(minHp, r->decimal("hitPoints"));
      maxHp = std::max(maxHp, r->decimal("hitPoints"));
    }
  };
  // The digit is the soldier type: 0 foot soldiers, 1 archers, 2 riders, 3 the siege weapon. Here
  // a is the highest attack of the group, and lo and hi are its lowest and highest hit points. A
  // new weapon has to be added to its id list by hand to be covered.
  double a0, lo0, hi0, a1, lo1, hi1, a2, lo2, hi2, a3, lo3, hi3;
  stats({4, 5, 8, 14}, a0, lo0, hi0);
  stats({6, 7, 9, 10, 11}, a1, lo1, hi1);
  stats({12, 13}, a2, lo2, hi2);
  stats({15}, a3, lo3, hi3);
  // Comparing the weakest rider weapon with the strongest archer weapon settles it for every pair.
  // The next line is looser and compares only the best of each group, so a single foot weapon may
  // have fewer hit points than some bow.
  EXPECT_GT(lo2, hi1) << "riders should outlast every archer";
  EXPECT_LT(hi1, hi0) << "archers should be more fragile than foot soldiers";
  // The limit itself belongs to the ordinary weapons: an attack of exactly 200 is allowed for them
  // but is too low for the siege weapon.
  EXPECT_GT(a3, 200.0) << "the siege weapon plays the burst effect";
  EXPECT_LE(std::max({a0, a1, a2}), 200.0) << "only the siege weapon plays the burst effect";
}

// One fault and the check that must notice it. The edits are applied together to one copy, for
// faults that take more than one changed row.
struct BrokenCase {
  const char* name;
  std::function<CatalogueCheck::Problems(const CatalogueSources&)> check;
  std::vector<RowEdit> edits;
  const char* expected;  // part of one problem line
};

// GoogleTest uses this operator to print the parameter of a test; without it the output would be a
// dump of the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const BrokenCase& c) {
  return os << c.name;
}

class ContentCheckFindsFault : public ::testing::TestWithParam<BrokenCase> {};

// The edits change the source texts, which are then read like the shipped ones, and only the check
// named by the case runs on the result. Further problems are accepted, since one edit can upset
// several rules; a single line containing the expected text is enough.
TEST_P(ContentCheckFindsFault, InAnEditedCopyOfTheCatalogue) {
  const BrokenCase& c = GetParam();
  auto texts = content_test::shippedSourceTexts();
  std::string error;
  // An edit that cannot be applied fails here with its own message, for example after a row it
  // names has been removed from the catalogue, and is not mistaken for a check that missed its
  // fault.
  ASSERT_TRUE(content_test::applyEdits(texts, c.edits, error)) << error;
  std::vector<std::string> schemaErrors;
  const CatalogueSources broken = content_test::readTexts(texts, schemaErrors);
  // The edited copy must still read without errors. A case whose edit is already refused by the
  // reader would say nothing about the check, so new edits need values of the right form.
  ASSERT_TRUE(schemaErrors.empty()) << schemaErrors.front();
  const CatalogueCheck::Problems problems = c.check(broken);
  bool found = false;
  for (const std::string& p : problems) {
    found = found || p.find(c.expected) != std::string::npos;
  }
  EXPECT_TRUE(found) << "expected a problem containing \"" << c.expected << "\", got:" << joined(problems);
}

// The json argument is JSON source text, so a number is written as "8" while a string needs its
// own quotes, as in "\"building/bow.png\"". The row is the one whose idField holds id, because
// some tables are keyed by state or level instead of id.
RowEdit set(const char* file, const char* idField, long long id, const char* field, const char* json) {
  return RowEdit{Kind::Set, file, idField, id, field, json};
}
// The field and value stay empty because the edit concerns the whole row.
RowEdit dropRow(const char* file, const char* idField, long long id) {
  return RowEdit{Kind::DeleteRow, file, idField, id, "", ""};
}
// Changes only the order of the rows, for rules that depend on it, such as technology 1 having to
// come first.
RowEdit toFront(const char* file, const char* idField, long long id) {
  return RowEdit{Kind::MoveToFront, file, idField, id, "", ""};
}

// Cases rely on shipped rows, so changing those rows can mean changing a case. In
// TechnologyNeverResearchable, 6 requires 7 and 7 requires 6, so neither can come first. In
// LevelOutOfOrder, level 15 is renumbered 16 but keeps its place, and the message says row 14
// because rows count from 0. The same edit of item 25 appears twice, since losing its prayer limit
// breaks a rule in boundIds and another in affordability.
const BrokenCase kBroken[] = {
    {"ResourceMissing", CatalogueCheck::boundIds, {dropRow("resources.json", "id", 5)}, "resource 5 is missing"},
    {"JobMissing", CatalogueCheck::boundIds, {dropRow("jobs.json", "id", 4)}, "job 4 is missing"},
    {"TutorialBuildingInWrongGroup",
     CatalogueCheck::boundIds,
     {set("items.json", "id", 23, "group", "8")},
     "group 8, expected 2"},
    {"ToolInWrongGroup", CatalogueCheck::boundIds, {set("items.json", "id", 2, "group", "4")}, "group 4, expected 5"},
    {"TroopsOutOfIdOrder", CatalogueCheck::boundIds, {toFront("items.json", "id", 9)}, "troop listed after item"},
    {"TroopPictureWithoutMapitem",
     CatalogueCheck::boundIds,
     {set("items.json", "id", 7, "icon", "\"building/bow.png\"")},
     "must contain \"mapitem/\""},
    {"WeaponWithoutHitPoints",
     CatalogueCheck::boundIds,
     {set("items.json", "id", 10, "hitPoints", "0")},
     "needs attack and hit points"},
    {"FortificationWithoutAttack",
     CatalogueCheck::boundIds,
     {set("items.json", "id", 18, "attack", "0")},
     "fortification needs an attack value"},
    {"NoBuildingRaisesPrayer",
     CatalogueCheck::boundIds,
     {set("items.json", "id", 25, "limits", "{\"population\": 5}")},
     "raises the prayer limit"},
    {"FirstTechnologyHasPrerequisite",
     CatalogueCheck::boundIds,
     {set("technologies.json", "id", 1, "requires", "[2]")},
     "technology 1 must have no prerequisites"},
    {"FirstTechnologyNotFirst",
     CatalogueCheck::boundIds,
     {toFront("technologies.json", "id", 3)},
     "technology 1 must be the first row"},
    {"UnknownPrerequisite",
     CatalogueCheck::references,
     {set("technologies.json", "id", 2, "requires", "[1, 99]")},
     "requires technology 99, which does not exist"},
    {"UnknownUnlockedItem",
     CatalogueCheck::references,
     {set("technologies.json", "id", 5, "unlocks", "[4, 6, 77]")},
     "unlocks item 77, which does not exist"},
    {"MilestoneOfUnknownTechnology",
     CatalogueCheck::references,
     {set("milestones.json", "id", 3, "technology", "88")},
     "technology 88 does not exist"},
    {"TutorialPrerequisiteWithoutRow",
     CatalogueCheck::references,
     {set("tutorial_steps.json", "state", 12, "prerequisite", "40")},
     "prerequisite state 40 has no row"},
    {"TutorialStepWithoutText",
     CatalogueCheck::references,
     {set("tutorial_steps.json", "state", 9, "lastStep", "2")},
     "step 2 has no text"},
    {"TutorialTextPastLastStep",
     CatalogueCheck::references,
     {set("tutorial_texts.json", "state", 4, "step", "3")},
     "is past the state's last step"},
    {"UnknownTextId",
     CatalogueCheck::textIds,
     {set("items.json", "id", 4, "name", "\"t_item_nothing\"")},
     "\"t_item_nothing\" is not in texts.json"},
    {"UnusedText",
     CatalogueCheck::textIds,
     {set("jobs.json", "id", 0, "name", "\"t_job_water\"")},
     "no row uses this text"},
    {"TutorialCycle",
     CatalogueCheck::tutorial,
     {set("tutorial_steps.json", "state", 3, "prerequisite", "5")},
     "prerequisites form a cycle"},
    {"WaitsOnStateThatNeverStarts",
     CatalogueCheck::tutorial,
     {set("tutorial_steps.json", "state", 7, "prerequisite", "1")},
     "waits on state 1, which never starts"},
    {"ConditionNeedsALaterTab",
     CatalogueCheck::tutorial,
     {set("tutorial_steps.json", "state", 9, "prerequisite", "7"),
      set("tutorial_steps.json", "state", 8, "prerequisite", "9")},
     "its condition needs state 8 to have started"},
    {"TutorialStateMissing",
     CatalogueCheck::tutorial,
     {dropRow("tutorial_steps.json", "state", 16)},
     "state 16 is missing"},
    {"UnknownIconCode",
     CatalogueCheck::tutorial,
     {set("tutorial_texts.json", "state", 3, "text", "\"Tap [19]\"")},
     "icon code [19] has no icon"},
    {"MarkupOtherThanLineBreak",
     CatalogueCheck::tutorial,
     {set("tutorial_texts.json", "state", 3, "text", "\"Tap <b>food</b>\"")},
     "the only markup"},
    {"TroopNotUnlocked",
     CatalogueCheck::reachability,
     {set("technologies.json", "id", 5, "unlocks", "[6]")},
     "no researchable technology unlocks this troop"},
    {"TechnologyOutsideTheTree",
     CatalogueCheck::reachability,
     {set("technologies.json", "id", 2, "requires", "[]")},
     "is not reached from technology 1"},
    {"TechnologyNeverResearchable",
     CatalogueCheck::reachability,
     {set("technologies.json", "id", 6, "requires", "[3, 7]"), set("technologies.json", "id", 7, "requires", "[6]")},
     "can never be researched"},
    {"BuildingListedByATechnology",
     CatalogueCheck::reachability,
     {set("technologies.json", "id", 3, "unlocks", "[22]")},
     "is shown without research"},
    {"ItemOnNoTab", CatalogueCheck::reachability, {set("items.json", "id", 22, "group", "7")}, "is listed on no tab"},
    {"PrayerCostWithoutTemple",
     CatalogueCheck::affordability,
     {set("items.json", "id", 25, "limits", "{\"population\": 5}")},
     "no building raises that limit"},
    {"TutorialBuildingTooDear",
     CatalogueCheck::affordability,
     {set("items.json", "id", 23, "cost.production", "300")},
     "the tutorial needs it before any building"},
    {"CanvasShrinks",
     CatalogueCheck::hair,
     {set("hair_levels.json", "level", 3, "width", "4")},
     "the canvas must grow with the level"},
    {"LevelOutOfOrder",
     CatalogueCheck::hair,
     {set("hair_levels.json", "level", 15, "level", "16")},
     "level 16 is row 14"},
    {"AnchorPointOutsideCanvas",
     CatalogueCheck::hair,
     {set("hair_levels.json", "level", 1, "points", "[{\"x\": 4, \"y\": 0}]")},
     "the first point lies outside"},
};

// The case name becomes the last part of the test name, so one case can be picked with a filter.
// GoogleTest therefore needs the names in kBroken to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Broken, ContentCheckFindsFault, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace content
