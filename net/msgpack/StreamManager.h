// The stack of containers that a Serializer is partly through writing or a Deserializer is partly
// through filling. Writing frames point at containers of the caller's tree (not owned) with the
// index of the next child to write; reading frames own the containers being filled until they are
// complete and handed on. One manager per Serializer or Deserializer.
#pragma once

#include "net/msgpack/Element.h"

#include <vector>

namespace MsgPack {

class StreamManager {
public:
  void pushWriting(Element& container) { frames_.push_back({&container, nullptr, 0}); }
  Element& writingTop() { return *frames_.back().element; }
  std::size_t& nextChild() { return frames_.back().next; }

  void pushReading(ElementPtr container);
  Element& readingTop() { return *frames_.back().element; }
  ElementPtr popReading();

  void pop() { frames_.pop_back(); }
  bool empty() const { return frames_.empty(); }
  std::size_t depth() const { return frames_.size(); }
  void clear() { frames_.clear(); }

private:
  struct Frame {
    Element* element;
    ElementPtr owned;
    std::size_t next;
  };
  std::vector<Frame> frames_;
};

}  // namespace MsgPack
