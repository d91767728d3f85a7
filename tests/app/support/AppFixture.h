// A fresh engine, store and start-up manager for each test: a temporary writable directory, a
// desktop host whose installation key the test chooses, and every process-wide manager purged
// after the test.
#pragma once

#include "host/DesktopHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace apptest {

// A desktop host (real cipher, alerts, adverts) whose key is set by the test; nullopt = no key.
class KeyedHost : public host::DesktopHost {
public:
  KeyedHost(const std::string& dir, std::optional<std::string> key) : host::DesktopHost(dir), key_(std::move(key)) {}
  std::optional<std::string> getUniqueKey() override { return key_; }
  void setKey(std::optional<std::string> key) { key_ = std::move(key); }

private:
  std::optional<std::string> key_;
};

class AppFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Installs a host with this key, pointing the engine store at the temporary directory.
  void installHost(std::optional<std::string> key);
  // Drops every manager, as a new process would start (the files stay).
  static void purgeManagers();

  std::filesystem::path dir_;
  std::unique_ptr<KeyedHost> host_;
};

}  // namespace apptest
