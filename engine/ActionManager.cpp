#include "engine/ActionManager.h"

#include "engine/Node.h"

#include <algorithm>
#include <cassert>

namespace engine {

RefPtr<ActionManager> ActionManager::create() {
  return makeRef<ActionManager>();
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
  // The entries are moved out first, so a callback from stop() finds an empty manager and not a
  // list being torn down.
  auto targets = std::move(targets_);
  targets_.clear();
  for (auto& t : targets) {
    for (auto* list : {&t->actions, &t->pending}) {
      for (auto& s : *list) {
        if (!s.dead && s.action->getTarget()) s.action->stop();
      }
    }
  }
}

ActionManager::TargetEntry* ActionManager::find(const Node* target) const {
  for (const auto& t : targets_) {
    if (t->target.get() == target) return t.get();
  }
  return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  assert(action && target);
  assert(action->getTarget() == nullptr && "an action runs on one node at a time");
  TargetEntry* entry = find(target);
  if (!entry) {
    auto fresh = std::make_unique<TargetEntry>();
    fresh->target = RefPtr<Node>::retain(target);
    // The paused argument counts only for a new entry; a node that already has one keeps its
    // current pause state.
    fresh->paused = paused;
    entry = fresh.get();
    targets_.push_back(std::move(fresh));
  }
  Slot slot{RefPtr<Action>::retain(action), false};
  // Appending to the main list could reallocate it while update() is going through it, and would
  // let the new action step in this same frame.
  if (walking_ > 0) {
    entry->pending.push_back(slot);
  } else {
    entry->actions.push_back(slot);
  }
  // The slot is stored before the start, so code called from startWithTarget() can already find
  // the action by tag or remove it.
  action->startWithTarget(target);
}

void ActionManager::kill(Slot& slot) {
  if (slot.dead) return;
  // Marked before stop() runs, so a callback that removes the same action again returns at the
  // test above and does not stop it twice.
  slot.dead = true;
  if (slot.action->getTarget()) slot.action->stop();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  for (auto& t : targets_) {
    for (auto* list : {&t->actions, &t->pending}) {
      for (auto& s : *list) {
        if (s.action.get() == action && !s.dead) kill(s);
      }
    }
  }
  if (walking_ == 0) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  TargetEntry* t = find(target);
  if (!t) return;
  for (auto* list : {&t->actions, &t->pending}) {
    for (auto& s : *list) {
      if (!s.dead && s.action->getTag() == tag) {
        kill(s);
        // Compacting invalidates the list iterators, so the method must return right after it.
        if (walking_ == 0) compact();
        return;
      }
    }
  }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
  TargetEntry* t = find(target);
  if (!t) return;
  for (auto* list : {&t->actions, &t->pending}) {
    for (auto& s : *list) {
      if (!s.dead && s.action->getTag() == tag) kill(s);
    }
  }
  if (walking_ == 0) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  TargetEntry* t = find(target);
  if (!t) return;
  for (auto* list : {&t->actions, &t->pending}) {
    for (auto& s : *list) kill(s);
  }
  if (walking_ == 0) compact();
}

void ActionManager::removeAllActions() {
  for (auto& t : targets_) {
    for (auto* list : {&t->actions, &t->pending}) {
      for (auto& s : *list) kill(s);
    }
  }
  if (walking_ == 0) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  const TargetEntry* t = find(target);
  if (!t) return nullptr;
  // Pending actions count as running, since they have already been started; dead slots are skipped
  // although they still hold their action.
  for (const auto* list : {&t->actions, &t->pending}) {
    for (const auto& s : *list) {
      if (!s.dead && s.action->getTag() == tag) return s.action.get();
    }
  }
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const TargetEntry* t = find(target);
  if (!t) return 0;
  std::size_t n = 0;
  for (const auto* list : {&t->actions, &t->pending}) {
    for (const auto& s : *list) n += s.dead ? 0 : 1;
  }
  return n;
}

void ActionManager::pauseTarget(const Node* target) {
  if (TargetEntry* t = find(target)) t->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
  if (TargetEntry* t = find(target)) t->paused = false;
}

void ActionManager::update(float dt) {
  // A depth count and not a flag: after a nested update() the outer walk still blocks compact().
  ++walking_;
  // targets_ only grows at its end during the walk; entries are never erased while walking.
  const std::size_t targetCount = targets_.size();
  for (std::size_t ti = 0; ti < targetCount; ++ti) {
    // Entries are held by pointer, so this reference stays valid when a callback adds a node and
    // targets_ reallocates.
    TargetEntry& t = *targets_[ti];
    if (t.paused) continue;
    for (std::size_t ai = 0; ai < t.actions.size(); ++ai) {
      if (t.paused) break;  // a callback paused the target
      if (t.actions[ai].dead) continue;
      RefPtr<Action> action = t.actions[ai].action;
      action->step(dt);
      // The step may have stopped this action (stopAllActions, RemoveSelf with cleanup).
      if (!t.actions[ai].dead && action->isDone()) kill(t.actions[ai]);
    }
  }
  --walking_;
  if (walking_ == 0) compact();
}

void ActionManager::compact() {
  // Released targets and actions are freed after the lists are consistent, since a node's
  // destructor may call back into this manager.
  std::vector<std::unique_ptr<TargetEntry>> freedTargets;
  std::vector<Slot> freedActions;
  for (auto& t : targets_) {
    auto keep = std::stable_partition(t->actions.begin(), t->actions.end(), [](const Slot& s) { return !s.dead; });
    std::move(keep, t->actions.end(), std::back_inserter(freedActions));
    t->actions.erase(keep, t->actions.end());
    for (auto& s : t->pending) {
      if (s.dead) {
        freedActions.push_back(std::move(s));
      } else {
        t->actions.push_back(std::move(s));
      }
    }
    t->pending.clear();
  }
  auto keep =
      std::stable_partition(targets_.begin(), targets_.end(), [](const auto& t) { return !t->actions.empty(); });
  std::move(keep, targets_.end(), std::back_inserter(freedTargets));
  targets_.erase(keep, targets_.end());
  freedActions.clear();
  freedTargets.clear();
}

}  // namespace engine
