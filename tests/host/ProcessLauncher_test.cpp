#include "host/ProcessLauncher.h"

#include "host/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Reaps until every child is collected or a generous limit passes (the children exit at once).
bool reapAll(host::ProcessLauncher& launcher) {
  for (int i = 0; i < 500 && launcher.running() > 0; ++i) {
    launcher.reap();
    if (launcher.running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return launcher.running() == 0;
}

TEST(ProcessLauncher, StartsAProgramFromThePathAndReapsItWhenItExits) {
  host::ProcessLauncher launcher;
  ASSERT_TRUE(launcher.launch({"true"}));
  ASSERT_TRUE(launcher.launch({"false"}));
  EXPECT_EQ(launcher.running(), 2u);
  EXPECT_TRUE(reapAll(launcher));
}

TEST(ProcessLauncher, PassesEachArgumentVerbatimWithStandardInputFromDevNull) {
  host_test::TempDirectory dir;
  const std::string marker = (std::filesystem::path(dir.path()) / "ran").string();
  const std::string tricky = "a b;c $(echo x) 'q'";
  host::ProcessLauncher launcher;
  // The script is the test's own; what is checked is that the launcher hands the arguments
  // over one by one, without splitting or expanding them.
  ASSERT_TRUE(launcher.launch({"sh", "-c",
                               "test \"$1\" = \"$2\" && test \"$(readlink /proc/self/fd/0)\" = /dev/null && "
                               ": > \"$3\"",
                               "sh", tricky, "a b;c $(echo x) 'q'", marker}));
  ASSERT_TRUE(reapAll(launcher));
  EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(ProcessLauncher, ReapDoesNotWaitForARunningChild) {
  host::ProcessLauncher launcher;
  ASSERT_TRUE(launcher.launch({"sleep", "0.5"}));
  launcher.reap();
  EXPECT_EQ(launcher.running(), 1u) << "still running, so still tracked";
  // The destructor's last pass leaves it to finish on its own.
}

TEST(ProcessLauncher, MissingProgramIsReportedAsNotStarted) {
  host::ProcessLauncher launcher;
  EXPECT_FALSE(launcher.launch({"tilvane-no-such-program-here"}));
  EXPECT_EQ(launcher.running(), 0u);
}

}  // namespace
