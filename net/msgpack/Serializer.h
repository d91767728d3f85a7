// Writes one element tree to a byte buffer, depth first with an explicit stack (no recursion, so
// any depth is written). serialize(element, budget) writes at most `budget` bytes (0 or less: no
// limit) and returns how many it wrote; while inProgress(), calling it again with the same tree
// continues where it stopped. The tree must not change until it has been written. A null child
// of a container is written as nil.
#pragma once

#include "net/msgpack/ByteStream.h"
#include "net/msgpack/Element.h"
#include "net/msgpack/StreamManager.h"

namespace MsgPack {

class Serializer {
public:
  explicit Serializer(ByteOutput& out) : out_(out) {}

  std::size_t serialize(Element& element, long long budget = 0);
  bool inProgress() const { return current_ != nullptr || !stack_.empty(); }

private:
  // The element after the current one in depth-first order, or null when the tree is done.
  Element* advance();

  ByteOutput& out_;
  StreamManager stack_;
  Element* current_ = nullptr;
  std::size_t position_ = 0;
};

}  // namespace MsgPack
