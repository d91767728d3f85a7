#include "app/support/AppFixture.h"

#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/NativeAlert.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "catalogue/GameSettingMgr.h"
#include "clan/GuildMgr.h"
#include "services/AdMgr.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "services/SoundMgr.h"
#include "zkextension/EncryptMgr.h"

#include <unistd.h>

namespace apptest {

void AppFixture::SetUp() {
  char pattern[] = "/tmp/tilvane-app-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  purgeManagers();
  engine::FileUtils::getInstance()->setWritablePath(dir_.string());
}

void AppFixture::TearDown() {
  purgeManagers();
  host::install(nullptr);
  host_.reset();
  std::filesystem::remove_all(dir_);
}

void AppFixture::installHost(std::optional<std::string> key) {
  host_ = std::make_unique<KeyedHost>(dir_.string(), std::move(key));
  host::install(host_.get());
  engine::UserDefault::setStoreDirectory(dir_.string());
}

void AppFixture::purgeManagers() {
  // The scene ends first, while the managers its screens unregister from are there; then every
  // manager the scene's entry created, so none outlives the store it was given.
  engine::Director::resetInstance();
  clan::GuildMgr::purgeMgr();
  war::BattleMgr::purgeMgr();
  war::WarMgr::purgeMgr();
  simulation::PlayerMgr::purgeMgr();
  simulation::TutorialMgr::purgeMgr();
  catalogue::GameSettingMgr::purgeMgr();
  zkextension::TextMgr::purgeMgr();
  zkextension::UtilMgr::purgeMgr();
  app::GameMgr::purgeMgr();
  app::LogicMgr::purgeMgr();
  app::NativeAlert::clear();
  services::AdMgr::purgeMgr();
  // The sound manager talks to the audio engine and the file utilities when it goes: it goes
  // first, while they are alive.
  services::SoundMgr::purgeMgr();
  zkextension::EncryptMgr::purgeMgr();
  engine::UserDefault::destroyInstance();
  engine::Director::resetInstance();
  engine::FileUtils::resetInstance();
}

}  // namespace apptest
