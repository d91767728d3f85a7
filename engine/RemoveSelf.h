// RemoveSelf: removes the node it runs on from its parent (with cleanup by default, which stops
// the node's actions, this one included).
#pragma once

#include "engine/ActionInstant.h"

namespace engine {

class RemoveSelf : public ActionInstant {
public:
  static RefPtr<RemoveSelf> create(bool cleanup = true) { return createWithInit<RemoveSelf>(cleanup); }
  bool init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
  }
  void update(float) override;

private:
  bool cleanup_ = true;
};

}  // namespace engine
