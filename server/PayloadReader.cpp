/*
 * Turns MessagePack elements into range-checked C++ values. Each read goes through entry(); a
 * failure clears ok_ and yields zero, an empty string or an empty reader, so a caller must test
 * ok() before it acts on what it read. Nothing sets ok_ back, and once it is false every later
 * read fails too. A reader from array() keeps its own ok_, so a failure inside it does not reach
 * the parent and needs its own test.
 */
#include "server/PayloadReader.h"

#include "net/protocol/FieldLimits.h"

#include <cmath>
#include <limits>

namespace server {

namespace {

const MsgPack::Number* asNumber(const MsgPack::Element* e) {
  return e && e->getType() == MsgPack::ElementType::Number ? static_cast<const MsgPack::Number*>(e) : nullptr;
}

}  // namespace

bool PayloadReader::hasExactly(std::size_t count) {
  // A null payload fails here even for a count of 0.
  if (!entries_ || entries_->size() != count) ok_ = false;
  return ok_;
}

bool PayloadReader::hasAtLeast(std::size_t count) {
  if (!entries_ || entries_->size() < count) ok_ = false;
  return ok_;
}

const MsgPack::Element* PayloadReader::entry(std::size_t index) {
  if (!ok_ || !entries_ || index >= entries_->size() || !(*entries_)[index]) {
    ok_ = false;
    return nullptr;
  }
  return (*entries_)[index].get();
}

std::uint32_t PayloadReader::u32(std::size_t index) {
  const MsgPack::Number* n = asNumber(entry(index));
  if (!n) return ok_ = false, 0;
  // In the unsigned form 4294967295 passes and 4294967296 fails; in the signed form -1 fails.
  if (n->isUnsignedInteger()) {
    const auto v = n->getValue<unsigned long>();
    if (v <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(v);
  } else if (n->isSignedInteger()) {
    const auto v = n->getValue<long>();
    if (v >= 0 && v <= static_cast<long>(std::numeric_limits<std::uint32_t>::max()))
      return static_cast<std::uint32_t>(v);
  }
  ok_ = false;
  return 0;
}

std::int32_t PayloadReader::i32(std::size_t index) {
  const MsgPack::Number* n = asNumber(entry(index));
  if (!n || !(n->isUnsignedInteger() || n->isSignedInteger())) return ok_ = false, 0;
  // The game writes a negative value as the 64-bit two's complement through the unsigned form,
  // so every integer form is read as a 64-bit signed value and must fit in 32 bits.
  const long v = n->getValue<long>();
  // The unsigned form of -5, 18446744073709551611, has become -5 and passes; 4294967295 stays
  // positive and is refused.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return ok_ = false, 0;
  return static_cast<std::int32_t>(v);
}

double PayloadReader::real(std::size_t index) {
  const MsgPack::Number* n = asNumber(entry(index));
  if (!n || !n->isFloatingPoint()) return ok_ = false, 0.0;
  const double v = n->getValue<double>();
  // NaN compares false with every bound, so a handler's later range check could let it through.
  if (!std::isfinite(v)) return ok_ = false, 0.0;
  return v;
}

std::string PayloadReader::text(std::size_t index, std::size_t maxBytes) {
  const MsgPack::Element* e = entry(index);
  if (!e || e->getType() != MsgPack::ElementType::String) return ok_ = false, std::string();
  std::string value = static_cast<const MsgPack::String*>(e)->stdString();
  if (value.size() > maxBytes) return ok_ = false, std::string();
  // The bytes must be unsigned: as signed char, UTF-8 bytes from 0x80 up would be negative and
  // count as control characters.
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7F) return ok_ = false, std::string();
  }
  return value;
}

std::string PayloadReader::chars(std::size_t index, std::size_t maxChars) {
  std::string value = text(index, maxChars * 4);  // no character takes more than four bytes
  if (ok_ && !net::protocol::fitsLimit(value, maxChars)) return ok_ = false, std::string();
  return value;
}

PayloadReader PayloadReader::array(std::size_t index, std::size_t maxEntries) {
  const MsgPack::Element* e = entry(index);
  if (!e || e->getType() != MsgPack::ElementType::Array || e->getElementsVector()->size() > maxEntries) {
    ok_ = false;
    // The refused reader starts out failed, so a caller that tests only the nested reader still
    // sees the refusal.
    PayloadReader refused(nullptr);
    refused.ok_ = false;
    return refused;
  }
  // The new reader points into the element's own vector, so the unpacked packet must outlive it.
  return PayloadReader(e->getElementsVector());
}

}  // namespace server
