// Reads one whole element (with everything under it when assembling) straight from a run of
// bytes that is all at hand: what Deserializer tries first, without going through each element's
// resumable deserialize(). Elements are made and set up exactly as the streaming path makes them
// (Deserializer::makeElement, startDeserialize), so the result is the same tree.
//
// It never waits for more input: when the bytes end inside the element, or assembled nesting
// would pass maxDepth, it drops what it built and reports 0, and the caller reads the same bytes
// with the streaming path instead. A child vector is sized from the announced count only once the
// bytes that remain could hold that many children (every child takes at least one); a header
// announcing 2^32 children in a short input stops the pass before anything is reserved. Internal
// to the element tree.
#pragma once

#include "net/msgpack/Header.h"

#include <cstdint>

namespace MsgPack {

class TreeReader {
public:
  // Bytes the element took (its tree in `out`), or 0 with `out` untouched. maxDepth 0: no limit.
  static std::size_t read(const std::uint8_t* data, std::size_t size, bool assemble, std::size_t maxDepth,
                          ElementPtr& out);

private:
  static void setHeader(Header& header, const std::uint8_t* wire, std::size_t headerLength, std::uint32_t length);
};

}  // namespace MsgPack
