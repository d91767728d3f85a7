// The tutorial: numbered states, each a short run of steps with a message per step. Keeps the
// state rows and texts the catalogue hands over (settings sections 9 and 10), the player's
// progress (current state and step per state, saved under "tut_state", "tut_size", "tut_id_%d",
// "tut_step_%d"), starts states when their conditions hold, advances and completes them, and
// answers the gates the screens ask (which tabs are unlocked, which jobs and item groups show).
//
// Owns its rows, texts and progress. Holds the store and the fact source (the player's state,
// normally PlayerMgr) non-owning. Not for showing anything: PlayerMgr::tutorialMsg asks the main
// scene to show getMsg().
//
// Register the process instance with GameSettingMgr::setTutorialSettingsConsumer before the
// catalogue is first built, so that it receives sections 9 and 10.
#pragma once

#include "catalogue/TutorialSettingsConsumer.h"
#include "simulation/TutorialRules.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zkextension {
class EncryptMgr;
}

namespace simulation {

// One tutorial state row (settings section 9): id, prerequisite state (0 or less: none),
// automatic (may start on its own when another state ends), the last step number.
struct TutorialData {
  int id = 0;
  int prerequisite = 0;
  bool automatic = false;
  int lastStep = 0;
};

// Where the tutorial reads the player's state for its conditions.
class TutorialFactSource {
public:
  virtual ~TutorialFactSource() = default;
  virtual TutorialFacts tutorialFacts() const = 0;
};

class TutorialMgr : public catalogue::TutorialSettingsConsumer {
public:
  static constexpr int kComplete = -1;

  static TutorialMgr* sharedMgr();  // on the process store (EncryptMgr::sharedMgr())
  static void purgeMgr();

  // `store` is not owned and must outlive the manager.
  explicit TutorialMgr(zkextension::EncryptMgr* store);

  void setFactSource(const TutorialFactSource* source) { facts_ = source; }

  // Settings from the catalogue. Rows that are not arrays, are too short or hold a value of the
  // wrong type are skipped; a later row with the same state id replaces the earlier one.
  void loadSettings(const rapidjson::Value& section) override;
  void loadStringSettings(const rapidjson::Value& section) override;

  // Progress in the store. Every other operation reads the stored progress first if it has not
  // been read yet, so nothing started early overwrites a saved progress.
  void loadTutorial();
  void saveTutorial();
  void resetTutorial();

  bool isCompleteTutorialState(int id);
  bool isStartOrCompleteTutorialState(int id);
  int getCurrentState();
  int getStep(int id);  // 0 for a state with no entry

  bool checkOneTutorial(int id, bool onlyAutomatic);
  void checkAllTutorial(bool onlyAutomatic);
  void nextStep();
  void finishTutorial();
  void completeTutorial(int id);
  bool checkCompleteTutorial();

  std::string getMsg();
  std::string getTutorialMsg(int state, int step) const;
  // What the player works towards while no state is current: the first state (in row order) that
  // has not started, whose prerequisite is complete and whose condition does not hold yet, among
  // those with a goal text (step 0: what to do for it, e.g. "build five houses"). 0 and empty
  // while a state is current or when none waits with a goal.
  int getWaitingState();
  std::string getWaitingGoalMsg();

  // Gates read by the screens.
  bool isTabUnlocked(int tab);
  bool showsPrayJob();      // state 18 started or completed
  bool showsSoldierJob();   // state 10 started or completed
  bool showsToolGroups();   // state 16 started or completed
  bool tapsReachLevelUp();  // state 18 started or completed: taps are not held below 0.8
  // Whether the tap target of `resource` (1 food, 3 water, 2 production, 0 population) is
  // enabled: states 3 to 6 allow only their own resource, any other state all four.
  bool isTapTargetEnabled(int resource);

  const std::vector<TutorialData>& getSettings() const { return order_; }
  const TutorialData* getSetting(int id) const;
  const std::map<int, int>& getProgress();

private:
  void ensureLoaded();
  TutorialFacts facts() const;

  zkextension::EncryptMgr* store_;
  const TutorialFactSource* facts_ = nullptr;
  std::vector<TutorialData> order_;  // rows in file order, one per id
  std::map<std::pair<int, int>, std::string> texts_;
  int current_ = 0;
  std::map<int, int> progress_;
  bool loaded_ = false;
};

}  // namespace simulation
