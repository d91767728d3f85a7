/*
 * Runs the tutorial as a small state machine whose progress lives in a map from state id to step.
 * The catalogue's rows and texts come in through the two load functions, and saved progress is
 * read on the first call that needs it. Starting, advancing and completing a state each change the
 * map and write it to the store. When a state ends, the rows are walked in order and the first
 * automatic one whose prerequisite and condition are met becomes current. Screen gates and
 * messages are answered from the same map and current state.
 */
#include "simulation/TutorialMgr.h"

#include "catalogue/CatalogueColumns.h"
#include "simulation/StoreKey.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <climits>
#include <cstdio>
#include <memory>

namespace simulation {

namespace {

// One holder serves both sharedMgr and purgeMgr. After a purge, earlier pointers dangle, and the
// next sharedMgr call builds a manager with no rows, texts or fact source, so these must be handed
// over again.
std::unique_ptr<TutorialMgr>& instance() {
  static std::unique_ptr<TutorialMgr> mgr;
  return mgr;
}

// On failure `out` is left as it was. The size test comes first because indexing past the end of a
// row is not allowed.
bool readInt(const rapidjson::Value& row, rapidjson::SizeType column, int& out) {
  if (column >= row.Size() || !row[column].IsInt()) {
    return false;
  }
  out = row[column].GetInt();
  return true;
}

}  // namespace

TutorialMgr* TutorialMgr::sharedMgr() {
  auto& mgr = instance();
  if (!mgr) {
    mgr = std::make_unique<TutorialMgr>(zkextension::EncryptMgr::sharedMgr());
  }
  return mgr.get();
}

void TutorialMgr::purgeMgr() {
  instance().reset();
}

TutorialMgr::TutorialMgr(zkextension::EncryptMgr* store) : store_(store) {}

void TutorialMgr::loadSettings(const rapidjson::Value& section) {
  if (!section.IsArray()) {
    return;
  }
  for (const auto& row : section.GetArray()) {
    if (!row.IsArray()) {
      continue;
    }
    TutorialData data;
    int automatic = 0;
    using C = catalogue::columns::TutorialSteps;
    if (!readInt(row, C::kState, data.id) || !readInt(row, C::kPrerequisite, data.prerequisite) ||
        !readInt(row, C::kAutomatic, automatic) || !readInt(row, C::kLastStep, data.lastStep)) {
      continue;
    }
    data.automatic = automatic != 0;
    bool replaced = false;
    for (auto& existing : order_) {
      if (existing.id == data.id) {
        // Replacing in place keeps the row's position, which decides what starts first: ids 1, 2,
        // 1 give the order 1, 2, with state 1 holding the third row's values.
        existing = data;
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      order_.push_back(data);
    }
  }
}

void TutorialMgr::loadStringSettings(const rapidjson::Value& section) {
  if (!section.IsArray()) {
    return;
  }
  for (const auto& row : section.GetArray()) {
    using C = catalogue::columns::TutorialTexts;
    int state = 0;
    int step = 0;
    if (!row.IsArray() || !readInt(row, C::kState, state) || !readInt(row, C::kStep, step) || row.Size() <= C::kText ||
        !row[C::kText].IsString()) {
      continue;
    }
    texts_[{state, step}] = zkextension::UtilMgr::changeNewLine(row[C::kText].GetString(), "\n");
  }
}

const TutorialData* TutorialMgr::getSetting(int id) const {
  for (const auto& data : order_) {
    if (data.id == id) {
      return &data;
    }
  }
  return nullptr;
}

void TutorialMgr::ensureLoaded() {
  if (!loaded_) {
    loadTutorial();
  }
}

void TutorialMgr::loadTutorial() {
  // Set before the store is looked at, so without a store the empty progress also counts as loaded
  // and ensureLoaded does not try again.
  loaded_ = true;
  progress_.clear();
  current_ = 0;
  if (store_ == nullptr) {
    return;
  }
  const int size = store_->getIntegerForKey("tut_size", 0);
  // The list was written from index 0 without gaps: the first missing entry ends it, whatever
  // the stored count says.
  for (int i = 0; i < size; ++i) {
    // INT_MIN marks a missing key because 0 and -1 can't: -1 is the step of a completed state.
    const int id = store_->getIntegerForKey(storeKey("tut_id_%d", i), INT_MIN);
    const int step = store_->getIntegerForKey(storeKey("tut_step_%d", i), INT_MIN);
    if (id == INT_MIN || step == INT_MIN) {
      break;
    }
    progress_[id] = step;
  }
  const int current = store_->getIntegerForKey("tut_state", 0);
  const auto it = progress_.find(current);
  // A current state is one in progress; anything else means no state is current.
  current_ = it != progress_.end() && it->second > 0 ? current : 0;
}

void TutorialMgr::saveTutorial() {
  ensureLoaded();
  if (store_ == nullptr) {
    return;
  }
  store_->setIntegerForKey("tut_state", current_);
  // When the list has become shorter, old entries beyond this count stay in the store, but loading
  // stops at the count and does not read them.
  store_->setIntegerForKey("tut_size", static_cast<int>(progress_.size()));
  int i = 0;
  for (const auto& [id, step] : progress_) {
    store_->setIntegerForKey(storeKey("tut_id_%d", i), id);
    store_->setIntegerForKey(storeKey("tut_step_%d", i), step);
    ++i;
  }
  store_->flush();
}

// Marks progress as loaded so that the next call does not bring the stored one back. The store
// keeps the old progress until something saves.
void TutorialMgr::resetTutorial() {
  loaded_ = true;
  progress_.clear();
  current_ = 0;
}

bool TutorialMgr::isCompleteTutorialState(int id) {
  ensureLoaded();
  const auto it = progress_.find(id);
  return it != progress_.end() && it->second == kComplete;
}

bool TutorialMgr::isStartOrCompleteTutorialState(int id) {
  ensureLoaded();
  const auto it = progress_.find(id);
  return it != progress_.end() && (it->second > 0 || it->second == kComplete);
}

int TutorialMgr::getCurrentState() {
  ensureLoaded();
  return current_;
}

int TutorialMgr::getStep(int id) {
  ensureLoaded();
  const auto it = progress_.find(id);
  return it == progress_.end() ? 0 : it->second;
}

const std::map<int, int>& TutorialMgr::getProgress() {
  ensureLoaded();
  return progress_;
}

// Without a source, conditions are judged on default-constructed facts.
TutorialFacts TutorialMgr::facts() const {
  return facts_ != nullptr ? facts_->tutorialFacts() : TutorialFacts{};
}

bool TutorialMgr::checkOneTutorial(int id, bool onlyAutomatic) {
  ensureLoaded();
  const TutorialData* data = getSetting(id);
  if (data == nullptr || (onlyAutomatic && !data->automatic)) {
    return false;
  }
  // Any entry, running or completed, blocks a new start, so a state starts once until progress is
  // reset.
  if (progress_.count(id) != 0) {
    return false;
  }
  if (data->prerequisite > 0 && !isCompleteTutorialState(data->prerequisite)) {
    return false;
  }
  if (!tutorial_rules::conditionHolds(id, facts())) {
    return false;
  }
  current_ = id;
  progress_[id] = 1;
  saveTutorial();
  return true;
}

void TutorialMgr::checkAllTutorial(bool onlyAutomatic) {
  ensureLoaded();
  if (current_ != 0) {
    // A running state is not interrupted. Callers that end one must therefore clear current_
    // before calling this.
    return;
  }
  // Copy the ids: a start saves, and nothing here may change the rows, but keep the walk safe.
  std::vector<int> ids;
  ids.reserve(order_.size());
  for (const auto& data : order_) {
    ids.push_back(data.id);
  }
  for (int id : ids) {
    if (checkOneTutorial(id, onlyAutomatic)) {
      return;
    }
  }
}

void TutorialMgr::nextStep() {
  ensureLoaded();
  if (current_ == 0) {
    return;
  }
  // The reference stays valid because inserting into a std::map does not move its other entries.
  int& step = progress_[current_];
  const TutorialData* data = getSetting(current_);
  if (step == kComplete) {
    // The current state was completed from outside (a tab switch): it is no longer current.
    current_ = 0;
    checkAllTutorial(true);
    saveTutorial();
    return;
  }
  // With lastStep 3 the step goes 1, 2, 3, and the next call finishes the state. A state whose row
  // is no longer in the catalogue finishes at once.
  if (data == nullptr || step >= data->lastStep) {
    finishTutorial();
    return;
  }
  ++step;
  saveTutorial();
}

void TutorialMgr::finishTutorial() {
  ensureLoaded();
  if (current_ != 0) {
    progress_[current_] = kComplete;
  }
  current_ = 0;
  checkAllTutorial(true);
  // Saves even when no new state started, since checkOneTutorial saves only on a start and the
  // completion would otherwise be lost.
  saveTutorial();
}

// Only a state that has an entry can be completed. If it is the current one, current_ stays set,
// so nothing new starts here; the next nextStep call clears it and looks for a successor.
void TutorialMgr::completeTutorial(int id) {
  ensureLoaded();
  const auto it = progress_.find(id);
  if (it == progress_.end()) {
    return;
  }
  it->second = kComplete;
  checkAllTutorial(true);
  saveTutorial();
}

bool TutorialMgr::checkCompleteTutorial() {
  ensureLoaded();
  if (!tutorial_rules::tapStepReached(current_, facts())) {
    return false;
  }
  nextStep();
  return true;
}

std::string TutorialMgr::getMsg() {
  ensureLoaded();
  return getTutorialMsg(current_, getStep(current_));
}

int TutorialMgr::getWaitingState() {
  ensureLoaded();
  if (current_ != 0) {
    return 0;
  }
  // Read once so that every row is judged against the same facts.
  const TutorialFacts now = facts();
  for (const auto& data : order_) {
    if (progress_.count(data.id) != 0 || texts_.count({data.id, 0}) == 0) {
      continue;
    }
    if (data.prerequisite > 0 && !isCompleteTutorialState(data.prerequisite)) {
      continue;
    }
    if (!tutorial_rules::conditionHolds(data.id, now)) {
      return data.id;
    }
  }
  return 0;
}

std::string TutorialMgr::getWaitingGoalMsg() {
  const int state = getWaitingState();
  return state == 0 ? std::string() : getTutorialMsg(state, 0);
}

std::string TutorialMgr::getTutorialMsg(int state, int step) const {
  const auto it = texts_.find({state, step});
  return it == texts_.end() ? std::string() : it->second;
}

bool TutorialMgr::isTabUnlocked(int tab) {
  const int state = tutorial_rules::tabUnlockState(tab);
  // A tab for which the rules give 0 or less stays locked.
  return state > 0 && isStartOrCompleteTutorialState(state);
}

bool TutorialMgr::showsPrayJob() {
  return isStartOrCompleteTutorialState(18);
}
bool TutorialMgr::showsSoldierJob() {
  return isStartOrCompleteTutorialState(10);
}
bool TutorialMgr::showsToolGroups() {
  return isStartOrCompleteTutorialState(16);
}
bool TutorialMgr::tapsReachLevelUp() {
  return isStartOrCompleteTutorialState(18);
}

bool TutorialMgr::isTapTargetEnabled(int resource) {
  switch (getCurrentState()) {
    case 3:
      return resource == 1;
    case 4:
      return resource == 3;
    case 5:
      return resource == 2;
    case 6:
      return resource == 0;
    default:
      return true;
  }
}

}  // namespace simulation
