// Test support: a temporary asset root and writable directory for engine::FileUtils, a host
// whose text cipher is the real one (host::cipher), and helpers that write settings files into
// them, encrypted or not. Header-only so that the suites of several folders can share it.
#pragma once

#include "engine/FileUtils.h"
#include "host/Cipher.h"
#include "host/Host.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace testsupport {

class CipherHost : public host::Host {
public:
  std::optional<std::string> encrypt(const std::string& key, const host::Bytes& data,
                                     const host::Bytes& vector) override {
    return host::cipher::encryptText(key, data, vector);
  }
  std::optional<std::string> decrypt(const std::string& key, const std::string& cipherText,
                                     const host::Bytes& vector) override {
    return host::cipher::decryptText(key, cipherText, vector);
  }
};

// Installs the cipher host and points the process FileUtils at fresh temporary directories;
// undoes both (and purges UtilMgr and EncryptMgr) when it ends.
class SettingsFiles {
public:
  static constexpr const char* kKey = "testKey-0123456789abcd";  // 22 printable characters

  SettingsFiles() {
    std::random_device random;
    base_ = std::filesystem::temp_directory_path() /
            ("tilvane-settings-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(assets());
    std::filesystem::create_directories(writable());
    engine::FileUtils::resetInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(assets().string());
    files->setSearchPaths({"graphic"});
    files->setWritablePath(writable().string());
    host::install(&host_);
    zkextension::UtilMgr::purgeMgr();
    zkextension::UtilMgr::sharedMgr()->setKey(kKey);
  }
  ~SettingsFiles() {
    host::install(nullptr);
    zkextension::UtilMgr::purgeMgr();
    zkextension::EncryptMgr::purgeMgr();
    engine::FileUtils::resetInstance();
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
  }
  SettingsFiles(const SettingsFiles&) = delete;
  SettingsFiles& operator=(const SettingsFiles&) = delete;

  std::filesystem::path assets() const { return base_ / "assets"; }
  std::filesystem::path writable() const { return base_ / "writable"; }

  static std::string encrypted(const std::string& plain, const std::string& key = kKey) {
    std::optional<std::string> text = host::cipher::encryptText(key, host::Bytes(plain.begin(), plain.end()), {});
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
  }

  // Writes `content` as a shipped file (assets/graphic/name) or a writable-directory file.
  void writeShipped(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories(assets() / "graphic");
    write(assets() / "graphic" / name, content);
  }
  void writeWritable(const std::string& name, const std::string& content) const { write(writable() / name, content); }

private:
  static void write(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << path;
  }

  std::filesystem::path base_;
  CipherHost host_;
};

}  // namespace testsupport
