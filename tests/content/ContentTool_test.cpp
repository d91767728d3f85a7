// The build tool itself, run as the build runs it: a malformed source stops it with the file,
// row and field named and nothing written; good sources give a file that decrypts.
#include "content/support/ContentPaths.h"
#include "content/tools/CatalogueSchema.h"
#include "content/tools/SettingsFileWriter.h"
#include "content/tools/SettingsKeyFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace content {
namespace {

namespace fs = std::filesystem;

// Every test gets a private copy of the catalogue sources, so it can damage or delete a file
// without touching the real ones.
class ContentTool : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = content_test::freshTempDir("tool");
    sources_ = dir_ + "/catalogue";
    fs::create_directories(sources_);
    // The list of files comes from the schema, so a new section is copied here without a change to
    // the fixture.
    for (const SectionSchema& s : CatalogueSchema::all()) {
      fs::copy_file(content_test::catalogueDir() + "/" + s.fileName, sources_ + "/" + s.fileName);
    }
    // The folders above the output are left uncreated, so a successful run also shows that the
    // tool makes them itself.
    output_ = dir_ + "/assets/graphic/01";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool; returns its exit status and fills stderr_.
  int run(const std::string& settings) {
    const std::string errFile = dir_ + "/stderr.txt";
    // The single quotes keep a path with spaces together as one argument when the shell splits the
    // command.
    const std::string cmd = "'" + content_test::toolPath() + "' --sources '" + sources_ + "' --settings '" + settings +
                            "' --output '" + output_ + "' 2> '" + errFile + "'";
    const int status = std::system(cmd.c_str());
    stderr_ = content_test::readText(errFile);
    // system() returns a wait status, from which the exit code must be extracted. A tool ended by
    // a signal has no exit code and gives -1, which matches neither the 0 nor the 1 the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Changes the first occurrence only. The ASSERT leaves just this helper, so a text that is not
  // found marks the test as failed while its body carries on.
  void replaceInSource(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = content_test::readText(sources_ + "/" + file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(sources_ + "/" + file, std::ios::trunc) << text;
  }

  std::string dir_, sources_, output_, stderr_;
};

TEST_F(ContentTool, WritesAFileThatDecryptsWithTheSettingsKey) {
  ASSERT_EQ(run(content_test::settingsJson()), 0) << stderr_;
  std::string error;
  const auto key = SettingsKeyFile::read(content_test::settingsJson(), error);
  ASSERT_TRUE(key) << error;
  const auto plain = SettingsFileWriter::decrypt(content_test::readText(output_), *key);
  ASSERT_TRUE(plain);
  // `rfind` with position 0 tests for a prefix. The brackets after "d" open the list of sections,
  // the first section and its first row, whose first column is a text id.
  EXPECT_EQ(plain->rfind("{\"d\":[[[\"t_", 0), 0u) << plain->substr(0, 40);
}

// Two files are broken in the same run, and both must be reported: the tool collects the problems
// of all sources before it stops. Row indexes count from zero, so index 3 is the fourth row of
// items.json, the one with id 4.
TEST_F(ContentTool, MalformedSourceFailsNamingFileRowAndFieldAndWritesNothing) {
  replaceInSource("items.json", "\"attack\": 6,", "\"attack\": \"six\",");
  replaceInSource("technologies.json", "\"researchTime\": 45,", "\"researchTime\": 45, \"colour\": 3,");
  EXPECT_EQ(run(content_test::settingsJson()), 1);
  EXPECT_NE(stderr_.find("items.json: row index 3 (id 4): field \"attack\": expected a number, found a string"),
            std::string::npos)
      << stderr_;
  EXPECT_NE(stderr_.find("technologies.json: row index 0 (id 1): field \"colour\": unknown field"), std::string::npos)
      << stderr_;
  EXPECT_NE(stderr_.find("2 problem(s)"), std::string::npos) << stderr_;
  EXPECT_FALSE(fs::exists(output_));
}

TEST_F(ContentTool, MissingSourceFileFails) {
  fs::remove(sources_ + "/organisms.json");
  EXPECT_EQ(run(content_test::settingsJson()), 1);
  EXPECT_NE(stderr_.find("organisms.json: cannot be read"), std::string::npos) << stderr_;
  EXPECT_FALSE(fs::exists(output_));
}

TEST_F(ContentTool, SettingsWithoutAProperKeyFail) {
  const std::string settings = dir_ + "/settings.json";
  // Valid JSON with the right field, so only the key's length is wrong: 5 characters instead of
  // 22.
  std::ofstream(settings) << R"({"settingsFileKey": "short"})";
  EXPECT_EQ(run(settings), 1);
  EXPECT_NE(stderr_.find("must be 22 printable ASCII characters"), std::string::npos) << stderr_;
  EXPECT_FALSE(fs::exists(output_));
}

}  // namespace
}  // namespace content
