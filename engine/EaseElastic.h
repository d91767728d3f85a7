// EaseElastic: the shared period of the elastic eases (EaseElasticIn/Out/InOut), which swing past
// their ends like a spring; the period (default 0.3) is the length of one swing in progress units.
#pragma once

#include "engine/ActionEase.h"

namespace engine {

class EaseElastic : public ActionEase {
public:
  static constexpr float kDefaultPeriod = 0.3f;

  bool init(RefPtr<ActionInterval> action, float period) {
    period_ = period > 0 ? period : kDefaultPeriod;
    return ActionEase::init(std::move(action));
  }
  float getPeriod() const { return period_; }

private:
  float period_ = kDefaultPeriod;
};

}  // namespace engine
