// The save-failure policy alone: which errors the player is told as what, the wait before each
// retry, when the player is told, and the texts.
#include "simulation/SaveHealth.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

using simulation::SaveHealth;
using simulation::SaveProblem;

// A system error code and the problem it must be reported as. The name becomes part of the test's
// name, so it must be unique in the table and hold only letters, digits and underscores.
struct ErrorCase {
  const char* name;
  int code;
  SaveProblem problem;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveProblemFor : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SaveProblemFor, NamesTheKindOfFailure) {
  EXPECT_EQ(simulation::saveProblemFor(GetParam().code), GetParam().problem);
}

// Codes are grouped by what the player can do about them: a used-up quota counts as a full disk,
// and a read-only file system as a folder that can't be written to. Other codes fall to kOther,
// including 0, where a save failed without a system error.
INSTANTIATE_TEST_SUITE_P(Table, SaveProblemFor,
                         ::testing::Values(ErrorCase{"NoSpace", ENOSPC, SaveProblem::kDiskFull},
                                           ErrorCase{"QuotaExceeded", EDQUOT, SaveProblem::kDiskFull},
                                           ErrorCase{"AccessDenied", EACCES, SaveProblem::kFolderNotWritable},
                                           ErrorCase{"NotPermitted", EPERM, SaveProblem::kFolderNotWritable},
                                           ErrorCase{"ReadOnlyFileSystem", EROFS, SaveProblem::kFolderNotWritable},
                                           ErrorCase{"InputOutput", EIO, SaveProblem::kOther},
                                           ErrorCase{"NoSystemError", 0, SaveProblem::kOther}),
                         [](const auto& info) { return std::string(info.param.name); });

// The delay grows with consecutive failures on the same object: 2 s doubled up to 32, then 60 in
// place of 64.
TEST(SaveHealth, RetriesWaitTwiceAsLongEachTimeUpToAMinute) {
  SaveHealth health;
  std::vector<double> waits;
  for (int i = 0; i < 8; ++i) {
    health.failed(SaveProblem::kDiskFull, "write: No space left on device");
    waits.push_back(health.retryDelay());
  }
  EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 60, 60, 60}));

  // The clock: due once when the wait has passed, then not until the next failure.
  SaveHealth clock;
  // retryDue adds up the seconds it is handed: 1.5 + 0.5 reaches the first wait of 2. Being due
  // disarms it, so even 100 more seconds give nothing, and they don't count towards the 4 s wait
  // that the next failure starts.
  clock.failed(SaveProblem::kDiskFull, "");
  EXPECT_FALSE(clock.retryDue(1.5));
  EXPECT_TRUE(clock.retryDue(0.5));
  EXPECT_FALSE(clock.retryDue(100));
  clock.failed(SaveProblem::kDiskFull, "");
  EXPECT_FALSE(clock.retryDue(3.5));
  EXPECT_TRUE(clock.retryDue(0.5));
}

// One object runs through the whole sequence, so each expected notice depends on the calls before
// it and the order can't be changed.
TEST(SaveHealth, TellsOnceTheRetryFailsAgainWhenTheProblemChangesAndWhenSavingWorksAgain) {
  SaveHealth health;
  using N = SaveHealth::Notice;
  EXPECT_EQ(health.saved(100), N::kNone);
  EXPECT_EQ(health.failed(SaveProblem::kDiskFull, "a"), N::kNone);  // its retry may mend it
  EXPECT_EQ(health.failed(SaveProblem::kDiskFull, "a"), N::kFailing);
  EXPECT_EQ(health.failed(SaveProblem::kDiskFull, "a"), N::kNone);  // told already
  // A different problem is told at once, without waiting for its own second failure.
  EXPECT_EQ(health.failed(SaveProblem::kFolderNotWritable, "b"), N::kFailing);
  EXPECT_TRUE(health.lastSaveFailed());
  EXPECT_EQ(health.lastGoodSave(), 100u);
  // Recovery is announced only because a failure had been told. It also clears the history, so the
  // next failure counts as a first one again.
  EXPECT_EQ(health.saved(400), N::kSavingAgain);
  EXPECT_FALSE(health.lastSaveFailed());
  EXPECT_EQ(health.lastGoodSave(), 400u);

  // A single failure mended by its retry is never mentioned.
  EXPECT_EQ(health.failed(SaveProblem::kOther, "c"), N::kNone);
  EXPECT_EQ(health.saved(410), N::kNone);
}

// An empty lastGood means nothing was ever saved. The phrases in says must each occur somewhere in
// the text, which leaves the wording around them free.
struct MessageCase {
  const char* name;
  SaveProblem problem;
  std::optional<std::uint32_t> lastGood;
  std::vector<const char*> says;
};

void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveFailingMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(SaveFailingMessage, SaysWhatFailedWhatToDoAndWhatIsKept) {
  // The current time is 10000, so the rows' 10000 − 300 and 10000 − 7200 read as 5 min and 2 hours
  // ago. The system's own error text must appear in parentheses whatever the problem.
  const std::string text =
      simulation::saveFailingMessage(GetParam().problem, "open /saves/x.tmp: some error", GetParam().lastGood, 10000);
  for (const char* phrase : GetParam().says) EXPECT_NE(text.find(phrase), std::string::npos) << phrase << "\n" << text;
  EXPECT_NE(text.find("(open /saves/x.tmp: some error)"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaveFailingMessage,
    ::testing::Values(
        MessageCase{"DiskFull", SaveProblem::kDiskFull, 10000 - 300, {"The disk is full", "from 5 min ago, is kept;"}},
        MessageCase{"FolderNotWritable",
                    SaveProblem::kFolderNotWritable,
                    10000 - 7200,
                    {"save folder cannot be written to", "from 2 hours ago"}},
        MessageCase{"OtherNeverSaved", SaveProblem::kOther, std::nullopt, {"could not be written", "no earlier save"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The remainder is dropped, never rounded up: 3599 s is 59 min, and three days and 5 s are just 3
// days. A negative span, as a clock set back would give, reads as 0 s.
TEST(SaveHealthText, DurationsInTheLargestWholeUnit) {
  EXPECT_EQ(simulation::durationText(0), "0 s");
  EXPECT_EQ(simulation::durationText(59), "59 s");
  EXPECT_EQ(simulation::durationText(60), "1 min");
  EXPECT_EQ(simulation::durationText(3599), "59 min");
  EXPECT_EQ(simulation::durationText(3600), "1 hour");
  EXPECT_EQ(simulation::durationText(86400 * 3 + 5), "3 days");
  EXPECT_EQ(simulation::durationText(-5), "0 s");
}

}  // namespace
