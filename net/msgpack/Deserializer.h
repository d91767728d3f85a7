// Reads elements from a byte stream without recursion: partly filled containers wait on an
// explicit stack. deserialize(out, assemble, budget) reads at most `budget` bytes (0 or less: no
// limit) and returns how many it consumed; it sets `out` when one whole top-level element has been
// read and stops there. When the input or the budget runs out first, `out` is left alone and a
// later call continues the same element (inProgress()).
//
// With `assemble` set, an array or map header is followed by reading its children into a complete
// Array or Map (a map's as key, value, key, value); with it clear, headers come back as
// ArrayHeader / MapHeader elements and their children follow as separate elements.
//
// Hostile input: every byte value is a valid type byte, so garbage reads as some element. Memory
// stays in proportion to the bytes actually read (announced lengths reserve nothing beyond the
// input that is there), and assembled nesting deeper than maxDepth() stops the reader for good
// (failed()), so a run of container headers cannot build an unbounded stack.
//
// When the element is whole within the input (and budget) at the start of a call, it is read in
// one pass over the bytes (TreeReader); otherwise, and for every call that continues an element,
// the bytes go through the elements' resumable deserialize(). Both give the same tree.
#pragma once

#include "net/msgpack/ByteStream.h"
#include "net/msgpack/Element.h"
#include "net/msgpack/StreamManager.h"

namespace MsgPack {

class Deserializer {
public:
  static constexpr std::size_t kDefaultMaxDepth = 1024;

  explicit Deserializer(ByteInput& in) : in_(in) {}

  std::size_t deserialize(ElementPtr& out, bool assemble = true, long long budget = 0);

  bool inProgress() const { return current_ != nullptr || !stack_.empty(); }
  bool failed() const { return failed_; }
  std::size_t maxDepth() const { return maxDepth_; }
  void setMaxDepth(std::size_t depth) { maxDepth_ = depth; }  // 0: no limit

  // A fresh element of the kind a type byte announces (containers as Array / Map when assembling).
  static ElementPtr makeElement(std::uint8_t typeByte, bool assemble);

private:
  ByteInput& in_;
  StreamManager stack_;
  ElementPtr current_;
  std::size_t position_ = 0;
  bool assemble_ = true;
  bool failed_ = false;
  std::size_t maxDepth_ = kDefaultMaxDepth;
};

}  // namespace MsgPack
