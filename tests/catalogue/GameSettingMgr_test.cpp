/*
 * Checks how GameSettingMgr turns a JSON settings document into records, lists and names. Most
 * tests build a small document from row texts, give it to createFromJsonText and look the records
 * up by id or by group. Further tests feed it broken rows and broken documents, watch which
 * sections go to the registered consumers, and check the process instance and the font and flag
 * names. Consumers, application context, text table and process instance are shared by the whole
 * process, so the tests that set them also clear them.
 */
#include "catalogue/GameSettingMgr.h"

#include "zkextension/AppContext.h"
#include "zkextension/TextMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using catalogue::GameSettingMgr;

// A settings document with the given sections (JSON texts), the rest of the 11 left empty.
std::string document(const std::vector<std::pair<int, std::string>>& sections) {
  // The place in the array is the section number, so an index must be from 0 to 10. With only
  // section 3 given as [x], the result is {"d":[[],[],[],[x],[],...]}.
  std::vector<std::string> all(11, "[]");
  for (const auto& [index, text] : sections) all[static_cast<std::size_t>(index)] = text;
  std::string d;
  // The comma depends on d being empty, which holds for the first section only as long as no
  // section text is itself empty; an unused section is therefore "[]".
  for (const std::string& s : all) d += (d.empty() ? "" : ",") + s;
  return "{\"d\":[" + d + "]}";
}

// An item row of 29 columns; every column distinct so a swapped column shows.
std::string itemRow(int id, int group, const std::string& name = "t_item") {
  // From column 5 to 20 the value is the column number, from 21 to 28 the number plus a half, so a
  // wrong value in a failed check names the column it was read from. The name is put between
  // quotes as it stands, so it must not need JSON escaping.
  return "[" + std::to_string(id) + "," + std::to_string(group) + ",\"" + name +
         "\",\"t_item_desc\",\"ico/item.png\",5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,"
         "21.5,22.5,23.5,24.5,25.5,26.5,27.5,28.5]";
}

std::string researchRow(int id) {
  // 18 columns: the id, three texts, the lists of prerequisites and unlocked items, then columns 6
  // to 17, each holding its own number.
  return "[" + std::to_string(id) +
         ",\"t_tech\",\"t_tech_desc\",\"ico/tech.png\",[1,2],[3,4,5],6,7,8,9,10,11,12,13,14,15,16,17]";
}

// Items are section 3 of the document. Each getter is compared with the number of the column it
// should read, such as getFoodCost with 6.
TEST(GameSettingMgrRecords, ItemColumnsMapToTheirFields) {
  auto catalogue = GameSettingMgr::createFromJsonText(document({{3, "[" + itemRow(7, 3) + "]"}}));
  const catalogue::ItemSetting* item = catalogue->getItem(7);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getId(), 7);
  EXPECT_EQ(item->getGroup(), 3);
  EXPECT_EQ(item->getNameId(), "t_item");
  EXPECT_EQ(item->getSecondTextId(), "t_item_desc");
  EXPECT_EQ(item->getIcon(), "ico/item.png");
  EXPECT_EQ(item->getBuildTime(), 5);
  EXPECT_EQ(item->getFoodCost(), 6);
  EXPECT_EQ(item->getWaterCost(), 7);
  EXPECT_EQ(item->getProductionCost(), 8);
  EXPECT_EQ(item->getPrayerCost(), 9);
  EXPECT_EQ(item->getPopulationCost(), 10);
  // Index k reads column 11 + k, so the five spare integers cover columns 11 to 15.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(item->getSpareInteger(k), 11 + k);
  EXPECT_EQ(item->getFoodLimit(), 16);
  EXPECT_EQ(item->getWaterLimit(), 17);
  EXPECT_EQ(item->getProductionLimit(), 18);
  EXPECT_EQ(item->getPrayerLimit(), 19);
  EXPECT_EQ(item->getPopulationLimit(), 20);
  EXPECT_FLOAT_EQ(item->getAttack(), 21.5f);
  EXPECT_FLOAT_EQ(item->getHitPoint(), 22.5f);
  // The spare decimals sit between the hit points in column 22 and the picture placement from
  // column 25 on.
  EXPECT_FLOAT_EQ(item->getSpareDecimal(0), 23.5f);
  EXPECT_FLOAT_EQ(item->getSpareDecimal(1), 24.5f);
  EXPECT_FLOAT_EQ(item->getPictureOffsetX(), 25.5f);
  EXPECT_FLOAT_EQ(item->getPictureOffsetY(), 26.5f);
  EXPECT_FLOAT_EQ(item->getPictureScale(), 27.5f);
  EXPECT_FLOAT_EQ(item->getPictureRotation(), 28.5f);
}

// Resource ids do not follow the column order. The cost columns 6 to 10 are food, water,
// production, prayer and population, so id 2 must read column 8 and id 3 column 7; the limits in
// columns 16 to 20 are ordered the same way.
TEST(GameSettingMgrRecords, ItemCostsAndLimitsByResourceId) {
  auto catalogue = GameSettingMgr::createFromJsonText(document({{3, "[" + itemRow(7, 2) + "]"}}));
  const catalogue::ItemSetting* item = catalogue->getItem(7);
  ASSERT_NE(item, nullptr);
  // Resources: 0 population, 1 food, 2 production, 3 water, 7 prayer.
  EXPECT_EQ(item->getCost(0), 10);
  EXPECT_EQ(item->getCost(1), 6);
  EXPECT_EQ(item->getCost(2), 8);
  EXPECT_EQ(item->getCost(3), 7);
  EXPECT_EQ(item->getCost(7), 9);
  // A resource id without a cost column costs 0; it is not an error.
  EXPECT_EQ(item->getCost(8), 0);
  EXPECT_EQ(item->getLimitRaise(0), 20);
  EXPECT_EQ(item->getLimitRaise(1), 16);
  EXPECT_EQ(item->getLimitRaise(2), 18);
  EXPECT_EQ(item->getLimitRaise(3), 17);
  EXPECT_EQ(item->getLimitRaise(7), 19);
  // Limits follow the same rule: id 4 has no column and raises nothing.
  EXPECT_EQ(item->getLimitRaise(4), 0);
}

// Research is section 4. The two lists in columns 4 and 5 have different lengths, 2 and 3, so
// reading one for the other would show.
TEST(GameSettingMgrRecords, ResearchColumnsMapToTheirFields) {
  auto catalogue = GameSettingMgr::createFromJsonText(document({{4, "[" + researchRow(3) + "]"}}));
  const catalogue::ResearchSetting* tech = catalogue->getResearch(3);
  ASSERT_NE(tech, nullptr);
  EXPECT_EQ(tech->getNameId(), "t_tech");
  EXPECT_EQ(tech->getSecondTextId(), "t_tech_desc");
  EXPECT_EQ(tech->getPicture(), "ico/tech.png");
  EXPECT_EQ(tech->getPrerequisites(), (std::vector<int>{1, 2}));
  EXPECT_EQ(tech->getUnlockedItems(), (std::vector<int>{3, 4, 5}));
  // The bonuses begin with water and then food, while the costs from column 13 on begin with food
  // and then water.
  EXPECT_EQ(tech->getWaterBonus(), 6);
  EXPECT_EQ(tech->getFoodBonus(), 7);
  EXPECT_EQ(tech->getProductionBonus(), 8);
  EXPECT_EQ(tech->getFourthBonus(), 9);
  EXPECT_EQ(tech->getFifthBonus(), 10);
  EXPECT_EQ(tech->getTapBonus(), 11);
  EXPECT_EQ(tech->getResearchTime(), 12);
  EXPECT_EQ(tech->getFoodCost(), 13);
  EXPECT_EQ(tech->getWaterCost(), 14);
  EXPECT_EQ(tech->getProductionCost(), 15);
  EXPECT_EQ(tech->getPrayerCost(), 16);
  EXPECT_EQ(tech->getPopulationCost(), 17);
  // The same costs again by resource id, with the numbering used for items: food 1, water 3,
  // production 2, prayer 7, population 0.
  EXPECT_EQ(tech->getCost(1), 13);
  EXPECT_EQ(tech->getCost(3), 14);
  EXPECT_EQ(tech->getCost(2), 15);
  EXPECT_EQ(tech->getCost(7), 16);
  EXPECT_EQ(tech->getCost(0), 17);
}

// Section 1 holds resources, 2 the PPLArrange records, 5 milestones and 6 organisms. Each section
// gets one row with an id of its own, so a row stored under the wrong kind would be missed by its
// lookup.
TEST(GameSettingMgrRecords, SmallRecordKindsLoad) {
  auto catalogue = GameSettingMgr::createFromJsonText(document({
      {1, R"([[1,"t_res_food","ico/food.png"]])"},
      {2, R"([[4,"t_job_soldier","ico/soldier.png"]])"},
      {5, "[[2,10,20,30,40,50]]"},
      {6, R"([[9,"t_fish","fish.png"]])"},
  }));
  ASSERT_NE(catalogue->getResource(1), nullptr);
  EXPECT_EQ(catalogue->getResource(1)->getNameId(), "t_res_food");
  EXPECT_EQ(catalogue->getResource(1)->getIcon(), "ico/food.png");
  ASSERT_NE(catalogue->getPPLArrange(4), nullptr);
  EXPECT_EQ(catalogue->getPPLArrange(4)->getNameId(), "t_job_soldier");
  EXPECT_EQ(catalogue->getPPLArrange(4)->getIcon(), "ico/soldier.png");
  ASSERT_NE(catalogue->getMilestone(2), nullptr);
  // Value k is the column after the id: value 0 is 10 and value 4 is 50.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(catalogue->getMilestone(2)->getValue(k), 10 * (k + 1));
  ASSERT_NE(catalogue->getOrganism(9), nullptr);
  EXPECT_EQ(catalogue->getOrganism(9)->getFirstText(), "t_fish");
  EXPECT_EQ(catalogue->getOrganism(9)->getSecondText(), "fish.png");
  EXPECT_EQ(catalogue->getAllTriggerMilestone().size(), 1u);
  EXPECT_EQ(catalogue->getAllOrganism().size(), 1u);
  // Ids of another kind are not found.
  EXPECT_EQ(catalogue->getResource(4), nullptr);
  EXPECT_EQ(catalogue->getPPLArrange(1), nullptr);
}

// Lookup by id and the lists treat a repeated id differently. The lookup gives the later row,
// while the lists keep every row in file order, so a list can hold a record that no lookup by id
// returns.
TEST(GameSettingMgrRecords, RepeatedIdLaterRowReplacesButListsKeepBoth) {
  auto catalogue = GameSettingMgr::createFromJsonText(document({
      {3, "[" + itemRow(5, 3, "t_first") + "," + itemRow(5, 3, "t_second") + "]"},
      {4, "[" + researchRow(1) + "," + researchRow(1) + "]"},
      {1, R"([[0,"t_a","a.png"],[0,"t_b","b.png"]])"},
  }));
  ASSERT_NE(catalogue->getItem(5), nullptr);
  EXPECT_EQ(catalogue->getItem(5)->getNameId(), "t_second");
  auto troops = catalogue->getItemGroup(3);
  ASSERT_EQ(troops.size(), 2u);
  EXPECT_EQ(troops[0]->getNameId(), "t_first");
  EXPECT_EQ(troops[1]->getNameId(), "t_second");
  EXPECT_EQ(catalogue->getAllResearch().size(), 2u);
  // Id 0 is an ordinary id, and the later row wins for resources too.
  EXPECT_EQ(catalogue->getResource(0)->getNameId(), "t_b");
}

// The ids in group 3 come as 9, 4, 6 with rows of other groups between them, so a list sorted by
// id would give 4, 6, 9 and fail.
TEST(GameSettingMgrRecords, ItemGroupsListInFileOrderAndOutOfRangeGroupsAreOnlyInTheMap) {
  auto catalogue = GameSettingMgr::createFromJsonText(document({
      {3, "[" + itemRow(9, 3) + "," + itemRow(4, 3) + "," + itemRow(23, 2) + "," + itemRow(30, 12) + "," +
              itemRow(31, -1) + "," + itemRow(6, 3) + "]"},
  }));
  auto troops = catalogue->getItemGroup(3);
  ASSERT_EQ(troops.size(), 3u);
  EXPECT_EQ(troops[0]->getId(), 9);
  EXPECT_EQ(troops[1]->getId(), 4);
  EXPECT_EQ(troops[2]->getId(), 6);
  ASSERT_EQ(catalogue->getItemGroup(2).size(), 1u);
  EXPECT_TRUE(catalogue->getItemGroup(0).empty());
  // Groups outside 0–8: the record is kept, no list holds it.
  ASSERT_NE(catalogue->getItem(30), nullptr);
  ASSERT_NE(catalogue->getItem(31), nullptr);
  // Asking for a group outside the range gives an empty list, also for 12 and -1, which records do
  // carry; 9 is the first number past the last list.
  EXPECT_TRUE(catalogue->getItemGroup(12).empty());
  EXPECT_TRUE(catalogue->getItemGroup(-1).empty());
  EXPECT_TRUE(catalogue->getItemGroup(9).empty());
}

// A returned list owns its records by reference count, so a caller may keep it after the catalogue
// is gone.
TEST(GameSettingMgrRecords, ListCopiesRetainTheirRecords) {
  auto catalogue = GameSettingMgr::createFromJsonText(document({{3, "[" + itemRow(1, 4) + "]"}}));
  auto tools = catalogue->getItemGroup(4);
  ASSERT_EQ(tools.size(), 1u);
  // The map, the group list and this copy each hold one count.
  EXPECT_EQ(tools[0]->getReferenceCount(), 3u);
  // Dropping the catalogue takes away the counts of the map and the group list; the copy's own
  // count keeps the record readable.
  catalogue.reset();
  EXPECT_EQ(tools[0]->getReferenceCount(), 1u);
  EXPECT_EQ(tools[0]->getId(), 1);
}

// --- Malformed rows: the row is skipped, the rest of the section loads ------------------------

struct MalformedItem {
  // Names the case in the failure message.
  const char* what;
  // A complete JSON row text, placed between two good rows.
  std::string row;
};

class GameSettingMgrMalformedItem : public ::testing::TestWithParam<MalformedItem> {};

// The bad row stands between rows 1 and 3 of the same group, so finding 3 proves that loading went
// on after it. The group size of 2 shows that the bad row did not reach the list either.
TEST_P(GameSettingMgrMalformedItem, RowIsSkippedAndTheOthersLoad) {
  auto catalogue = GameSettingMgr::createFromJsonText(
      document({{3, "[" + itemRow(1, 3) + "," + GetParam().row + "," + itemRow(3, 3) + "]"}}));
  EXPECT_EQ(catalogue->getItem(2), nullptr) << GetParam().what;
  EXPECT_NE(catalogue->getItem(1), nullptr);
  EXPECT_NE(catalogue->getItem(3), nullptr);
  EXPECT_EQ(catalogue->getItemGroup(3).size(), 2u);
}

// The value goes in as raw JSON, so text must bring its own quotes: "12" puts a number into the
// column, "\"2\"" a text. The column must be from 0 to 28.
std::string withColumn(int column, const std::string& value) {
  // itemRow(2, 3) with one column replaced.
  std::vector<std::string> cells = {"2", "3", "\"t_item\"", "\"t_item_desc\"", "\"ico/item.png\""};
  for (int c = 5; c <= 20; ++c) cells.push_back(std::to_string(c));
  for (int c = 21; c <= 28; ++c) cells.push_back(std::to_string(c) + ".5");
  // Replaces exactly one cell, so the row can be refused for that cell alone.
  cells[static_cast<std::size_t>(column)] = value;
  std::string row;
  for (const std::string& cell : cells) row += (row.empty() ? "" : ",") + cell;
  return "[" + row + "]";
}

std::string shortRow() {
  // Putting 2 in place of 2 changes nothing; it is the plain row with id 2.
  std::string row = withColumn(0, "2");
  // Cutting at the last comma takes off the final cell and the closing bracket, so the bracket is
  // put back.
  return row.substr(0, row.rfind(',')) + "]";  // 28 columns
}

// Each row breaks one rule. 4294967296 is 2 to the power of 32, which would turn into 0 if merely
// cut to 32 bits; 1e300 is a valid double but far above the largest float, about 3.4e38. Both must
// be refused, not converted.
INSTANTIATE_TEST_SUITE_P(Rows, GameSettingMgrMalformedItem,
                         ::testing::Values(MalformedItem{"too few columns", shortRow()},
                                           MalformedItem{"not an array", R"({"id":2})"},
                                           MalformedItem{"text in the id column", withColumn(0, "\"2\"")},
                                           MalformedItem{"decimal in an integer column", withColumn(6, "6.5")},
                                           MalformedItem{"integer beyond 32 bits", withColumn(5, "4294967296")},
                                           MalformedItem{"number in a text column", withColumn(2, "12")},
                                           MalformedItem{"text in a decimal column", withColumn(21, "\"strong\"")},
                                           MalformedItem{"decimal beyond the float range", withColumn(27, "1e300")},
                                           MalformedItem{"null in a column", withColumn(16, "null")}),
                         [](const ::testing::TestParamInfo<MalformedItem>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // index is used and not the description with its spaces.
                           return "Case" + std::to_string(info.index);
                         });

// One row has a text inside its prerequisite list, the other a number where the list should be.
// Either drops the whole row, and the good rows on both sides stay in order.
TEST(GameSettingMgrMalformed, ResearchWithABadListIsSkipped) {
  std::string badList = R"([2,"t_tech","t_tech_desc","ico/tech.png",[1,"two"],[3],6,7,8,9,10,11,12,13,14,15,16,17])";
  std::string notList = R"([4,"t_tech","t_tech_desc","ico/tech.png",1,[3],6,7,8,9,10,11,12,13,14,15,16,17])";
  auto catalogue = GameSettingMgr::createFromJsonText(
      document({{4, "[" + researchRow(1) + "," + badList + "," + notList + "," + researchRow(3) + "]"}}));
  EXPECT_EQ(catalogue->getResearch(2), nullptr);
  EXPECT_EQ(catalogue->getResearch(4), nullptr);
  ASSERT_EQ(catalogue->getAllResearch().size(), 2u);
  EXPECT_EQ(catalogue->getAllResearch()[0]->getId(), 1);
  EXPECT_EQ(catalogue->getAllResearch()[1]->getId(), 3);
}

// The leniency goes one way: 300 is taken for a decimal column, while 6.5 in an integer column
// drops the row, as the malformed cases show.
TEST(GameSettingMgrMalformed, IntegersAreAcceptedAsDecimals) {
  auto catalogue = GameSettingMgr::createFromJsonText(document({{3, "[" + withColumn(21, "300") + "]"}}));
  ASSERT_NE(catalogue->getItem(2), nullptr);
  EXPECT_FLOAT_EQ(catalogue->getItem(2)->getAttack(), 300.0f);
}

// Only the section of the wrong type is lost: the catalogue still counts as loaded and the items
// of section 3 are there.
TEST(GameSettingMgrMalformed, ASectionThatIsNotAnArrayIsSkipped) {
  auto catalogue =
      GameSettingMgr::createFromJsonText(document({{1, R"({"0":["t_a","a.png"]})"}, {3, "[" + itemRow(1, 3) + "]"}}));
  EXPECT_TRUE(catalogue->isLoaded());
  EXPECT_EQ(catalogue->getResource(0), nullptr);
  EXPECT_NE(catalogue->getItem(1), nullptr);
}

// Only sections 0 and 1 are present; the others behave as if they were empty.
TEST(GameSettingMgrMalformed, AShortSectionsArrayLoadsTheSectionsItHas) {
  auto catalogue = GameSettingMgr::createFromJsonText(R"({"d":[[],[[0,"t_pop","pop.png"]]]})");
  EXPECT_TRUE(catalogue->isLoaded());
  EXPECT_NE(catalogue->getResource(0), nullptr);
  EXPECT_TRUE(catalogue->getAllResearch().empty());
}

// --- Documents that give an empty catalogue ---------------------------------------------------

class GameSettingMgrEmptyDocument : public ::testing::TestWithParam<const char*> {};

// Nothing usable means isLoaded is false, yet every lookup still answers, with null or an empty
// list. The loop covers groups 0 to 8, the whole range that has lists.
TEST_P(GameSettingMgrEmptyDocument, EveryLookupIsNone) {
  auto catalogue = GameSettingMgr::createFromJsonText(GetParam());
  EXPECT_FALSE(catalogue->isLoaded());
  EXPECT_EQ(catalogue->getResource(0), nullptr);
  EXPECT_EQ(catalogue->getPPLArrange(0), nullptr);
  EXPECT_EQ(catalogue->getItem(1), nullptr);
  EXPECT_EQ(catalogue->getResearch(1), nullptr);
  EXPECT_EQ(catalogue->getMilestone(1), nullptr);
  EXPECT_EQ(catalogue->getOrganism(1), nullptr);
  for (int group = 0; group < 9; ++group) EXPECT_TRUE(catalogue->getItemGroup(group).empty());
  EXPECT_TRUE(catalogue->getAllResearch().empty());
  EXPECT_TRUE(catalogue->getAllTriggerMilestone().empty());
  EXPECT_TRUE(catalogue->getAllOrganism().empty());
}

// Some texts do not parse, such as the cut-off {"d":. Others are valid JSON without an array under
// d in a root object, such as [[],[]] or {"d":null}. Both kinds must end in the same empty state.
INSTANTIATE_TEST_SUITE_P(Documents, GameSettingMgrEmptyDocument,
                         ::testing::Values("", "not json", "{\"d\":", "[[],[]]", "{\"x\":[]}", "{\"d\":{}}",
                                           "{\"d\":\"[]\"}", "{\"d\":null}"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return "Case" + std::to_string(info.index);
                         });

// --- Hand-off of the text, hair and tutorial sections -----------------------------------------

struct RecordingConsumer : catalogue::HairSettingsConsumer, catalogue::TutorialSettingsConsumer {
  // One entry for each call, in call order, as name and row count: "colour:2". Both interfaces
  // write here, so the order between them can be checked too.
  std::vector<std::string> calls;
  void note(const char* name, const rapidjson::Value& section) {
    // Size() is defined for arrays only, so this relies on other sections not being handed on.
    // Only the count is kept, so nothing refers to the JSON value after the call.
    calls.push_back(std::string(name) + ":" + std::to_string(section.Size()));
  }
  void loadPixmanSettings(const rapidjson::Value& s) override { note("pixman", s); }
  void loadHairColorSettings(const rapidjson::Value& s) override { note("colour", s); }
  void loadSettings(const rapidjson::Value& s) override { note("tutorial", s); }
  void loadStringSettings(const rapidjson::Value& s) override { note("tutorialText", s); }
};

class GameSettingMgrHandOff : public ::testing::Test {
protected:
  // The consumers are registered for the whole process but live on a test's stack, so they are
  // taken out before another test loads a catalogue. The text table is dropped because a test here
  // changes its mapping.
  void TearDown() override {
    GameSettingMgr::setHairSettingsConsumer(nullptr);
    GameSettingMgr::setTutorialSettingsConsumer(nullptr);
    zkextension::TextMgr::purgeMgr();
  }
};

// Sections 7 to 10 go out in document order, the first two to the hair consumer and the last two
// to the tutorial consumer. An empty array is still handed on, hence "tutorialText:0".
TEST_F(GameSettingMgrHandOff, RegisteredConsumersGetTheirSectionsInOrder) {
  RecordingConsumer consumer;
  GameSettingMgr::setHairSettingsConsumer(&consumer);
  GameSettingMgr::setTutorialSettingsConsumer(&consumer);
  GameSettingMgr::createFromJsonText(document({{7, "[[1]]"}, {8, "[[1],[2]]"}, {9, "[[1],[2],[3]]"}, {10, "[]"}}));
  EXPECT_EQ(consumer.calls, (std::vector<std::string>{"pixman:1", "colour:2", "tutorial:3", "tutorialText:0"}));
}

TEST_F(GameSettingMgrHandOff, SectionsThatAreMissingOrNotArraysAreNotHandedOn) {
  RecordingConsumer consumer;
  GameSettingMgr::setHairSettingsConsumer(&consumer);
  GameSettingMgr::setTutorialSettingsConsumer(&consumer);
  // Section 7 is an object, section 8 an array, and 9 and 10 do not exist, so only the call for 8
  // remains.
  GameSettingMgr::createFromJsonText(R"({"d":[[],[],[],[],[],[],[],{"level":1},[[1]]]})");
  EXPECT_EQ(consumer.calls, (std::vector<std::string>{"colour:1"}));
}

// Sections 7 and 9 have rows but nobody to take them; they are passed over and the items still
// load.
TEST_F(GameSettingMgrHandOff, WithoutConsumersTheCatalogueStillLoads) {
  auto catalogue =
      GameSettingMgr::createFromJsonText(document({{7, "[[1]]"}, {9, "[[1]]"}, {3, "[" + itemRow(1, 4) + "]"}}));
  EXPECT_NE(catalogue->getItem(1), nullptr);
}

TEST_F(GameSettingMgrHandOff, UnregisteredConsumerIsNotCalled) {
  RecordingConsumer consumer;
  GameSettingMgr::setTutorialSettingsConsumer(&consumer);
  // Registering null takes the consumer out again; TearDown relies on the same call.
  GameSettingMgr::setTutorialSettingsConsumer(nullptr);
  GameSettingMgr::createFromJsonText(document({{9, "[[1]]"}}));
  EXPECT_TRUE(consumer.calls.empty());
}

TEST_F(GameSettingMgrHandOff, TextSectionFillsTheTextTable) {
  zkextension::TextMgr::sharedMgr()->setMapping({{1, 0}, {2, 1}, {3, 17}});
  // The returned catalogue is dropped at the end of this statement. The texts stay, because they
  // were put into TextMgr, with <br> turned into a line break.
  GameSettingMgr::createFromJsonText(document({{0, R"([["t_hello","Hello<br>there","Ni hao"]])"}}));
  EXPECT_EQ(zkextension::TextMgr::sharedMgr()->getString("t_hello"), "Hello\nthere");
}

// --- The process instance ---------------------------------------------------------------------

TEST(GameSettingMgrShared, InstalledFixtureIsTheProcessInstanceUntilPurged) {
  // installShared takes over the catalogue and returns the pointer that sharedMgr gives from then
  // on, until purgeMgr.
  GameSettingMgr* installed =
      GameSettingMgr::installShared(GameSettingMgr::createFromJsonText(document({{3, "[" + itemRow(23, 2) + "]"}})));
  EXPECT_EQ(GameSettingMgr::sharedMgr(), installed);
  ASSERT_NE(GameSettingMgr::sharedMgr()->getItem(23), nullptr);
  GameSettingMgr::purgeMgr();
  // An empty catalogue is installed after the purge, so that not finding item 23 shows the first
  // one is really gone.
  GameSettingMgr::installShared(GameSettingMgr::createFromJsonText("{}"));
  EXPECT_EQ(GameSettingMgr::sharedMgr()->getItem(23), nullptr);
  // Leaves no test catalogue behind for later tests in the process.
  GameSettingMgr::purgeMgr();
}

// --- Font and flag names ----------------------------------------------------------------------

class FixedResourceType : public zkextension::AppContext {
public:
  explicit FixedResourceType(int type) : type_(type) {}
  int getResourceType() override { return type_; }

private:
  int type_;
};

struct FontCase {
  float size;
  // In the cases below, style 1 gives the font_b files, 0 and 2 the font_w files.
  int style;
  int resourceType;  // 0: no application context registered
  const char* name;
};

class GameSettingMgrFont : public ::testing::TestWithParam<FontCase> {
protected:
  // The registered context is a local of the test body, so the pointer to it must not outlast the
  // test.
  void TearDown() override { zkextension::setAppContext(nullptr); }
};

TEST_P(GameSettingMgrFont, NameFollowsSizeStyleAndImageSet) {
  const FontCase& c = GetParam();
  FixedResourceType context(c.resourceType);
  // Type 0 registers no context at all, which is different from a context that returns 0.
  zkextension::setAppContext(c.resourceType == 0 ? nullptr : &context);
  EXPECT_EQ(GameSettingMgr::getTTFFont(c.size, c.style), c.name);
}

// The number in the name is the size times a factor for the resource type: 12 becomes 48 for type
// 1, 24 for type 2 and 12 for type 3. Without a context the factor is 2, so 1 becomes 2. Fractions
// are dropped, not rounded: 2.9 for type 3 gives 2, and 1.3 for type 2 also gives 2.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GameSettingMgrFont,
    ::testing::Values(FontCase{12, 1, 2, "font/font_b_x24-export.fnt"},
                      FontCase{12, 1, 3, "font/font_b_x12-export.fnt"},
                      FontCase{12, 0, 1, "font/font_w_x48-export.fnt"},
                      FontCase{12, 2, 1, "font/font_w_x48-export.fnt"}, FontCase{1, 0, 0, "font/font_w_x2-export.fnt"},
                      FontCase{1, 1, 3, "font/font_b_x1-export.fnt"}, FontCase{2.9f, 0, 3, "font/font_w_x2-export.fnt"},
                      FontCase{1.3f, 0, 2, "font/font_w_x2-export.fnt"}),
    [](const ::testing::TestParamInfo<FontCase>& info) { return "Case" + std::to_string(info.index); });

struct FlagCase {
  // Also forms the test's name, so each number may be listed only once.
  int n;
  const char* name;
};

class GameSettingMgrFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(GameSettingMgrFlag, NameFollowsTheFlagNumber) {
  EXPECT_EQ(GameSettingMgr::getFlagIcon(GetParam().n), GetParam().name);
}

// Numbers 1 to 20 name their own picture, with two digits: 7 gives 07. The larger ones listed fold
// back to the remainder by 10 plus 1: 21 gives 02, 30 gives 01 and 37 gives 08. 0 gives 01 as
// well.
INSTANTIATE_TEST_SUITE_P(
    Numbers, GameSettingMgrFlag,
    ::testing::Values(FlagCase{0, "ico/clanflag/clanflag01.png"}, FlagCase{1, "ico/clanflag/clanflag01.png"},
                      FlagCase{7, "ico/clanflag/clanflag07.png"}, FlagCase{20, "ico/clanflag/clanflag20.png"},
                      FlagCase{21, "ico/clanflag/clanflag02.png"}, FlagCase{30, "ico/clanflag/clanflag01.png"},
                      FlagCase{37, "ico/clanflag/clanflag08.png"}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return "Flag" + std::to_string(info.param.n); });

}  // namespace
