// Finding a node of a given class among a node's children, as tests look for the screen a panel
// made. Header-only.
#pragma once

#include "engine/Node.h"

namespace enginetest {

// The first child of `parent` that is a T; null when there is none.
template <class T>
T* firstChildOf(const engine::Node* parent) {
  for (engine::Node* child : parent->getChildren()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
  }
  return nullptr;
}

}  // namespace enginetest
