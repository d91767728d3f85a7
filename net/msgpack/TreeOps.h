// Whole-tree operations without recursion, shared by Array and Map: destroying, deep copying,
// rendering and sizing walk the tree with an explicit stack. Internal to the element tree.
#pragma once

#include "net/msgpack/Element.h"

#include <iosfwd>

namespace MsgPack::tree {

// Empties `children` and destroys everything under it, deepest last-in first, without recursing.
void release(ElementVector& children);
ElementPtr deepCopy(const Element& root);
void writeJSON(const Element& root, std::ostream& out);
std::size_t sizeInBytes(const Element& root);

}  // namespace MsgPack::tree
