/*
 * Makes a well-advanced village by starting the real game without a window, changing the player
 * through the game's own managers and saving it; a second function starts the game again on the
 * same directory and reports what came back. Both run between startGame and endGame, which fill
 * and empty the process-wide managers. The host and the load steps are locals of the caller that
 * those managers point to, so endGame must run before the caller returns once the game has
 * started.
 */
#include "app/support/DevVillage.h"

#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/ManagerLoadSteps.h"
#include "app/support/GameWindow.h"
#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "host/DesktopHost.h"
#include "simulation/PlayerMgr.h"
#include "simulation/PlayerRules.h"
#include "simulation/StoreKey.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/BuildSettings.h"
#include "services/DisplaySettings.h"
#include "zkextension/EncryptMgr.h"

#include <algorithm>
#include <filesystem>

namespace apptest {

namespace {

using namespace simulation::rules;

// Item groups run from 0 to 8 in the loop that hands out items.
constexpr int kItemGroups = 9;

// Owned counts by item group: houses and stores by the thousand (four- and five-digit limits),
// weapons and tools by the hundred, fortifications by the ten.
double countFor(int group) {
  switch (group) {
    case 2:
      return 2500;
    case 3:
      return 1200;
    case 8:
      return 40;
    default:
      return 300;
  }
}

// The game started headless on `writable`, offline, up to its logo screen; an error text when it
// cannot be.
std::string startGame(const std::string& assets, const std::string& writable, host::DesktopHost& desktop,
                      app::ManagerLoadSteps& steps) {
  const auto settings = zkextension::BuildSettings::loadFile(assets + "/settings.json");
  // The only failure, and it comes before anything shared is touched, which is why writeDevVillage
  // may return on it without calling endGame.
  if (!settings.ok()) return "cannot read " + assets + "/settings.json: " + settings.error.describe();
  auto* files = engine::FileUtils::getInstance();
  files->setDefaultResourceRootPath(assets);
  files->setWritablePath(writable);
  engine::UserDefault::setStoreDirectory(writable);
  zkextension::BuildSettings::setShared(*settings.settings);
  host::install(&desktop);
  app::LogicMgr::sharedMgr()->setLoadSteps(&steps);
  engine::Director::getInstance()->getView().setFrameSize(640, 1136);
  // Comes after the paths, settings, host and load steps are in place, because the start relies on
  // them; the two frames below then carry it forward.
  app::GameMgr::sharedMgr()->initSetting();
  for (int i = 0; i < 2; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
  return {};
}

// Closes the window's game first, then the managers, and the store after the encryption manager
// that works on it. The host comes last, while the caller's desktop object still exists.
void endGame() {
  GameWindow::endGame();
  app::LogicMgr::purgeMgr();
  app::GameMgr::purgeMgr();
  zkextension::EncryptMgr::purgeMgr();
  engine::UserDefault::destroyInstance();
  engine::Director::resetInstance();
  host::install(nullptr);
}

}  // namespace

DevVillageResult writeDevVillage(const std::string& assets, const std::string& writable,
                                 zkextension::NumberNotation notation) {
  DevVillageResult result;
  std::error_code ec;
  // With an error code passed in, this doesn't throw, and a directory that already exists is no
  // error.
  std::filesystem::create_directories(writable, ec);
  if (ec) {
    result.error = "cannot make " + writable + ": " + ec.message();
    return result;
  }
  host::DesktopHost desktop(writable);
  app::ManagerLoadSteps steps(app::ManagerLoadSteps::Tickets::Local);
  result.error = startGame(assets, writable, desktop, steps);
  if (!result.error.empty()) return result;

  auto* catalogue = catalogue::GameSettingMgr::sharedMgr();
  auto* player = simulation::PlayerMgr::sharedMgr();
  auto* store = zkextension::EncryptMgr::sharedMgr();
  if (!catalogue->isLoaded()) {
    result.error = "the catalogue did not load from " + assets;
  } else {
    player->mutableState().noAccount = false;
    // A village already in this directory keeps its name; the default is only for an empty one.
    if (player->getAccountName().empty()) player->setAccountName("Developer village");

    // Every tutorial state complete, in the tutorial's own save format, read back by it.
    const auto& states = simulation::TutorialMgr::sharedMgr()->getSettings();
    store->setIntegerForKey("tut_state", 0);
    // The size has to match the numbered pairs below: three states give a size of 3 and keys from
    // tut_id_0 to tut_id_2.
    store->setIntegerForKey("tut_size", static_cast<int>(states.size()));
    for (std::size_t i = 0; i < states.size(); ++i) {
      store->setIntegerForKey(simulation::storeKey("tut_id_%d", static_cast<int>(i)), states[i].id);
      store->setIntegerForKey(simulation::storeKey("tut_step_%d", static_cast<int>(i)),
                              simulation::TutorialMgr::kComplete);
    }

    // The first half of the technologies, in catalogue order.
    const auto research = catalogue->getAllResearch();
    // The division rounds down, so of 41 technologies the first 20 are looked at. Those already
    // owned are skipped and not counted in the result.
    for (std::size_t i = 0; i < research.size() / 2; ++i) {
      if (player->haveTech(research[i]->getId())) continue;
      player->setTech(research[i]->getId(), true);
      ++result.technologies;
    }
    for (int group = 0; group < kItemGroups; ++group) {
      for (const auto& item : catalogue->getItemGroup(group)) {
        player->addItem(item->getId(), countFor(group), false);
        ++result.items;
      }
    }
    // Stores filled to about 70%, gold and prayer to five digits, villagers at work.
    for (int r : {kPopulation, kFood, kWater, kProduction, kFaith, kPrayer}) {
      const double limit = player->getResourceLimit(r);
      // The limits are read after the items were added, since houses and stores raise them. A
      // limit of 12345 gives 8641.5, rounded down to 8641.
      player->mutableState().amount[r] = std::max(0.0, std::floor(limit * 0.7));
    }
    player->mutableState().amount[kGold] = 23456;
    player->mutableState().amount[kHappiness] = player->getResourceLimit(kHappiness);
    player->mutableState().amount[kMorale] = player->getResourceLimit(kMorale);
    player->refreshAllPPLArrange();
    const double people = player->getResource(kPopulation);
    // Five jobs at 15% each take about three quarters of the people and leave the rest free: of
    // 1000 villagers 150 go to each job, 750 in all. The population must already be set, as the
    // shares are taken from it.
    for (int job : {kJobFood, kJobWater, kJobProduction, kJobSoldier, kJobPray})
      player->addPPLArrange(job, std::floor(people * 0.15), true);
    for (int level = 0; level < 6; ++level) player->godPowerLvUp();
    // Run once the population and its jobs are settled, so the consumption matches them.
    player->calcFoodWaterConsume();
    services::DisplaySettings::setNotation(*store, notation);

    if (player->saveLastUpdate() != simulation::PlayerMgr::SaveResult::kSaved) {
      result.error = "the save did not reach the disk: " + store->lastFlushError();
    } else {
      // The tutorial keys were written straight to the store, so the manager loads them before it
      // saves; otherwise it would save the progress it held from the start.
      simulation::TutorialMgr::sharedMgr()->loadTutorial();
      simulation::TutorialMgr::sharedMgr()->saveTutorial();
      // Success is reported only here, after the player's save and this second flush have both
      // gone through.
      result.ok = store->flush();
      if (!result.ok) result.error = "the tutorial did not reach the disk: " + store->lastFlushError();
    }
  }

  // Reached after a failed catalogue or save as well, so the managers are emptied before desktop
  // and steps go out of scope.
  endGame();
  return result;
}

// Everything reported is copied into the result before endGame purges the managers it came from.
// If the start fails, the other fields keep their defaults and only the error tells.
DevVillageSeen openDevVillage(const std::string& assets, const std::string& writable) {
  DevVillageSeen seen;
  host::DesktopHost desktop(writable);
  app::ManagerLoadSteps steps(app::ManagerLoadSteps::Tickets::Local);
  seen.error = startGame(assets, writable, desktop, steps);
  if (seen.error.empty()) {
    auto* player = simulation::PlayerMgr::sharedMgr();
    // Each unlocked tab adds one, so a village with the whole bar open gives 9.
    for (int tab = 0; tab < 9; ++tab) seen.tabsUnlocked += simulation::TutorialMgr::sharedMgr()->isTabUnlocked(tab);
    seen.technologies = static_cast<int>(player->getTechList().size());
    seen.largestStore = std::max(
        {player->getResourceLimit(kFood), player->getResourceLimit(kWater), player->getResourceLimit(kProduction)});
    seen.accountName = player->getAccountName();
  }
  endGame();
  return seen;
}

}  // namespace apptest
