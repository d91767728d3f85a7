/*
 * Detaches the action's target from its parent when update runs.
 */
#include "engine/RemoveSelf.h"

#include "engine/Node.h"

namespace engine {

void RemoveSelf::update(float) {
  if (target_) target_->removeFromParent(cleanup_);
}

}  // namespace engine
