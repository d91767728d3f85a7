/*
 * Checks which sprite atlases are loaded at startup for an image set, and that missing or damaged
 * ones are left out without stopping the rest. Each loading test fills a temporary resource tree,
 * picks the folder to search and calls the loader. The result is read both from the returned names
 * and from the shared sprite frame cache, which is why the engine is reset around each test.
 */
#include "app/StartupAtlases.h"

#include "engine/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/support/RenderFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class StartupAtlases : public ::testing::Test {
protected:
  // The reset comes first, so no cached frame or search path from an earlier test survives. The
  // process id keeps parallel runs apart, and a leftover folder under the same id is removed
  // before use. The resolution order is left to the tests that load.
  void SetUp() override {
    enginetest::resetEngine();
    root_ = fs::temp_directory_path() / ("tilvane-atlases-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "graphic" / "x2");
    fs::create_directories(root_ / "graphic" / "x4");
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(root_.string());
    files->setSearchPaths({"graphic", "snd"});
  }
  void TearDown() override {
    enginetest::resetEngine();
    fs::remove_all(root_);
  }
  // An atlas pN in the image set's folder with one 2 × 2 frame "pN_a.png".
  void writeAtlas(const std::string& set, const std::string& name) {
    // The set's folder must exist already; SetUp makes only x2 and x4. The frame carries the
    // atlas's name, so looking it up in the cache tells whether that atlas was loaded.
    const fs::path dir = root_ / "graphic" / set;
    // The stream is a temporary, closed at the end of the statement, so the list is on disk before
    // a loader reads it.
    std::ofstream(dir / (name + ".plist"))
        << enginetest::atlasPlist(name + ".png", {{name + "_a.png", 0, 0, 2, 2, false}});
    enginetest::writePng((dir / (name + ".png")).string(), enginetest::makeImage(4, 4, [](int, int) {
                           return enginetest::Pixel{9, 9, 9, 255};
                         }));
  }
  fs::path root_;
};

TEST_F(StartupAtlases, EachImageSetHasItsAtlases) {
  EXPECT_EQ(app::startupAtlasNames(1), (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5", "p6", "p7"}));
  EXPECT_EQ(app::startupAtlasNames(2), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(app::startupAtlasNames(3), (std::vector<std::string>{"p1"}));
}

TEST_F(StartupAtlases, LoadsThoseOfTheImageSetThatExistWithNearestSampling) {
  // The folder searched has to match the set number passed to the loader: x2 goes with 2, x4 with
  // 1.
  engine::FileUtils::getInstance()->setSearchResolutionsOrder({"x2"});
  writeAtlas("x2", "p1");
  // Set 2 also names a p2, so only the folder it lies in keeps this one out.
  writeAtlas("x4", "p2");  // another image set's: not looked at
  EXPECT_EQ(app::loadStartupAtlases(2), (std::vector<std::string>{"p1"}));
  engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName("p1_a.png");
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->getTexture(), nullptr);
  EXPECT_TRUE(frame->getTexture()->isAlias());
  EXPECT_EQ(engine::SpriteFrameCache::getInstance().getSpriteFrameByName("p2_a.png"), nullptr);
}

// Set 1 asks for p1 to p7. Here p2 and p4 have no files, p5 has an unreadable list and picture,
// and p6 has a good list without its image, which leaves p1, p3 and p7 in their usual order.
TEST_F(StartupAtlases, MissingAndBrokenAtlasesAreSkipped) {
  engine::FileUtils::getInstance()->setSearchResolutionsOrder({"x4"});
  writeAtlas("x4", "p1");
  writeAtlas("x4", "p3");
  writeAtlas("x4", "p7");
  std::ofstream(root_ / "graphic" / "x4" / "p5.plist") << "<plist><dict>not an atlas";  // broken list
  std::ofstream(root_ / "graphic" / "x4" / "p5.png") << "not a picture";
  std::ofstream(root_ / "graphic" / "x4" / "p6.plist")
      << enginetest::atlasPlist("p6.png", {{"p6_a.png", 0, 0, 2, 2, false}});  // its image is missing
  EXPECT_EQ(app::loadStartupAtlases(1), (std::vector<std::string>{"p1", "p3", "p7"}));
  // Each written atlas holds one frame, so three loaded atlases make three frames and the failed
  // ones add none.
  EXPECT_EQ(engine::SpriteFrameCache::getInstance().getSpriteFrameCount(), 3u);
  // The list of p6 is valid and names this frame, yet it must not be registered without a texture
  // behind it.
  EXPECT_EQ(engine::SpriteFrameCache::getInstance().getSpriteFrameByName("p6_a.png"), nullptr);
}

// The image folders exist but are empty; the loader must return an empty list rather than fail.
TEST_F(StartupAtlases, NoArtAtAllLoadsNothing) {
  engine::FileUtils::getInstance()->setSearchResolutionsOrder({"x2"});
  EXPECT_TRUE(app::loadStartupAtlases(2).empty());
  EXPECT_EQ(engine::SpriteFrameCache::getInstance().getSpriteFrameCount(), 0u);
}

}  // namespace
