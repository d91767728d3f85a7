/*
 * Checks which loading steps LogicMgr asks for, and in what order, without a real player, war or
 * guild. A recording object stands in for the steps and writes down the calls; each test drives
 * the manager through load, pause and resume, then compares the list. The manager is a shared
 * single object, so it is purged around each test and handed the recorder before anything else.
 */
#include "app/LogicMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every step LogicMgr asks for, in order.
class RecordingSteps : public app::LoadSteps {
public:
  void resumePlayer(bool first) override { calls.push_back(first ? "resumePlayer(first)" : "resumePlayer(later)"); }
  // Answers without recording, so this question does not appear in the expected lists; its effect
  // shows only in whether requestMissingNames follows.
  bool playerHasAccount() override { return hasAccount; }
  void savePlayer() override { calls.push_back("savePlayer"); }
  void refreshVillageObject() override { calls.push_back("refreshVillageObject"); }
  void loadWar() override { calls.push_back("loadWar"); }
  void loadGuild() override { calls.push_back("loadGuild"); }
  void loadTutorial() override { calls.push_back("loadTutorial"); }
  void requestMissingNames() override { calls.push_back("requestMissingNames"); }
  void requestTicket() override { calls.push_back("requestTicket"); }
  void showLogoStart() override { calls.push_back("showLogoStart"); }
  void showGameResume() override { calls.push_back("showGameResume"); }
  // Returning true tells the manager to hold the load. The callback is kept so that a test can
  // play the player's choice later by calling answer.
  bool askAboutUnreadableSave(std::function<void()> startAnew) override {
    calls.push_back("askAboutUnreadableSave");
    answer = std::move(startAnew);
    return unreadableSave;
  }
  void tellRestoredFromBackup() override { calls.push_back("tellRestoredFromBackup"); }

  std::vector<std::string> calls;
  bool hasAccount = true;
  bool unreadableSave = false;
  std::function<void()> answer;
};

class LogicMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    app::LogicMgr::purgeMgr();
    logic = app::LogicMgr::sharedMgr();
    logic->setLoadSteps(&steps);
  }
  // The manager was given a pointer to steps, which belongs to this fixture, so it is purged here
  // while steps still exists.
  void TearDown() override { app::LogicMgr::purgeMgr(); }
  RecordingSteps steps;
  app::LogicMgr* logic = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(LogicMgrTest, StartsNotRunningWithAFirstLoadPending) {
  EXPECT_FALSE(logic->isRunning());
  EXPECT_TRUE(logic->isLoadPending());
  EXPECT_TRUE(logic->isFirstLoad());
}

TEST_F(LogicMgrTest, FirstLoadReadsEverythingAndAsksForMissingNamesWithAnAccount) {
  logic->loadGame();
  EXPECT_EQ(steps.calls, (Calls{"askAboutUnreadableSave", "resumePlayer(first)", "tellRestoredFromBackup", "loadWar",
                                "loadGuild", "loadTutorial", "requestMissingNames", "showLogoStart"}));
  EXPECT_FALSE(logic->isFirstLoad());
}

TEST_F(LogicMgrTest, FirstLoadWithoutAccountAsksForNoNames) {
  steps.hasAccount = false;
  logic->loadGame();
  EXPECT_EQ(steps.calls, (Calls{"askAboutUnreadableSave", "resumePlayer(first)", "tellRestoredFromBackup", "loadWar",
                                "loadGuild", "loadTutorial", "showLogoStart"}));
}

// The list is cleared after the first load, so it holds only what the second call asks for. With
// no pause or resume between them, no load is pending and nothing may run.
TEST_F(LogicMgrTest, ASecondReplyBeforeAnyPauseLoadsNothing) {
  logic->loadGame();
  steps.calls.clear();
  logic->loadGame();
  EXPECT_TRUE(steps.calls.empty());
}

// Pausing and resuming make a load pending again, but not a first one. The later load skips the
// save question, the tutorial and the missing names, and refreshes the village objects instead.
TEST_F(LogicMgrTest, BackgroundAndForegroundRunTheLaterLoad) {
  logic->loadGame();
  logic->startGame();
  steps.calls.clear();

  logic->pauseGame();
  EXPECT_FALSE(logic->isRunning());
  logic->resumeGame();
  EXPECT_TRUE(logic->isRunning());
  EXPECT_TRUE(logic->isLoadPending());
  logic->loadGame();
  EXPECT_EQ(steps.calls, (Calls{"savePlayer", "showGameResume", "requestTicket", "resumePlayer(later)", "loadWar",
                                "loadGuild", "refreshVillageObject", "showLogoStart"}));
}

// After activityResume a pause still saves the player but leaves out showGameResume. The mark
// serves one round only: resumeGame clears it.
TEST_F(LogicMgrTest, PauseAfterTheHostResumedTheActivityShowsNoResumeCover) {
  logic->activityResume();
  logic->pauseGame();
  EXPECT_EQ(steps.calls, (Calls{"savePlayer"}));
  logic->resumeGame();
  EXPECT_FALSE(logic->isActivityResumed());
}

}  // namespace

namespace {

TEST_F(LogicMgrTest, AnUnreadableSaveHoldsTheFirstLoadUntilThePlayerChoosesANewVillage) {
  steps.unreadableSave = true;
  logic->loadGame();
  logic->loadGame();  // more replies while the question is open: asked once, nothing loads
  EXPECT_EQ(steps.calls, (Calls{"askAboutUnreadableSave"}));
  EXPECT_TRUE(logic->isWaitingForSaveAnswer());
  EXPECT_TRUE(logic->isLoadPending());
  EXPECT_TRUE(logic->isFirstLoad());

  // Calling an empty std::function would throw, so the test stops here if no callback was handed
  // over.
  ASSERT_TRUE(steps.answer);
  // The answer runs the whole held load inside this call; no further loadGame is needed. The
  // question is not asked a second time, so it appears once in the list.
  steps.answer();
  EXPECT_EQ(steps.calls, (Calls{"askAboutUnreadableSave", "resumePlayer(first)", "tellRestoredFromBackup", "loadWar",
                                "loadGuild", "loadTutorial", "requestMissingNames", "showLogoStart"}));
  EXPECT_FALSE(logic->isWaitingForSaveAnswer());
  EXPECT_FALSE(logic->isFirstLoad());
}

// The steps of both loads stay in one list, and each match adds 1 to the count. A result of 1
// means the first load asked and the one after resumeGame did not.
TEST_F(LogicMgrTest, TheSaveIsCheckedOnlyBeforeTheFirstLoad) {
  logic->loadGame();
  logic->resumeGame();
  logic->loadGame();
  int asked = 0;
  for (const auto& c : steps.calls) asked += c == "askAboutUnreadableSave";
  EXPECT_EQ(asked, 1);
}

}  // namespace
