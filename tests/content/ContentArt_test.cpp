// Every image the catalogue names must have a picture in the built asset tree, as a file or an
// atlas frame the game's lookups would find; a missing name fails with the rows that use it.
#include "content/support/ContentPaths.h"
#include "content/tools/AssetIndex.h"
#include "content/tools/CatalogueSources.h"
#include "content/tools/ImageNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace content {
namespace {

TEST(ContentArt, EveryCatalogueImageHasArt) {
  auto read = CatalogueSources::readFolder(content_test::catalogueDir());
  // Reading errors end the test here, because a partly read catalogue would name fewer images and
  // could pass by mistake.
  ASSERT_TRUE(read.errors.empty());
  const AssetIndex assets = AssetIndex::scan(content_test::graphicDir());
  std::vector<std::string> missing;
  for (const auto& [name, uses] : ImageNames::collect(read.catalogue)) {
    if (!assets.has(name)) {
      // All missing names are gathered before anything fails, each with its first use, so one run
      // shows the whole list.
      missing.push_back(name + "  (" + uses.front() + ")");
    }
  }
  std::string list;
  for (const std::string& m : missing) {
    list += "\n  " + m;
  }
  // With an empty tree every image would count as missing, so this stops first and names the
  // folder that was searched.
  ASSERT_GT(assets.imageCount(), 0u) << "no art in " << content_test::graphicDir();
  EXPECT_TRUE(missing.empty()) << missing.size() << " catalogue images have no picture:" << list;
}

// Each test builds its own small asset tree in a fresh folder. TearDown removes it even when an
// assertion has failed.
class ContentAssetIndex : public ::testing::Test {
protected:
  void SetUp() override { root_ = content_test::freshTempDir("assets"); }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void write(const std::string& relative, const std::string& text) {
    const std::filesystem::path p = std::filesystem::path(root_) / relative;
    // Creates the resolution and picture folders on the way, so a test can name a deep path
    // directly.
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // index scans the folder.
    std::ofstream(p) << text;
  }
  std::string root_;
};

TEST_F(ContentAssetIndex, FindsFilesDirectlyAndInResolutionFolders) {
  write("bg_main.png", "x");
  write("x2/ico/resource/ico_food.png", "x");
  write("x4/mapitem/wpn_club.png", "x");
  write("01", "not an image");
  const AssetIndex index = AssetIndex::scan(root_);
  EXPECT_TRUE(index.has("bg_main.png"));
  EXPECT_TRUE(index.has("ico/resource/ico_food.png"));
  EXPECT_TRUE(index.has("mapitem/wpn_club.png"));
  // The resolution folder is not part of a picture's name: "x2/ico/resource/ico_food.png" is known
  // only without its "x2/".
  EXPECT_FALSE(index.has("x2/ico/resource/ico_food.png"));
  EXPECT_FALSE(index.has("01"));
  // Four files were written, but "01" has no image extension and does not count.
  EXPECT_EQ(index.imageCount(), 3u);
}

// The picture names are the keys directly under `frames`. Keys deeper down, such as `frame`, and
// those under `metadata` must not be taken for pictures. The texture p1.png is not in the folder,
// and the count of 2 shows that it is not added either.
TEST_F(ContentAssetIndex, FindsTheFramesOfAnAtlas) {
  write("x1/p1.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key>
  <dict>
    <key>ico/pop/pop_food.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>
    <key>building/bld_house.png</key><dict><key>frame</key><string>{{8,0},{8,8}}</string></dict>
  </dict>
  <key>metadata</key><dict><key>textureFileName</key><string>p1.png</string></dict>
</dict></plist>)");
  const AssetIndex index = AssetIndex::scan(root_);
  EXPECT_TRUE(index.has("ico/pop/pop_food.png"));
  EXPECT_TRUE(index.has("building/bld_house.png"));
  EXPECT_FALSE(index.has("frame"));
  EXPECT_FALSE(index.has("textureFileName"));
  EXPECT_EQ(index.imageCount(), 2u);
}

// Scanning a folder that does not exist gives an index that can be queried as usual and finds
// nothing.
TEST_F(ContentAssetIndex, MissingFolderIsEmpty) {
  const AssetIndex index = AssetIndex::scan(root_ + "/nothing-here");
  EXPECT_EQ(index.imageCount(), 0u);
  EXPECT_FALSE(index.has("bg_main.png"));
}

}  // namespace
}  // namespace content
