#include "app/support/AppFixture.h"

#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/NativeAlert.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "services/AdMgr.h"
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
