// ActionManager: runs the actions of every node, one step per frame (the Director schedules its
// update at the scheduler's system priority, before any game update). Owns the running actions;
// retains a node while it has actions running. Targets run in order of arrival, and a target's
// actions in the order they were added. A finished action is stopped and dropped.
//
// Actions may start and stop actions from inside their callbacks: while a walk runs, new actions
// are started at once but first stepped in the next frame; stopped actions never step again and
// are freed when the walk ends.
#pragma once

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Node;

class ActionManager : public Ref {
public:
  static RefPtr<ActionManager> create();
  ActionManager();
  ~ActionManager() override;

  void update(float dt);

  // Starts the action on the target. An action runs on one target at a time (asserted).
  void addAction(Action* action, Node* target, bool paused);

  void removeAction(Action* action);
  void removeActionByTag(int tag, const Node* target);
  void removeAllActionsByTag(int tag, const Node* target);
  void removeAllActionsFromTarget(const Node* target);
  void removeAllActions();

  // The first running action with the tag, or null.
  Action* getActionByTag(int tag, const Node* target) const;
  std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);

private:
  struct Slot {
    RefPtr<Action> action;
    bool dead = false;
  };
  struct TargetEntry {
    RefPtr<Node> target;
    std::vector<Slot> actions;
    std::vector<Slot> pending;  // added while a walk runs
    bool paused = false;
  };

  TargetEntry* find(const Node* target) const;
  void kill(Slot& slot);
  void compact();

  std::vector<std::unique_ptr<TargetEntry>> targets_;
  int walking_ = 0;
};

}  // namespace engine
