// EaseElasticInOut: the elastic in curve over the first half and the out curve over the second.
#pragma once

#include "engine/EaseElastic.h"

namespace engine {

class EaseElasticInOut : public EaseElastic {
public:
  static RefPtr<EaseElasticInOut> create(RefPtr<ActionInterval> action, float period = kDefaultPeriod) {
    return createWithInit<EaseElasticInOut>(std::move(action), period);
  }
  float ease(float t) const override;
};

}  // namespace engine
