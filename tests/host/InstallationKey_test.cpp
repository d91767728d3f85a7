/*
 * Checks how an installation key is created, stored, read back and replaced, using real files in
 * temporary directories. Most tests prepare the key file at pathIn, call loadOrCreate and then
 * compare the returned key with what is on disk. A stored key is kept if it is well formed, a
 * malformed one is replaced, and a location that cannot be used still yields a key that is not
 * stored.
 */
#include "host/InstallationKey.h"

#include "host/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using host::InstallationKey;
namespace fs = std::filesystem;

// Reads the whole file without translating line ends. A file that cannot be opened gives an empty
// string, which cannot equal a key followed by a line feed.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces any earlier content. The stream closes on return, so the text is complete before the
// key is loaded.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Counts the direct entries of the directory. A result of 1 means the key file is alone, with no
// temporary file beside it.
std::size_t entriesIn(const std::string& directory) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory)) ++count;
  return count;
}

TEST(InstallationKey, FirstStartCreatesAWellFormedPrivateKeyFile) {
  host_test::TempDirectory dir;
  const auto key = InstallationKey::loadOrCreate(dir.path());
  ASSERT_TRUE(key.has_value());
  EXPECT_TRUE(InstallationKey::isWellFormed(*key)) << *key;
  const std::string path = InstallationKey::pathIn(dir.path());
  EXPECT_EQ(readFile(path), *key + "\n");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file-type bits, leaving read and write for the owner and nothing for
  // others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(entriesIn(dir.path()), 1u) << "no temporary file is left behind";
}

TEST(InstallationKey, LaterStartsReadBackTheSameKeyWithoutRewritingIt) {
  host_test::TempDirectory dir;
  const auto first = InstallationKey::loadOrCreate(dir.path());
  ASSERT_TRUE(first.has_value());
  struct stat before {};
  ASSERT_EQ(::stat(InstallationKey::pathIn(dir.path()).c_str(), &before), 0);
  for (int start = 0; start < 3; ++start) EXPECT_EQ(InstallationKey::loadOrCreate(dir.path()), first);
  struct stat after {};
  ASSERT_EQ(::stat(InstallationKey::pathIn(dir.path()).c_str(), &after), 0);
  // Writing a new file and renaming it over the old one would change the inode number, so an equal
  // number shows the file was not replaced.
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST(InstallationKey, KeyWrittenWithoutALineFeedIsAccepted) {
  host_test::TempDirectory dir;
  const std::string stored = "0123456789abcdef0123456789abcdef";
  writeFile(InstallationKey::pathIn(dir.path()), stored);
  EXPECT_EQ(InstallationKey::loadOrCreate(dir.path()), stored);
}

TEST(InstallationKey, SeparateInstallationsGetDifferentKeys) {
  std::set<std::string> keys;
  for (int i = 0; i < 20; ++i) {
    host_test::TempDirectory dir;
    // A failed load enters the set as an empty string. The size check catches duplicates and
    // repeated failures; a single failure would still leave 20 distinct entries, hence the
    // separate check for the empty string.
    keys.insert(InstallationKey::loadOrCreate(dir.path()).value_or(""));
  }
  EXPECT_EQ(keys.size(), 20u);
  EXPECT_EQ(keys.count(""), 0u);
}

TEST(InstallationKey, MissingDirectoryIsCreated) {
  host_test::TempDirectory dir;
  // Neither "a" nor "b" exists, so both levels have to be created.
  const std::string nested = (fs::path(dir.path()) / "a" / "b").string();
  const auto key = InstallationKey::loadOrCreate(nested);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(readFile(InstallationKey::pathIn(nested)), *key + "\n");
}

// The parameter is the complete content of the key file before the start.
class InstallationKeyCorrupt : public ::testing::TestWithParam<std::string> {};

TEST_P(InstallationKeyCorrupt, IsReplacedByANewKeyThatLaterStartsKeep) {
  host_test::TempDirectory dir;
  const std::string path = InstallationKey::pathIn(dir.path());
  writeFile(path, GetParam());
  const auto key = InstallationKey::loadOrCreate(dir.path());
  ASSERT_TRUE(key.has_value());
  EXPECT_TRUE(InstallationKey::isWellFormed(*key));
  EXPECT_EQ(readFile(path), *key + "\n");
  // The second load shows that the replacement was stored and is accepted, so the key does not
  // change again on the next start.
  EXPECT_EQ(InstallationKey::loadOrCreate(dir.path()), key);
  EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// Lengths just beside 32, wrong characters and wrong line ends: a single line feed is the only
// ending accepted after the digits. The last case passes its length because a literal of null
// bytes would otherwise become an empty string.
INSTANTIATE_TEST_SUITE_P(Contents, InstallationKeyCorrupt,
                         ::testing::Values(std::string(), std::string("short"),
                                           std::string("0123456789abcdef0123456789abcde"),    // 31
                                           std::string("0123456789abcdef0123456789abcdef0"),  // 33
                                           std::string("0123456789ABCDEF0123456789ABCDEF"),   // upper case
                                           std::string("0123456789abcdefg123456789abcdef"),   // not hex
                                           std::string("0123456789abcdef0123456789abcdef\n\n"),
                                           std::string("0123456789abcdef0123456789abcdef\r\n"),
                                           std::string("\0\0\0\0", 4)));

TEST(InstallationKey, ExistingEntryThatCannotBeReadIsLeftInPlace) {
  host_test::TempDirectory dir;
  const std::string path = InstallationKey::pathIn(dir.path());
  ASSERT_TRUE(fs::create_directory(path));  // opens, but reading fails
  const auto key = InstallationKey::loadOrCreate(dir.path());
  ASSERT_TRUE(key.has_value());
  EXPECT_TRUE(InstallationKey::isWellFormed(*key));
  // Unlike malformed content, an entry that cannot be read is not replaced; the key returned
  // serves this run without being stored.
  EXPECT_TRUE(fs::is_directory(path));
}

TEST(InstallationKey, UnwritableLocationStillGivesAKeyForThisRun) {
  host_test::TempDirectory dir;
  // A regular file in the middle of the path makes creating the directory fail for any user, even
  // root, whom permission bits would not stop.
  const std::string blocker = (fs::path(dir.path()) / "file").string();
  writeFile(blocker, "not a folder");
  const std::string inside = (fs::path(blocker) / "writable").string();
  const auto first = InstallationKey::loadOrCreate(inside);
  const auto second = InstallationKey::loadOrCreate(inside);
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(second.has_value());
  EXPECT_TRUE(InstallationKey::isWellFormed(*first));
  EXPECT_NE(*first, *second) << "nothing was stored, so each run draws its own";
  EXPECT_EQ(readFile(blocker), "not a folder");
}

TEST(InstallationKey, WellFormedMeansThirtyTwoLowerCaseHexDigits) {
  EXPECT_TRUE(InstallationKey::isWellFormed("00000000000000000000000000000000"));
  EXPECT_TRUE(InstallationKey::isWellFormed("abcdef0123456789abcdef0123456789"));
  EXPECT_FALSE(InstallationKey::isWellFormed(""));
  EXPECT_FALSE(InstallationKey::isWellFormed("abcdef0123456789abcdef012345678"));
  EXPECT_FALSE(InstallationKey::isWellFormed("Abcdef0123456789abcdef0123456789"));
  // The right length with a wrong last character, so the check has to reach the final position.
  // The upper-case letter above tests the first one.
  EXPECT_FALSE(InstallationKey::isWellFormed("abcdef0123456789abcdef012345678-"));
  EXPECT_FALSE(InstallationKey::isWellFormed("abcdef0123456789abcdef012345678 "));
}

}  // namespace
