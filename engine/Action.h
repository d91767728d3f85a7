// Action: something that changes a node over time, run by the ActionManager (Node::runAction).
// An action object runs on one node at a time; it holds its target non-owning (the action manager
// retains the target while the action runs). Subclasses: FiniteTimeAction (a known duration,
// driven by progress in update(t)), and RepeatForever.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

namespace engine {

class Node;

class Action : public Ref {
public:
  static constexpr int kInvalidTag = -1;

  // Called when the action starts on a node; resets any progress.
  virtual void startWithTarget(Node* target);
  // Called when the action finishes or is stopped; afterwards it has no target.
  virtual void stop();
  // Advances the action by dt seconds of frame time.
  virtual void step(float dt) = 0;
  // Sets the state at progress t (0 = start, 1 = end; eases may pass values outside [0, 1]).
  virtual void update(float t);
  virtual bool isDone() const = 0;

  Node* getTarget() const { return target_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

protected:
  Action() = default;

  Node* target_ = nullptr;  // non-owning, see above

private:
  int tag_ = kInvalidTag;
};

}  // namespace engine
