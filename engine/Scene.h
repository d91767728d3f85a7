// Scene: the root of a scene graph that the Director runs. Its content size is the design size
// (Director::getWinSize) and its position is its bottom-left corner. Owns its children like any
// node; the Director retains the running scene and the scenes pushed beneath it.
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
  static RefPtr<Scene> create();
  bool init() override;
};

}  // namespace engine
