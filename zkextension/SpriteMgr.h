// SpriteMgr: the process-wide image-set scale factor k, which turns sizes measured in pixels of
// the largest image set ("x4") into points on this screen: k = 1 / (c × 2^(t − 1)), c the
// director's content scale factor and t the resource type (1 "x4", 2 "x2", 3 "x1") when the
// manager is first asked for; never updated afterwards. The resource type comes from the
// registered AppContext (2 when none is registered).
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

namespace zkextension {

class SpriteMgr : public engine::Ref {
public:
  static SpriteMgr* sharedMgr();
  // Drops the manager (tests); the next sharedMgr() computes k afresh.
  static void purgeMgr();

  // k for a content scale factor and resource type (the rule above, in single precision).
  static float scaleFactorFor(float contentScaleFactor, int resourceType);

  float getScaleFactor() const { return scaleFactor_; }
  int getResourceType() const { return resourceType_; }

private:
  SpriteMgr();
  int resourceType_ = 2;
  float scaleFactor_ = 1.0f;
};

}  // namespace zkextension
