// DelayTime: does nothing for its duration (a pause inside a sequence).
#pragma once

#include "engine/ActionInterval.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
  static RefPtr<DelayTime> create(float duration) { return createWithInit<DelayTime>(duration); }
  bool init(float duration) { return initWithDuration(duration); }
};

}  // namespace engine
