// Keeping an unusable file aside: it gets a new name carrying the time, a name already taken is
// never replaced (with or without hard links), and an unusable file that cannot be moved makes
// the store refuse to write over it.
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/KeepAside.h"
#include "engine/UserDefault.h"
#include "engine/support/FaultyFileSystem.h"
#include "engine/support/ScratchDir.h"

namespace {

// The empty braces make a default iterator, which marks the end of the stream. A file that cannot
// be opened reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Formats in local time, so the expected name follows the time zone of the machine instead of
// being written out as a fixed text.
std::string stampOf(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

class KeepAside : public ::testing::TestWithParam<bool> {};  // links unsupported?

TEST_P(KeepAside, TakesAFreeNameAndNeverReplacesAnExistingFile) {
  testsupport::ScratchDir dir;
  testsupport::FaultyFileSystem fs;
  fs.setLinksUnsupported(GetParam());
  const std::string path = dir.file("UserDefault.tvkv");
  const std::time_t when = 1767430620;
  // The name the move would choose first is taken in advance, which forces the second choice, the
  // same name with "-2" added.
  const std::string first = path + ".damaged-" + stampOf(when);
  writeAll(first, "kept earlier");
  writeAll(path, "damaged now");

  const engine::KeptAside kept = engine::keepAside(fs, path, when);
  ASSERT_TRUE(kept.ok) << kept.error;
  EXPECT_EQ(kept.path, first + "-2");
  EXPECT_EQ(readAll(kept.path), "damaged now");
  // The earlier file must keep its own bytes, whether or not hard links work.
  EXPECT_EQ(readAll(first), "kept earlier");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_GE(fs.calls(testsupport::Call::Fsync), 1);  // the folder, so the move outlives a power cut
}

INSTANTIATE_TEST_SUITE_P(Links, KeepAside, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithoutHardLinks" : "WithHardLinks"; });

TEST(KeepAsideStore, AnUnreadableFileThatCannotBeMovedIsNeverWrittenOver) {
  testsupport::ScratchDir dir;
  const std::string path = dir.file(engine::UserDefault::kFileName);
  writeAll(path, "not a store file");
  testsupport::FaultyFileSystem fs;
  // Makes the first link call fail with EACCES. This is an error of its own kind, unlike links
  // being unsupported, where the file is still moved.
  fs.failAt(testsupport::Call::Link, 1, EACCES);
  ::testing::internal::CaptureStderr();
  // The store keeps using fs after this line, so fs is declared first and outlives it.
  engine::UserDefault store(dir.path(), engine::UserDefault::kFileName, &fs);
  const std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(store.openedFrom(), engine::UserDefault::Source::Unreadable);
  // No new name is reported, because the damaged file is still in its old place.
  EXPECT_TRUE(store.opening().keptAside.empty());
  EXPECT_NE(store.opening().keepAsideError.find("Permission denied"), std::string::npos)
      << store.opening().keepAsideError;
  EXPECT_NE(warning.find("will not write over it"), std::string::npos) << warning;

  // Gives flush something to write; the refusal must hold for a real change too.
  store.setIntegerForKey("fresh", 1);
  EXPECT_FALSE(store.flush());
  // The code from the failed move is what flush reports, so the caller learns the cause and not
  // just that writing was refused.
  EXPECT_EQ(store.lastErrorCode(), EACCES);
  EXPECT_NE(store.lastError().find("not writing over it"), std::string::npos) << store.lastError();
  EXPECT_EQ(readAll(path), "not a store file");
}

}  // namespace
