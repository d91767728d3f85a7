// Raw bytes with a bin header (bin8, bin16, bin32).
#pragma once

#include "net/msgpack/Data.h"

namespace MsgPack {

class Binary final : public Data {
public:
  Binary() : Data(ElementType::Binary) { setHeader(kBinaryFamily, 0); }
  Binary(std::size_t length, const std::uint8_t* bytes);  // copies the bytes

  void startSerialize() override;
  ElementPtr copy() const override { return std::make_unique<Binary>(*this); }
  void toJSON(std::ostream& out) const override;
};

}  // namespace MsgPack
