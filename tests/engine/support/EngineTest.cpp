/*
 * Defines the counter that all CountedNode objects share, starting at zero.
 */
#include "engine/support/EngineTest.h"

namespace enginetest {

int CountedNode::alive = 0;

}  // namespace enginetest
