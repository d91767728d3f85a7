// Writes a whole element tree at once onto the end of a byte vector: what Serializer does when it
// has no byte budget, without going through each element's resumable serialize(). It visits the
// tree in the same depth-first order, brings each element's header up to date the same way
// (startSerialize) and writes a null child as nil, so the bytes are those the streaming path
// writes. The bytes are put together in a buffer of the thread's own and appended to the vector
// in one copy, so the vector is never grown by zero-filling room it may not need. Internal to the
// element tree.
#pragma once

#include "net/msgpack/Element.h"

#include <cstdint>
#include <vector>

namespace MsgPack {

class TreeWriter {
public:
  // Appends the tree's bytes to `out`; returns how many.
  static std::size_t write(Element& root, std::vector<std::uint8_t>& out);
};

}  // namespace MsgPack
