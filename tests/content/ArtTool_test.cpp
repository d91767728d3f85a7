// The art program on bad input: a missing option or an unreadable font source stops it with a
// clear message and a failing exit status, before it writes anything.
#include "content/support/ContentPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace {

// A status of -1 means the command was never started; output holds what the program printed on
// both streams.
struct ToolRun {
  int status = -1;
  std::string output;
};

// The command goes through the shell, which splits the arguments at spaces and, through 2>&1, puts
// error messages into the same pipe as normal output.
ToolRun run(const std::string& arguments) {
  ToolRun r;
  const std::string command = std::string(TILVANE_ART_TOOL) + " " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) r.output += buffer;
  // pclose waits for the program and returns a wait status, not the exit code, so an exact code
  // has to be taken out with WEXITSTATUS, which has a meaning only when WIFEXITED holds.
  r.status = ::pclose(pipe);
  return r;
}

TEST(ArtTool, AMissingOptionIsRefusedByNameWithAPointerToTheUsage) {
  const ToolRun r = run("--catalogue " + content_test::catalogueDir());
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(WEXITSTATUS(r.status), 2);  // the usage status
  EXPECT_NE(r.output.find("--graphic is required"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--help"), std::string::npos) << r.output;
}

TEST(ArtTool, AnUnreadableFontSourceStopsItBeforeAnythingIsWritten) {
  const std::string dir = content_test::freshTempDir("art");
  // All four options are given and only the font file is absent, so the run gets past the
  // missing-option check.
  const ToolRun r = run("--catalogue " + content_test::catalogueDir() + " --graphic " + dir + "/graphic --sound " +
                        dir + "/snd --unifont " + dir + "/no-such-font.hex");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("cannot read"), std::string::npos) << r.output;
  // The test never creates these two folders itself, so finding either one would mean that the
  // program had begun its output.
  EXPECT_FALSE(std::filesystem::exists(dir + "/graphic"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/snd"));
  std::filesystem::remove_all(dir);
}

TEST(ArtTool, ABrokenCatalogueIsReportedWithItsProblems) {
  const std::string dir = content_test::freshTempDir("art-catalogue");
  std::filesystem::copy(content_test::catalogueDir(), dir + "/catalogue");
  {
    // Mode "w" empties the copied file, and the shipped catalogue stays untouched. The new text
    // leaves its array and object open, so it is not valid JSON. Closing the file flushes it
    // before the program runs.
    FILE* f = std::fopen((dir + "/catalogue/jobs.json").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("{\"rows\": [", f);
    std::fclose(f);
  }
  const ToolRun r = run("--catalogue " + dir + "/catalogue --graphic " + dir + "/graphic --sound " + dir +
                        "/snd --unifont /usr/share/unifont/unifont.hex");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("jobs.json"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir + "/graphic"));
  std::filesystem::remove_all(dir);
}

}  // namespace
