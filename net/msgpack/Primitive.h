// A value that is its type byte alone: nil (0xC0), "undefined" (0xC1, the byte the format
// reserves), false (0xC2), true (0xC3).
#pragma once

#include "net/msgpack/Element.h"

namespace MsgPack {

class Primitive final : public Element {
public:
  static constexpr std::uint8_t kNil = 0xC0;
  static constexpr std::uint8_t kUndefined = 0xC1;
  static constexpr std::uint8_t kFalse = 0xC2;
  static constexpr std::uint8_t kTrue = 0xC3;

  explicit Primitive(std::uint8_t typeByte = kNil) : Element(ElementType::Primitive), type_(typeByte) {}

  void startDeserialize(std::uint8_t typeByte) override { type_ = typeByte; }
  std::size_t serialize(std::size_t position, ByteOutput& out, std::size_t budget) const override;
  std::size_t deserialize(std::size_t position, ByteInput& in, std::size_t budget) override;
  std::size_t getEndPos() const override { return 1; }
  ElementPtr copy() const override { return std::make_unique<Primitive>(*this); }
  void toJSON(std::ostream& out) const override;

  std::uint8_t typeByte() const { return type_; }
  bool isNil() const { return type_ == kNil; }
  bool isTrue() const { return type_ == kTrue; }
  bool isFalse() const { return type_ == kFalse; }

private:
  std::uint8_t type_;
};

}  // namespace MsgPack
