/*
 * Decides which load steps run, and when, from a few flags. loadPending_ starts true and is set
 * again by resumeGame, so each resume allows one load however often loadGame is called. The first
 * load may stop to ask about the save; later ones skip that question and refresh the village.
 */
#include "app/LogicMgr.h"

#include "app/GameMgr.h"

namespace app {
namespace {
LogicMgr* instance = nullptr;
}

LogicMgr* LogicMgr::sharedMgr() {
  if (!instance) instance = new LogicMgr();
  return instance;
}

void LogicMgr::purgeMgr() {
  delete instance;
  instance = nullptr;
}

bool LogicMgr::setLayerActive() {
  auto* layer = GameMgr::sharedMgr()->getActiveLayer();
  if (!layer || !layer->asLayer()) return false;
  layer->asLayer()->setActive(true);
  return true;
}

bool LogicMgr::setLayerDeactive() {
  auto* layer = GameMgr::sharedMgr()->getActiveLayer();
  if (!layer || !layer->asLayer()) return false;
  layer->asLayer()->setActive(false);
  return true;
}

void LogicMgr::loadGame() {
  if (!loadPending_ || waitingForSaveAnswer_) return;
  if (steps_ && firstLoad_ && !saveChecked_) {
    // Set before asking, so the loadGame call made from the answer goes on to load instead of
    // asking again.
    saveChecked_ = true;
    // Nothing may start a new game over an unreadable save before the player chose to.
    waitingForSaveAnswer_ = steps_->askAboutUnreadableSave([this] {
      waitingForSaveAnswer_ = false;
      loadGame();
    });
    if (waitingForSaveAnswer_) return;
  }
  // Without steps the pending load is still used up, and firstLoad_ stays true.
  loadPending_ = false;
  if (!steps_) return;
  if (firstLoad_) {
    firstLoad_ = false;
    steps_->resumePlayer(true);
    steps_->tellRestoredFromBackup();
    steps_->loadWar();
    steps_->loadGuild();
    steps_->loadTutorial();
    if (steps_->playerHasAccount()) steps_->requestMissingNames();
  } else {
    steps_->resumePlayer(false);
    steps_->loadWar();
    steps_->loadGuild();
    steps_->refreshVillageObject();
  }
  steps_->showLogoStart();
}

void LogicMgr::pauseGame() {
  running_ = false;
  if (!steps_) return;
  steps_->savePlayer();
  // The player is saved either way; only the cover depends on the flag.
  if (!activityResumed_) steps_->showGameResume();
}

void LogicMgr::resumeGame() {
  activityResumed_ = false;
  running_ = true;
  loadPending_ = true;
  if (steps_) steps_->requestTicket();
}

}  // namespace app
