// FiniteTimeAction: an action with a duration in seconds (0 for instant actions). Sequences,
// spawns and eases drive such actions through update(progress), so every finite action must
// produce its state from the progress alone.
#pragma once

#include "engine/Action.h"

namespace engine {

class FiniteTimeAction : public Action {
public:
  float getDuration() const { return duration_; }

protected:
  FiniteTimeAction() = default;
  void setDuration(float d) { duration_ = d < 0 ? 0 : d; }

private:
  float duration_ = 0;
};

}  // namespace engine
