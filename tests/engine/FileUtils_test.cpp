/*
 * Builds a small asset tree in the system's temporary directory and has engine::FileUtils find,
 * read, write and remove files in it. The fixture writes the tree, points its own FileUtils at it
 * and deletes it afterwards, so its tests start from known files. A lookup takes the search paths
 * in order and, within one, tries the resolution directories before the bare name. Found paths are
 * cached and misses are not, so in tests that add or delete files the order of calls matters. The
 * last two tests do without the fixture and check the defaults and the shared instance.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using engine::FileUtils;

class FileUtilsTree : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name in the path keep test programs that run side by side out of
    // each other's trees.
    base = fs::temp_directory_path() / ("tilvane-fileutils-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    // The trailing slash is needed because paths are built as root + name, with no separator
    // added.
    root = (base / "assets").string() + "/";
    // The set is chosen so that a wrong search order shows: both.png has a bare and an x2 copy,
    // only1.png exists just under x1, and later.png is bare in graphic but an x2 copy in snd. The
    // text of a file is its own relative path.
    for (const char* f : {"graphic/x2/both.png", "graphic/both.png", "graphic/plain.png", "graphic/x1/only1.png",
                          "snd/tap.ogg", "snd/x2/later.png", "graphic/later.png", "other/ab.txt"}) {
      write(root + f, f);
    }
    files.setDefaultResourceRootPath(root);
  }
  void TearDown() override { fs::remove_all(base); }

  // Creates missing parent directories and replaces an existing file. The stream is a temporary,
  // so the file is closed when the statement ends and can be looked up at once.
  static void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path base;
  std::string root;
  FileUtils files;
};

struct ResolveCase {
  std::string name;
  std::vector<std::string> searchPaths;
  std::vector<std::string> resolutions;
  std::string file;
  std::string expected;  // relative to the root; empty = not found
};
// GoogleTest finds this by argument-dependent lookup and shows the case name in place of the raw
// bytes of the struct.
void PrintTo(const ResolveCase& c, std::ostream* os) {
  *os << c.name;
}

class FileUtilsResolution : public FileUtilsTree, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(FileUtilsResolution, TriesEachSearchPathWithEachResolutionThenBare) {
  const auto& c = GetParam();
  files.setSearchPaths(c.searchPaths);
  files.setSearchResolutionsOrder(c.resolutions);
  // A miss must give an empty string, so the root is put in front only when a path is expected.
  EXPECT_EQ(files.fullPathForFilename(c.file), c.expected.empty() ? std::string() : root + c.expected);
  EXPECT_EQ(files.isFileExist(c.file), !c.expected.empty());
}

// For later.png the candidates are graphic/x2/later.png, which does not exist, then
// graphic/later.png, which does, so snd/x2/later.png is not the answer. For only1.png with x4, x1,
// x2 the x4 copy is missing and x1 matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileUtilsResolution,
    ::testing::Values(
        ResolveCase{"ResolutionFirst", {"graphic", "snd"}, {"x2"}, "both.png", "graphic/x2/both.png"},
        ResolveCase{"BareWhenNoResolutionCopy", {"graphic", "snd"}, {"x2"}, "plain.png", "graphic/plain.png"},
        ResolveCase{"SecondSearchPath", {"graphic", "snd"}, {"x2"}, "tap.ogg", "snd/tap.ogg"},
        // The bare file of an earlier search path beats a resolution copy in a later one.
        ResolveCase{"SearchPathBeforeResolution", {"graphic", "snd"}, {"x2"}, "later.png", "graphic/later.png"},
        ResolveCase{"ResolutionsInOrder", {"graphic"}, {"x4", "x1", "x2"}, "only1.png", "graphic/x1/only1.png"},
        ResolveCase{"OtherResolutionNotSearched", {"graphic"}, {"x2"}, "only1.png", ""},
        ResolveCase{"SubdirectoryInName", {"graphic"}, {"x2"}, "x1/only1.png", "graphic/x1/only1.png"},
        ResolveCase{"NoSearchPathsMeansTheRoot", {}, {}, "graphic/plain.png", "graphic/plain.png"},
        ResolveCase{"NotFound", {"graphic", "snd"}, {"x2"}, "missing.png", ""},
        ResolveCase{"EmptyName", {"graphic"}, {"x2"}, "", ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(FileUtilsTree, AbsoluteSearchPathsAndNamesAreUsedAsTheyAre) {
  const std::string outside = (base / "elsewhere").string();
  write(outside + "/x2/far.txt", "far");
  // The second search path lies outside the root, yet the x2 directory is still tried inside it.
  files.setSearchPaths({"graphic", outside});
  files.setSearchResolutionsOrder({"x2"});
  EXPECT_EQ(files.fullPathForFilename("far.txt"), outside + "/x2/far.txt");
  const std::string absolute = root + "other/ab.txt";
  EXPECT_EQ(files.fullPathForFilename(absolute), absolute);
  EXPECT_EQ(files.fullPathForFilename(root + "other/none.txt"), "");
}

TEST_F(FileUtilsTree, CachesResolvedNamesUntilPurged) {
  files.setSearchPaths({"graphic"});
  files.setSearchResolutionsOrder({"x2"});
  EXPECT_EQ(files.fullPathForFilename("plain.png"), root + "graphic/plain.png");
  // This copy would win a new search, so getting the bare path again on the next line shows that
  // the answer came from the cache.
  write(root + "graphic/x2/plain.png", "new");
  EXPECT_EQ(files.fullPathForFilename("plain.png"), root + "graphic/plain.png");
  files.purgeCachedEntries();
  EXPECT_EQ(files.fullPathForFilename("plain.png"), root + "graphic/x2/plain.png");
  // A change of the search order drops the cache too.
  files.setSearchResolutionsOrder({});
  EXPECT_EQ(files.fullPathForFilename("plain.png"), root + "graphic/plain.png");
}

TEST_F(FileUtilsTree, MissesAreNotCached) {
  files.setSearchPaths({"graphic"});
  EXPECT_FALSE(files.isFileExist("new.png"));
  write(root + "graphic/new.png", "x");
  EXPECT_TRUE(files.isFileExist("new.png"));
}

TEST_F(FileUtilsTree, ReadsTextAndBytes) {
  files.setSearchPaths({"other"});
  EXPECT_EQ(files.getStringFromFile("ab.txt"), std::optional<std::string>("other/ab.txt"));
  // Zero bytes, 10 and 13 would expose a reader that stops at a terminator or translates line
  // ends.
  const std::vector<std::uint8_t> bytes{0, 1, 255, 0, 10, 13};
  write(root + "other/bin", std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(files.getDataFromFile("bin"), std::optional<std::vector<std::uint8_t>>(bytes));
  write(root + "other/empty", "");
  // An empty file gives an optional that holds an empty string, which keeps it apart from a
  // missing file, where the optional has no value.
  EXPECT_EQ(files.getStringFromFile("empty"), std::optional<std::string>(""));
  EXPECT_FALSE(files.getStringFromFile("nothing").has_value());
  EXPECT_FALSE(files.getDataFromFile("").has_value());
}

TEST_F(FileUtilsTree, DirectoriesAreNotFiles) {
  // An empty search path stands for the root itself, so the name below reaches a directory that
  // does exist.
  files.setSearchPaths({""});
  EXPECT_FALSE(files.isFileExist("graphic"));
  EXPECT_FALSE(files.getStringFromFile("graphic").has_value());
}

TEST_F(FileUtilsTree, WritableDirectoryIsCreatedOnFirstUse) {
  const std::string dir = (base / "save" / "deeper").string();
  files.setWritablePath(dir);
  EXPECT_FALSE(fs::exists(dir));
  // Asking for the path is what creates the directory, parents included, and adds the trailing
  // slash that was not given.
  EXPECT_EQ(files.getWritablePath(), dir + "/");
  EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(FileUtilsTree, WritesAndRemovesFilesInTheWritableDirectory) {
  files.setWritablePath((base / "save").string());
  ASSERT_TRUE(files.writeStringToFile("hair", "p1x7.png"));
  const std::string full = files.getWritablePath() + "p1x7.png";
  EXPECT_EQ(files.getStringFromFile(full), std::optional<std::string>("hair"));
  EXPECT_TRUE(files.removeFile("p1x7.png"));
  EXPECT_FALSE(fs::exists(full));
  // The file is already gone, so a second removal reports false.
  EXPECT_FALSE(files.removeFile("p1x7.png"));
  EXPECT_FALSE(files.removeFile(""));
  ASSERT_TRUE(files.writeDataToFile({1, 2, 3}, full));
  EXPECT_TRUE(files.removeFile(full));
  // A directory is not removed.
  fs::create_directories(files.getWritablePath() + "dir");
  EXPECT_FALSE(files.removeFile("dir"));
  EXPECT_TRUE(fs::is_directory(files.getWritablePath() + "dir"));
}

TEST_F(FileUtilsTree, RemovingAFileForgetsItsCachedPath) {
  files.setSearchPaths({"other"});
  // This lookup puts the short name in the cache; the removal below uses the absolute path and
  // must still drop that entry.
  ASSERT_TRUE(files.isFileExist("ab.txt"));
  EXPECT_TRUE(files.removeFile(root + "other/ab.txt"));
  EXPECT_FALSE(files.isFileExist("ab.txt"));
}

TEST_F(FileUtilsTree, DefaultWritableDirectoryFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because the setenv call below may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
  FileUtils fresh;
  EXPECT_EQ(fresh.getWritablePath(), (base / "xdg").string() + "/tilvane/");
  EXPECT_TRUE(fs::is_directory(base / "xdg" / "tilvane"));
  // An unset variable and an empty one are different states, so each is restored in its own way.
  // The checks above are EXPECT, which do not return early, so this code is still reached when one
  // fails.
  if (old) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

TEST(FileUtilsDefaults, RootIsTheBuildAssetTree) {
  FileUtils files;
  // The path ends in a slash, so parent_path just strips it: "x/assets/" becomes "x/assets", whose
  // filename is "assets".
  const fs::path root = fs::path(files.getDefaultResourceRootPath()).parent_path();
  EXPECT_EQ(root.filename(), "assets");
  EXPECT_TRUE(fs::exists(root.parent_path() / "CMakeCache.txt")) << root;
}

TEST(FileUtilsDefaults, SharedInstanceResets) {
  FileUtils::getInstance()->setSearchPaths({"graphic"});
  FileUtils::resetInstance();
  EXPECT_TRUE(FileUtils::getInstance()->getSearchPaths().empty());
}

}  // namespace
