#include "net/msgpack/Serializer.h"

#include "net/msgpack/Primitive.h"
#include "net/msgpack/TreeWriter.h"

#include <limits>

namespace MsgPack {

namespace {

// Stands in for a null child; never changed, so one shared instance serves every serializer.
Primitive& nilElement() {
  static Primitive nil(Primitive::kNil);
  return nil;
}

bool hasChildren(Element& e) {
  const ElementVector* children = e.getElementsVector();
  return children && !children->empty();
}

}  // namespace

std::size_t Serializer::serialize(Element& element, long long budget) {
  const std::size_t limit = budget <= 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(budget);
  // Without a budget the whole tree goes out in one pass, in the same order and with the same
  // bytes as the resumable walk below.
  if (!inProgress() && budget <= 0) return TreeWriter::write(element, out_.buffer());
  if (!inProgress()) {
    current_ = &element;
    current_->startSerialize();
    position_ = 0;
  }
  std::size_t written = 0;
  while (current_ && written < limit) {
    const std::size_t n = current_->serialize(position_, out_, limit - written);
    position_ += n;
    written += n;
    if (position_ < current_->getEndPos()) break;  // budget spent inside this element
    if (hasChildren(*current_)) stack_.pushWriting(*current_);
    current_ = advance();
  }
  return written;
}

Element* Serializer::advance() {
  while (!stack_.empty()) {
    ElementVector& children = *stack_.writingTop().getElementsVector();
    std::size_t& next = stack_.nextChild();
    if (next < children.size()) {
      Element* child = children[next++].get();
      if (!child) child = &nilElement();
      child->startSerialize();
      position_ = 0;
      return child;
    }
    stack_.pop();
  }
  return nullptr;
}

}  // namespace MsgPack
