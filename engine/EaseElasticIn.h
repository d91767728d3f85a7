// EaseElasticIn: a spring pulled back before it lets go: -2^(10(t-1)) sin((t-1-p/4) 2pi/p).
#pragma once

#include "engine/EaseElastic.h"

namespace engine {

class EaseElasticIn : public EaseElastic {
public:
  static RefPtr<EaseElasticIn> create(RefPtr<ActionInterval> action, float period = kDefaultPeriod) {
    return createWithInit<EaseElasticIn>(std::move(action), period);
  }
  float ease(float t) const override;
};

}  // namespace engine
