// An encrypted store in its own temporary folder for the transport tests, configured as the game
// configures it; reopen() drops it and reads the files back, as a restart would. Needs a host with
// the text cipher installed (NetHost has it).
#pragma once

#include "engine/UserDefault.h"
#include "zkextension/EncryptMgr.h"

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace nettest {

class NetStore {
public:
  NetStore() {
    std::random_device seed;
    dir_ = std::filesystem::temp_directory_path() / ("tilvane-net-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(dir_);
    open();
  }
  ~NetStore() {
    store_.reset();
    engine_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  NetStore(const NetStore&) = delete;
  NetStore& operator=(const NetStore&) = delete;

  zkextension::EncryptMgr* get() { return store_.get(); }
  void reopen() {
    store_.reset();
    engine_.reset();
    open();
  }

private:
  void open() {
    engine_ = std::make_unique<engine::UserDefault>(dir_.string());
    store_ = std::make_unique<zkextension::EncryptMgr>();
    store_->setEnabled(true);
    store_->setDerivedKeyEnabled(true);
    store_->setMigrationEnabled(true);
    store_->setEngineStore(engine_.get());
    store_->setKey("net-test-key");
    store_->init();
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::UserDefault> engine_;
  std::unique_ptr<zkextension::EncryptMgr> store_;
};

}  // namespace nettest
