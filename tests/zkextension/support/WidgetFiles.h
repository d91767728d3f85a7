// A temporary content folder for widget-file tests: the engine's file utilities look there, and
// small pictures and widget files are written into it. Removed with the fixture.
#pragma once

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/support/RenderFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace testsupport {

class WidgetFiles : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/tilvane-widget-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    enginetest::resetEngine();
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir_.string());
  }
  void TearDown() override {
    enginetest::resetEngine();
    std::filesystem::remove_all(dir_);
  }
  std::string write(const std::string& name, const std::string& text) const {
    const auto path = dir_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path.string();
  }
  // A w × h opaque picture at name (relative to the folder).
  void picture(const std::string& name, int w, int h) const {
    const auto path = dir_ / name;
    std::filesystem::create_directories(path.parent_path());
    enginetest::writePng(path.string(), enginetest::makeImage(w, h, [](int, int) {
                           return enginetest::Pixel{9, 9, 9, 255};
                         }));
  }

  std::filesystem::path dir_;
};

}  // namespace testsupport
