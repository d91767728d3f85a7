// A map header alone: the count of key/value pairs that follow it in the stream. Used when a
// stream is read without assembling containers; Map derives from it and holds the pairs.
#pragma once

#include "net/msgpack/Header.h"

namespace MsgPack {

class MapHeader : public Header {
public:
  explicit MapHeader(std::uint32_t pairs = 0) : MapHeader(ElementType::MapHeader, pairs) {}

  ElementPtr copy() const override { return std::make_unique<MapHeader>(*this); }
  void toJSON(std::ostream& out) const override;

protected:
  MapHeader(ElementType kind, std::uint32_t pairs) : Header(kind) { setHeader(kMapFamily, pairs); }
};

}  // namespace MsgPack
