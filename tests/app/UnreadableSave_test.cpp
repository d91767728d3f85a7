// The start-up steps over a real store: a save whose two files are both damaged is kept aside and
// the player is asked to start a new village or to quit (each answer does what it says, and the
// load waits until then); a village restored from its backup is told to the player.
#include "app/ManagerLoadSteps.h"

#include "app/LogicMgr.h"
#include "app/NativeAlert.h"
#include "app/SaveNotices.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "engine/support/ScratchDir.h"
#include "host/AlertQueue.h"
#include "host/Host.h"
#include "zkextension/EncryptMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// What one alert was given, as far as the tests look at it; the last argument of showNativeAlert
// is dropped.
struct Shown {
  std::string title, message, cancel, ret;
};

// Records alerts and shows none. Each gets an id from its place in the list, "a1" for the first,
// and a test answers an alert by handing that id to NativeAlert::alertDidDismiss.
class AlertHost : public host::Host {
public:
  std::optional<std::string> showNativeAlert(const std::string& title, const std::string& message,
                                             const std::string& cancel, const std::string& ret,
                                             const std::string&) override {
    shown.push_back({title, message, cancel, ret});
    // Taken after the push, so numbering starts at 1.
    return "a" + std::to_string(shown.size());
  }
  std::vector<Shown> shown;
};

// Two saves, so both the save and its backup exist.
void makeSaves(const std::string& dir) {
  // The store lives only in this function, so it is gone before a test damages the files or open()
  // makes another store on the same directory.
  engine::UserDefault store(dir);
  store.setIntegerForKey("village", 1);
  EXPECT_TRUE(store.flush());
  store.setIntegerForKey("village", 2);
  EXPECT_TRUE(store.flush());
}

// Binary mode keeps the bytes as they are, so two results can be compared exactly. A file that
// can't be opened gives an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Damages content without changing the length: the fifth byte from the end has bit 0x10 turned
// over, so 0x41 becomes 0x51. The file must hold at least five bytes.
void flipOneBit(const std::string& path) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(-5, std::ios::end);
  char c = 0;
  f.get(c);
  // Reading moved the position on by one, and a file stream needs a seek between a read and a
  // write.
  f.seekp(-5, std::ios::end);
  f.put(static_cast<char>(c ^ 0x10));
}

class UnreadableSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    app::NativeAlert::clear();
    host::install(&alerts);
  }
  // The encryption manager goes first because open() gave it a plain pointer to the store.
  // Resetting the director drops the end request that the quit answer leaves behind, and the host
  // is taken out before the alerts member it points to is destroyed.
  void TearDown() override {
    zkextension::EncryptMgr::purgeMgr();
    store.reset();
    app::LogicMgr::purgeMgr();
    engine::Director::resetInstance();
    host::install(nullptr);
    app::NativeAlert::clear();
  }
  // Opens the store on whatever is in the directory, so a test must have written and damaged the
  // files before calling this. What the store prints to standard error meanwhile is swallowed.
  void open() {
    ::testing::internal::CaptureStderr();
    store = std::make_unique<engine::UserDefault>(dir.path());
    ::testing::internal::GetCapturedStderr();
    zkextension::EncryptMgr::sharedMgr()->setEngineStore(store.get());
  }
  std::string current() const { return dir.file(engine::UserDefault::kFileName); }

  testsupport::ScratchDir dir;
  AlertHost alerts;
  std::unique_ptr<engine::UserDefault> store;
  app::ManagerLoadSteps steps;
};

// One answer to the alert: the test's name suffix, the button pressed and whether a new village
// must start. When it must not, the game must be asked to end.
struct Answer {
  const char* name;
  int button;
  bool startsAnew;
};

// GoogleTest finds this by its name and signature and prints the answer's name in messages, not
// its raw bytes.
void PrintTo(const Answer& a, std::ostream* os) {
  *os << a.name;
}

class UnreadableSaveAnswer : public UnreadableSaveTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(UnreadableSaveAnswer, BothDamagedFilesAreKeptAsideAndThePlayersAnswerIsFollowed) {
  makeSaves(dir.path());
  flipOneBit(current());
  flipOneBit(current() + ".bak");
  // Both files are read before open(), since opening moves them away from these paths.
  const std::string damagedCurrent = readAll(current());
  const std::string damagedBackup = readAll(current() + ".bak");
  open();
  ASSERT_EQ(store->openedFrom(), engine::UserDefault::Source::Unreadable);
  ASSERT_EQ(store->opening().keptAside.size(), 2u);

  bool startedAnew = false;
  EXPECT_TRUE(steps.askAboutUnreadableSave([&] { startedAnew = true; }));
  ASSERT_EQ(alerts.shown.size(), 1u);
  const Shown& asked = alerts.shown[0];
  EXPECT_EQ(asked.title, "Your saved village could not be read");
  for (const std::string& kept : store->opening().keptAside) {
    // The message has to give the bare file name, so the full path is cut down before the search.
    EXPECT_NE(asked.message.find(std::filesystem::path(kept).filename().string()), std::string::npos) << asked.message;
  }
  EXPECT_EQ(asked.ret, app::kStartAnewCaption);
  EXPECT_EQ(asked.cancel, app::kQuitCaption);
  EXPECT_FALSE(startedAnew);  // nothing happens before the answer

  app::NativeAlert::alertDidDismiss("a1", GetParam().button);
  EXPECT_EQ(startedAnew, GetParam().startsAnew);
  // Exactly one of the two outcomes may follow: an end request must be absent when the game starts
  // anew and present when the player quits.
  EXPECT_EQ(engine::Director::getInstance()->isEndRequested(), !GetParam().startsAnew);
  // Either way the damaged files are where the player was told, as they were.
  EXPECT_EQ(readAll(store->opening().keptAside[0]), damagedCurrent);
  // The kept files are listed with the current save first and its backup second.
  EXPECT_EQ(readAll(store->opening().keptAside[1]), damagedBackup);
  EXPECT_FALSE(std::filesystem::exists(current()));
  EXPECT_FALSE(std::filesystem::exists(current() + ".bak"));
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Answers, UnreadableSaveAnswer,
                         ::testing::Values(Answer{"StartAnew", host::kReturnButton, true},
                                           Answer{"Quit", host::kCancelButton, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnreadableSaveTest, AGoodSaveAsksNothingAndTellsNothing) {
  makeSaves(dir.path());
  open();
  // False means that no question was put, so the caller needn't wait for an answer.
  EXPECT_FALSE(steps.askAboutUnreadableSave([] {}));
  steps.tellRestoredFromBackup();
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(UnreadableSaveTest, AVillageFromTheBackupIsToldWithTheKeptFile) {
  makeSaves(dir.path());
  flipOneBit(current());
  open();
  ASSERT_EQ(store->openedFrom(), engine::UserDefault::Source::Backup);
  // Only the current file is damaged, so a village was still read: there is nothing to ask, just
  // the notice from the next call.
  EXPECT_FALSE(steps.askAboutUnreadableSave([] {}));
  steps.tellRestoredFromBackup();
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].title, "Your village was restored from its backup");
  // The notice has to carry the reason the save was rejected as well as the name of the kept file.
  EXPECT_NE(alerts.shown[0].message.find("checksum mismatch"), std::string::npos) << alerts.shown[0].message;
  ASSERT_EQ(store->opening().keptAside.size(), 1u);
  EXPECT_NE(alerts.shown[0].message.find(std::filesystem::path(store->opening().keptAside[0]).filename().string()),
            std::string::npos)
      << alerts.shown[0].message;
  EXPECT_EQ(alerts.shown[0].cancel, "OK");
}

}  // namespace
