// Test helpers: the wire bytes of an element tree, and one element read back from bytes.
#pragma once

#include "net/msgpack/MsgPack.h"

#include <sstream>
#include <string>
#include <vector>

namespace nettest {

using Bytes = std::vector<std::uint8_t>;

// The output adapter is built over `out`, so the bytes the serializer writes through it end up in
// the returned vector.
inline Bytes bytesOf(MsgPack::Element& element) {
  Bytes out;
  MsgPack::ByteOutput stream(out);
  MsgPack::Serializer serializer(stream);
  serializer.serialize(element);
  return out;
}

// Returns whatever element deserialize put in `out`; its count goes to `consumed` only when a
// pointer was passed.
inline MsgPack::ElementPtr readOne(const Bytes& bytes, bool assemble = true, std::size_t* consumed = nullptr) {
  MsgPack::ByteInput in(bytes);
  MsgPack::Deserializer reader(in);
  MsgPack::ElementPtr out;
  const std::size_t n = reader.deserialize(out, assemble);
  if (consumed) *consumed = n;
  return out;
}

inline std::string jsonOf(const MsgPack::Element& element) {
  std::ostringstream text;
  text << element;
  return text.str();
}

inline Bytes repeated(std::uint8_t value, std::size_t count) {
  return Bytes(count, value);
}

// Parts join in order and an empty one adds nothing: {1, 2}, {}, {3} gives 1, 2, 3.
inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace nettest
