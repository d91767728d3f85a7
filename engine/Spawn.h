// Spawn: runs finite actions at the same time; its duration is the longest of theirs, and the
// shorter ones hold their end state. Owns its actions.
#pragma once

#include "engine/ActionInterval.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Spawn : public ActionInterval {
public:
  static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
  static RefPtr<Spawn> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
    return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
  }
  bool init(std::vector<RefPtr<FiniteTimeAction>> actions);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

private:
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<bool> instantDone_;
};

}  // namespace engine
