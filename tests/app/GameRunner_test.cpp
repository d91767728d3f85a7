#include "app/GameRunner.h"

#include "app/support/AppFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class GameRunnerTest : public apptest::AppFixture {
protected:
  // A minimal asset tree: just the build settings (no settings file, art or sounds).
  app::RunOptions options(int frames) {
    const auto assets = dir_ / "assets";
    std::filesystem::create_directories(assets);
    std::filesystem::copy_file(std::string(TILVANE_SOURCE_DIR) + "/content/settings.json",
                               assets / "settings.json", std::filesystem::copy_options::overwrite_existing);
    app::RunOptions o;
    o.assetsDirectory = assets.string();
    o.writableDirectory = (dir_ / "saves").string();
    o.frames = frames;
    return o;
  }
};

TEST_F(GameRunnerTest, HeadlessRunStartsLoadsAndSaves) {
  std::ostringstream out;
  ASSERT_EQ(app::runGame(options(120), out), 0) << out.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("screen: layout 1, design 320x568, images x2, content scale 2"), std::string::npos) << text;
  EXPECT_NE(text.find("loaded: yes"), std::string::npos) << text;
  EXPECT_NE(text.find("saved; bye"), std::string::npos) << text;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "saves" / "UserDefault.tvkv"));
}

TEST_F(GameRunnerTest, SecondRunOpensTheSameStore) {
  std::ostringstream first, second;
  ASSERT_EQ(app::runGame(options(30), first), 0) << first.str();
  ASSERT_EQ(app::runGame(options(30), second), 0) << second.str();
  EXPECT_NE(second.str().find("store: document _2"), std::string::npos) << second.str();
}

TEST_F(GameRunnerTest, MissingBuildSettingsStopWithAClearMessage) {
  auto o = options(1);
  o.settingsFile = (dir_ / "nothing.json").string();
  std::ostringstream out;
  EXPECT_EQ(app::runGame(o, out), 1);
  EXPECT_NE(out.str().find("cannot use the build settings"), std::string::npos) << out.str();
}

TEST(RunOptions, ParsesTheCommandLine) {
  std::ostringstream errors;
  const char* argv[] = {"tilvane", "--frames", "10", "--size", "1080x1920", "--dpi", "440", "--assets", "/a"};
  auto o = app::parseRunOptions(9, argv, errors);
  ASSERT_TRUE(o.has_value()) << errors.str();
  EXPECT_EQ(o->frames, 10);
  EXPECT_EQ(o->width, 1080);
  EXPECT_EQ(o->height, 1920);
  EXPECT_EQ(o->dpi, 440);
  EXPECT_EQ(o->assetsDirectory, "/a");
}

TEST(RunOptions, RefusesMalformedValues) {
  const std::vector<std::vector<const char*>> bad = {
      {"tilvane", "--frames", "ten"}, {"tilvane", "--frames", "-1"}, {"tilvane", "--size", "1080"},
      {"tilvane", "--size", "0x10"},  {"tilvane", "--dpi", "0"},      {"tilvane", "--bogus"},
      {"tilvane", "--assets"}};
  for (const auto& argv : bad) {
    std::ostringstream errors;
    EXPECT_FALSE(app::parseRunOptions(static_cast<int>(argv.size()), argv.data(), errors).has_value()) << argv[1];
    EXPECT_FALSE(errors.str().empty());
  }
}

}  // namespace
