// The shipped settings file read the way the game reads it: found through the file search paths
// in the built asset tree, decrypted with the key of the build settings, and loaded by the
// catalogue. The game's reader skips any row whose column types do not fit, so every source row
// arriving as a record shows that the tool writes the layouts the game expects.
#include "catalogue/GameSettingMgr.h"
#include "content/support/ContentPaths.h"
#include "content/tools/CatalogueSources.h"
#include "engine/FileUtils.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/support/SettingsFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

namespace content {
namespace {

using catalogue::GameSettingMgr;

// Receives the four sections that the catalogue passes on to registered consumers and keeps just
// their row counts. A section that arrives as something other than an array counts as 0, the same
// as one that never arrives, so either case fails the comparison with a source section that has
// rows.
class CountingConsumers : public catalogue::HairSettingsConsumer, public catalogue::TutorialSettingsConsumer {
public:
  void loadPixmanSettings(const rapidjson::Value& s) override { hairLevels = s.IsArray() ? s.Size() : 0; }
  void loadHairColorSettings(const rapidjson::Value& s) override { hairColours = s.IsArray() ? s.Size() : 0; }
  void loadSettings(const rapidjson::Value& s) override { tutorialSteps = s.IsArray() ? s.Size() : 0; }
  void loadStringSettings(const rapidjson::Value& s) override { tutorialTexts = s.IsArray() ? s.Size() : 0; }
  std::size_t hairLevels = 0, hairColours = 0, tutorialSteps = 0, tutorialTexts = 0;
};

class ContentLoadedByTheGame : public ::testing::Test {
protected:
  void SetUp() override {
    // The sources are the reference side of the comparisons. Taking front() of the errors is valid
    // here because the message after the assertion is evaluated only when it fails, that is, when
    // there is at least one error.
    auto read = CatalogueSources::readFolder(content_test::catalogueDir());
    ASSERT_TRUE(read.errors.empty()) << read.errors.front().text();
    sources_ = std::move(read.catalogue);

    engine::FileUtils::resetInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The root is the folder above the graphic folder and the search path adds "graphic" again:
    // with the art in /b/assets/graphic the root is /b/assets. The settings file is then reached
    // through the search path and not by a full path.
    files->setDefaultResourceRootPath(std::filesystem::path(content_test::graphicDir()).parent_path().string());
    files->setSearchPaths({"graphic"});
    host::install(&host_);
    zkextension::UtilMgr::purgeMgr();
    const auto settings = zkextension::BuildSettings::loadFile(content_test::settingsJson());
    ASSERT_TRUE(settings.ok()) << settings.error.describe();
    zkextension::BuildSettings::setShared(*settings.settings);
    // The start-up maps text-table columns to languages before the catalogue loads: column 1
    // English (0), column 2 Chinese (1), column 3 language 17. Without it every column would land
    // in language 0 and the last one would win.
    zkextension::TextMgr::purgeMgr();
    zkextension::TextMgr::sharedMgr()->setMapping({{1, 0}, {2, 1}, {3, 17}});
    // Both consumers must be registered before createFromSettingsFile, because the tests read
    // their counts with no further call after the load. The setters are static and get the address
    // of a fixture member, so TearDown has to take it back.
    GameSettingMgr::setHairSettingsConsumer(&consumers_);
    GameSettingMgr::setTutorialSettingsConsumer(&consumers_);
    catalogue_ = GameSettingMgr::createFromSettingsFile();
    ASSERT_TRUE(catalogue_->isLoaded()) << "the game could not open graphic/01";
  }
  void TearDown() override {
    // Drops the catalogue first, while the consumers, build settings and host it was loaded with
    // are still in place. The pointers to consumers_ and host_ are then cleared before those
    // members are destroyed, so no later test meets a dangling one. GoogleTest also calls this
    // when SetUp stopped at a failed assertion; resetting an empty catalogue_ does nothing.
    catalogue_.reset();
    GameSettingMgr::setHairSettingsConsumer(nullptr);
    GameSettingMgr::setTutorialSettingsConsumer(nullptr);
    zkextension::BuildSettings::clearShared();
    zkextension::TextMgr::purgeMgr();
    zkextension::UtilMgr::purgeMgr();
    host::install(nullptr);
    engine::FileUtils::resetInstance();
  }

  CatalogueSources sources_;
  testsupport::CipherHost host_;
  CountingConsumers consumers_;
  std::unique_ptr<GameSettingMgr> catalogue_;
};

TEST_F(ContentLoadedByTheGame, EveryResourceJobMilestoneAndOrganismRowBecomesARecord) {
  // Walks the source rows and looks each id up in the game, so a row the game skipped shows up as
  // a null record, named by its label. The null check is fatal because the icon is read through
  // the pointer next.
  for (const SourceRow& r : sources_.resources().rows()) {
    const auto* record = catalogue_->getResource(static_cast<int>(r.integer("id")));
    ASSERT_NE(record, nullptr) << r.label();
    EXPECT_EQ(record->getIcon(), r.text("icon"));
  }
  for (const SourceRow& r : sources_.jobs().rows()) {
    EXPECT_NE(catalogue_->getPPLArrange(static_cast<int>(r.integer("id"))), nullptr) << r.label();
  }
  for (const SourceRow& r : sources_.milestones().rows()) {
    EXPECT_NE(catalogue_->getMilestone(static_cast<int>(r.integer("id"))), nullptr) << r.label();
  }
  for (const SourceRow& r : sources_.organisms().rows()) {
    EXPECT_NE(catalogue_->getOrganism(static_cast<int>(r.integer("id"))), nullptr) << r.label();
  }
}

TEST_F(ContentLoadedByTheGame, EveryItemLoadsWithItsValuesAndTroopsListInIdOrder) {
  for (const SourceRow& r : sources_.items().rows()) {
    const auto* item = catalogue_->getItem(static_cast<int>(r.integer("id")));
    ASSERT_NE(item, nullptr) << r.label();
    EXPECT_EQ(item->getGroup(), r.integer("group"));
    EXPECT_EQ(item->getProductionCost(), r.integer("cost.production"));
    EXPECT_EQ(item->getPopulationLimit(), r.integer("limits.population"));
    // The source gives a decimal which is narrowed to float before comparing, as the item's value
    // is compared in single precision.
    EXPECT_FLOAT_EQ(item->getAttack(), static_cast<float>(r.decimal("attack")));
    EXPECT_FLOAT_EQ(item->getPictureScale(), static_cast<float>(r.decimal("picture.scale")));
  }
  std::vector<int> troops;
  // The ids are collected in the order the group returns them, so the comparison covers order as
  // well as membership. The expected list is fixed here: adding, removing or renumbering an item
  // of group 3 in the sources means changing it too.
  for (const auto& item : catalogue_->getItemGroup(3)) {
    troops.push_back(item->getId());
  }
  EXPECT_EQ(troops, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(ContentLoadedByTheGame, EveryTechnologyLoadsInFileOrder) {
  const auto research = catalogue_->getAllResearch();
  // Equal sizes are required first because the loop uses one index for both lists. Comparing
  // position by position catches a changed order, which a lookup by id would miss.
  ASSERT_EQ(research.size(), sources_.technologies().size());
  for (std::size_t i = 0; i < research.size(); ++i) {
    EXPECT_EQ(research[i]->getId(), sources_.technologies().rows()[i].integer("id"));
  }
}

TEST_F(ContentLoadedByTheGame, TextsReachTheTextTableAndSectionsSevenToTenTheirManagers) {
  zkextension::TextMgr* texts = zkextension::TextMgr::sharedMgr();
  // Language numbers follow the mapping made in SetUp: 0 reads column 1 and 1 reads column 2.
  // Getting both words for the same key shows that the columns did not overwrite one another.
  texts->setLanguage(0);
  EXPECT_EQ(texts->getString("t_item_house"), "House");
  EXPECT_EQ(texts->getString("t_res_food"), "Food");
  texts->setLanguage(1);
  EXPECT_EQ(texts->getString("t_item_house"), "房屋");
  EXPECT_EQ(consumers_.hairLevels, sources_.hairLevels().size());
  EXPECT_EQ(consumers_.hairColours, sources_.hairColours().size());
  EXPECT_EQ(consumers_.tutorialSteps, sources_.tutorialSteps().size());
  EXPECT_EQ(consumers_.tutorialTexts, sources_.tutorialTexts().size());
}

// The stores the buildings give make time away pay: for a small village and for one about an
// hour into the game (the first-hour model of content/CATALOGUE.md), a day away brings in more
// than an hour, and a month no more than a day (the stores are the cap).
TEST_F(ContentLoadedByTheGame, StoresMakeADayAwayWorthMoreThanAnHourUpToTheirLimits) {
  using namespace simulation::rules;
  struct Village {
    const char* name;
    double population;
    std::array<double, 5> jobs;  // food, water, production, pray, soldier
    double houses, granaries, storehouses, temples;
  };
  const Village villages[] = {
      {"small", 40, {12, 12, 8, 0, 0}, 8, 2, 3, 0},
      {"an hour in", 3000, {800, 800, 600, 100, 100}, 600, 40, 100, 2},
  };
  for (const Village& v : villages) {
    SCOPED_TRACE(v.name);
    std::array<double, kResourceCount> gained[3];
    const double away[3] = {3600, kDaySeconds, 30 * kDaySeconds};
    for (int k = 0; k < 3; ++k) {
      simulation::PlayerMgr::Services services;
      services.catalogue = catalogue_.get();
      simulation::PlayerMgr player(services);
      player.setAccountName("Tester");
      player.updateName();
      player.addItem(23, v.houses, false);
      player.addItem(22, v.granaries, false);
      player.addItem(24, v.storehouses, false);
      player.addItem(25, v.temples, false);
      auto& s = player.mutableState();
      s.amount[kPopulation] = v.population;
      s.amount[kFood] = s.amount[kWater] = s.amount[kProduction] = 100;
      player.refreshAllPPLArrange();
      for (int j = 0; j < 5; ++j) player.addPPLArrange(j, v.jobs[static_cast<std::size_t>(j)], true);
      player.calcFoodWaterConsume();
      player.update(0, false);
      ASSERT_GT(player.getResourcePerSec(kProduction), 0);
      const auto before = s.amount;
      player.update(away[k], true);
      for (int i = 0; i < kResourceCount; ++i) gained[k][i] = player.getResource(i) - before[i];
    }
    for (int i : {kFood, kWater, kProduction}) {
      EXPECT_GT(gained[1][i], 1.5 * gained[0][i]) << "resource " << i;
      EXPECT_DOUBLE_EQ(gained[2][i], gained[1][i]) << "resource " << i;
    }
  }
}

}  // namespace
}  // namespace content
