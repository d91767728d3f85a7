// An array header alone: the count of the children that follow it in the stream. Used when a
// stream is read without assembling containers; Array derives from it and holds the children.
#pragma once

#include "net/msgpack/Header.h"

namespace MsgPack {

class ArrayHeader : public Header {
public:
  explicit ArrayHeader(std::uint32_t count = 0) : ArrayHeader(ElementType::ArrayHeader, count) {}

  ElementPtr copy() const override { return std::make_unique<ArrayHeader>(*this); }
  void toJSON(std::ostream& out) const override;

protected:
  ArrayHeader(ElementType kind, std::uint32_t count) : Header(kind) { setHeader(kArrayFamily, count); }
};

}  // namespace MsgPack
