// PayloadReader: checked access to the entries of one request payload (an Array's children).
// Every read names the kind the field must have (unsigned 32-bit, signed 32-bit as the game widens
// it, float, bounded text, nested array); a missing entry or one of another kind fails the read,
// and the first failure is kept so a handler can read all fields and test once.
#pragma once

#include "net/msgpack/MsgPack.h"

#include <cstdint>
#include <string>

namespace server {

class PayloadReader {
public:
  explicit PayloadReader(const MsgPack::ElementVector* entries) : entries_(entries) {}

  std::size_t size() const { return entries_ ? entries_->size() : 0; }
  bool ok() const { return ok_; }
  // True when the payload holds exactly `count` entries (extra entries are refused too).
  bool hasExactly(std::size_t count);
  bool hasAtLeast(std::size_t count);

  // An integer form whose value fits in 32 unsigned bits.
  std::uint32_t u32(std::size_t index);
  // An integer form that reads as a signed 32-bit value, including the game's sign-widened
  // 64-bit form of a negative number.
  std::int32_t i32(std::size_t index);
  // A finite floating form (the game sends its reals as float32).
  double real(std::size_t index);
  // A text of at most maxBytes bytes without control characters.
  std::string text(std::size_t index, std::size_t maxBytes);
  // A text as above that is valid UTF-8 of at most `maxChars` characters (the protocol's field
  // limits count characters).
  std::string chars(std::size_t index, std::size_t maxChars);
  // A nested array of at most maxEntries entries; a reader over its entries.
  PayloadReader array(std::size_t index, std::size_t maxEntries);

  // Marks the payload as refused (a handler's own range check).
  void refuse() { ok_ = false; }

private:
  const MsgPack::Element* entry(std::size_t index);

  const MsgPack::ElementVector* entries_;
  bool ok_ = true;
};

}  // namespace server
