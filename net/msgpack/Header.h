// A type byte plus the big-endian length bytes of a container or byte-string header. The short
// forms (fixarray, fixmap, fixstr, fixext) carry the length in the type byte and have no length
// bytes. getLength() is the announced count: children for an array, pairs for a map, data bytes
// for a string, binary or extension (without the extension's type byte).
#pragma once

#include "net/msgpack/Element.h"

#include <array>

namespace MsgPack {

class Header : public Element {
public:
  explicit Header(ElementType kind) : Element(kind) {}

  void startDeserialize(std::uint8_t typeByte) override;
  std::size_t serialize(std::size_t position, ByteOutput& out, std::size_t budget) const override;
  std::size_t deserialize(std::size_t position, ByteInput& in, std::size_t budget) override;
  std::size_t getEndPos() const override { return headerLength_; }

  // Final: every kind keeps them here, and the whole-tree walks call them without dispatch.
  virtual std::size_t getHeaderLength() const final { return headerLength_; }
  virtual std::uint32_t getLength() const final { return length_; }
  std::uint8_t typeByte() const { return bytes_[0]; }
  // The header bytes (getHeaderLength() of them are in use; the array always holds five).
  const std::uint8_t* headerBytes() const { return bytes_.data(); }
  // For a reader that has the whole header at hand: after startDeserialize, takes the length
  // bytes that follow the type byte.
  void takeLengthBytes(const std::uint8_t* bytes);

protected:
  // The header bytes for `length` in one of the format's families (a zero code means the family
  // has no such form).
  struct Family {
    std::uint8_t fixBase;
    std::uint32_t fixLimit;  // lengths below it use fixBase + length
    std::uint8_t code8, code16, code32;
  };
  static constexpr Family kArrayFamily{0x90, 16, 0, 0xDC, 0xDD};
  static constexpr Family kMapFamily{0x80, 16, 0, 0xDE, 0xDF};
  static constexpr Family kStringFamily{0xA0, 32, 0xD9, 0xDA, 0xDB};
  static constexpr Family kBinaryFamily{0, 0, 0xC4, 0xC5, 0xC6};
  static constexpr Family kExtendedFamily{0, 0, 0xC7, 0xC8, 0xC9};

  void setHeader(const Family& family, std::uint32_t length) {
    if (length < family.fixLimit) {  // the short form: the common case, kept inline
      bytes_ = {static_cast<std::uint8_t>(family.fixBase + length), 0, 0, 0, 0};
      headerLength_ = 1;
      length_ = length;
      return;
    }
    setLongHeader(family, length);
  }
  // Before writing: keeps the header as it is (a form read from the wire, even if not the
  // smallest) when it announces `length`, else rewrites it in the smallest form.
  void syncHeader(const Family& family, std::uint32_t length) {
    if (length_ != length) setHeader(family, length);
  }
  // The header length syncHeader would leave for `length`.
  std::size_t syncedHeaderLength(const Family& family, std::uint32_t length) const {
    return length_ == length ? headerLength_ : headerLengthFor(family, length);
  }
  void setLongHeader(const Family& family, std::uint32_t length);
  // Size of the header setHeader would write, without writing it.
  static std::size_t headerLengthFor(const Family& family, std::uint32_t length);
  bool headerComplete(std::size_t position) const { return position >= headerLength_; }

  friend class TreeReader;

  std::array<std::uint8_t, 5> bytes_{0xC0, 0, 0, 0, 0};
  std::uint8_t headerLength_ = 1;
  std::uint32_t length_ = 0;
};

}  // namespace MsgPack
