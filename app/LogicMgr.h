// The game's load, pause and resume sequence.
//
// A load runs when a server reply arrives while a load is pending: the first load of the process
// reads the player and every cache; later loads (after the game came back from the background)
// catch the player up. Going to the background saves the player. LogicMgr owns no game state; it
// drives the managers through LoadSteps (non-owning, set at start-up).
#pragma once

#include "app/LoadSteps.h"

namespace engine {
class Layer;
}

namespace app {

class LogicMgr {
public:
  static LogicMgr* sharedMgr();
  static void purgeMgr();

  void setLoadSteps(LoadSteps* steps) { steps_ = steps; }  // non-owning
  LoadSteps* getLoadSteps() const { return steps_; }

  // The main game layer (non-owning), and activation of the active main layer.
  void setMainGameLayer(engine::Layer* layer) { mainGameLayer_ = layer; }
  engine::Layer* getMainGameLayer() const { return mainGameLayer_; }
  bool setLayerActive();
  bool setLayerDeactive();

  void activityResume() { activityResumed_ = true; }
  void newGame() {}
  void loadGame();
  void startGame() { running_ = true; }
  void pauseGame();
  void resumeGame();
  void quitGame() { running_ = false; }
  void update(float) {}

  bool isRunning() const { return running_; }
  bool isLoadPending() const { return loadPending_; }
  bool isFirstLoad() const { return firstLoad_; }
  // The first load waits for the player's answer about a save that could not be read.
  bool isWaitingForSaveAnswer() const { return waitingForSaveAnswer_; }
  bool isActivityResumed() const { return activityResumed_; }

private:
  LoadSteps* steps_ = nullptr;
  engine::Layer* mainGameLayer_ = nullptr;
  bool running_ = false;
  bool activityResumed_ = false;
  bool loadPending_ = true;
  bool firstLoad_ = true;
  bool saveChecked_ = false;
  bool waitingForSaveAnswer_ = false;
};

}  // namespace app
