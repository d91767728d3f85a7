// The texts about saves: the notice of a village restored from its backup, the question about a
// save that could not be read, and the console's last line.
#include "app/SaveNotices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::UserDefault;

// Plain substring search, so each check pins one piece of a long message. A "\n" inside the piece
// also pins where the text breaks its line.
bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The same opening is used twice: first with a damaged current file, a known loss and a kept copy,
// then with all three cleared. Source stays Backup throughout, so the wording has to follow from
// the other fields.
TEST(SaveNotices, RestoredFromTheBackupSaysWhyAndHowMuchPlayWasLostAndWhereTheDamagedFileIs) {
  UserDefault::Opening opening;
  opening.source = UserDefault::Source::Backup;
  opening.currentProblem = "checksum mismatch";
  // Shown in minutes: 180 s / 60 gives the "last 3 min" expected below.
  opening.secondsLost = 180;
  opening.backupWrittenAt = 1767430500;
  // The notice splits this path, so the file name ends one line and its folder, /home/p/saves,
  // stands on the next.
  opening.keptAside = {"/home/p/saves/UserDefault.tvkv.damaged-20270103-085700"};
  const app::Notice n = app::restoredFromBackupNotice(opening);
  EXPECT_EQ(n.title, "Your village was restored from its backup");
  EXPECT_TRUE(has(n.message, "The last save could not be read\n(checksum mismatch).")) << n.message;
  EXPECT_TRUE(has(n.message, "the last 3 min of play before the lost save are gone")) << n.message;
  EXPECT_TRUE(has(n.message, "UserDefault.tvkv.damaged-20270103-085700\nin /home/p/saves.")) << n.message;

  opening.currentProblem.clear();  // the current file was missing: nothing to keep, no time known
  opening.secondsLost.reset();
  opening.keptAside.clear();
  const app::Notice missing = app::restoredFromBackupNotice(opening);
  EXPECT_TRUE(has(missing.message, "The save file was missing.")) << missing.message;
  // With no secondsLost there is no number to give, so the text falls back to a general statement
  // of the loss.
  EXPECT_TRUE(has(missing.message, "anything saved after it is gone")) << missing.message;
  // An empty keptAside must drop the whole sentence about the damaged file; the word must not turn
  // up anywhere in the message.
  EXPECT_FALSE(has(missing.message, "kept")) << missing.message;
}

// Covers both outcomes of setting the damaged files aside: they were moved and are listed, or the
// move failed and the error is shown instead.
TEST(SaveNotices, AnUnreadableSaveNamesBothKeptFilesAndOffersTheChoice) {
  UserDefault::Opening opening;
  opening.source = UserDefault::Source::Unreadable;
  opening.currentProblem = "checksum mismatch";
  opening.backupProblem = "length does not match (truncated or extended)";
  // Both paths share the folder /s, so the message lists the two names on lines of their own and
  // gives the folder once, after the last.
  opening.keptAside = {"/s/UserDefault.tvkv.damaged-20270103-085700",
                       "/s/UserDefault.tvkv.bak.damaged-20270103-085700"};
  const app::Notice n = app::unreadableSaveNotice(opening);
  EXPECT_EQ(n.title, "Your saved village could not be read");
  EXPECT_TRUE(has(n.message, "(save: checksum mismatch; backup: length does not match")) << n.message;
  EXPECT_TRUE(has(n.message,
                  "Nothing was written over them; they are kept as\n"
                  "  UserDefault.tvkv.damaged-20270103-085700\n"
                  "  UserDefault.tvkv.bak.damaged-20270103-085700\nin /s."))
      << n.message;
  // The name to copy back to is the plain save name, without the damaged suffix and its time
  // stamp.
  EXPECT_TRUE(has(n.message, "To try one again later, quit and copy it back as\nUserDefault.tvkv.")) << n.message;
  EXPECT_TRUE(has(n.message, "Start a new village, or quit?")) << n.message;

  // No kept files together with an error selects the other wording: it quotes the error and warns
  // that saving stays off until the files are moved.
  opening.keptAside.clear();
  opening.keepAsideError = "link /s/UserDefault.tvkv: Permission denied";
  const app::Notice stuck = app::unreadableSaveNotice(opening);
  EXPECT_TRUE(has(stuck.message, "could not be moved aside\n(link /s/UserDefault.tvkv: Permission denied)"))
      << stuck.message;
  EXPECT_TRUE(has(stuck.message, "the game will not save until they are")) << stuck.message;
}

// One row of the quit line table: the save history to replay and the exact line expected. lastGood
// is on the same clock as the 5000 passed as the present time; nullopt means no save ever
// succeeded.
struct QuitCase {
  const char* name;
  bool hasAccount;
  int failures;  // of the last saves, after a good one when lastGood is set
  std::optional<std::uint32_t> lastGood;
  const char* line;
};

// GoogleTest finds this overload by argument lookup and prints the row's name on a failure instead
// of the struct's raw bytes.
void PrintTo(const QuitCase& c, std::ostream* os) {
  *os << c.name;
}

class QuitLine : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitLine, SaysWhetherTheLastSaveReachedTheDisk) {
  simulation::SaveHealth health;
  // The good save has to be recorded before the failures, because the line reports the state after
  // the latest attempt.
  if (GetParam().lastGood) health.saved(*GetParam().lastGood);
  for (int i = 0; i < GetParam().failures; ++i)
    health.failed(simulation::SaveProblem::kDiskFull, "write /s/UserDefault.tvkv.tmp: No space left on device");
  // The present is 5000, so a good save at 4400 is 600 s old and reads "10 min ago", while three
  // failures in a row still give a single reason.
  EXPECT_EQ(app::quitLine(GetParam().hasAccount, health, 5000), GetParam().line);
}

// The rows separate the branches: no account means nothing to save, and a failure reads
// differently with and without an earlier good save. The names become test name suffixes, so they
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, QuitLine,
    ::testing::Values(QuitCase{"Saved", true, 0, 4990, "saved; bye"},
                      QuitCase{"NoVillage", false, 0, std::nullopt, "nothing to save yet (no village); bye"},
                      QuitCase{"FailedAfterAGoodSave", true, 3, 4400,
                               "NOT saved (write /s/UserDefault.tvkv.tmp: No space left on device); the last good "
                               "save, from 10 min ago, is kept; bye"},
                      QuitCase{"NeverSaved", true, 1, std::nullopt,
                               "NOT saved (write /s/UserDefault.tvkv.tmp: No space left on device); there is no good "
                               "save of this village; bye"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
