// EaseElasticOut: overshoots its end and settles like a spring: 2^(-10t) sin((t-p/4) 2pi/p) + 1.
#pragma once

#include "engine/EaseElastic.h"

namespace engine {

class EaseElasticOut : public EaseElastic {
public:
  static RefPtr<EaseElasticOut> create(RefPtr<ActionInterval> action, float period = kDefaultPeriod) {
    return createWithInit<EaseElasticOut>(std::move(action), period);
  }
  float ease(float t) const override;
};

}  // namespace engine
