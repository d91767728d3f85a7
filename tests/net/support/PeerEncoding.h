// Test helper: the bytes msgpack-c's packer writes for the values a tree holds. The tree is
// walked and each value handed to the packer the way a program using msgpack-c would write it
// (an unsigned integer through pack_uint64, a signed one through pack_int64, a text through
// pack_str, and so on), so the packer picks every form and length itself; floating values alone
// are written in their own form (see packFloating). Comparing these bytes
// with the tree's own serialization checks that the tree chose exactly the forms msgpack-c
// chooses for the same values.
#pragma once

#include "net/msgpack/MsgPack.h"

#include <msgpack.hpp>

#include <bit>
#include <cstdint>
#include <vector>

namespace nettest {

namespace peerdetail {

// msgpack-c's pack_float and pack_double write a value with no fraction as an integer. The wire
// format keeps a float field float32 whatever its value (the reader asks for a float), so a
// floating value is written in its own form here: its type byte and big-endian bits.
inline void packFloating(msgpack::sbuffer& buffer, std::uint8_t typeByte, std::uint64_t bits, unsigned count) {
  char bytes[9] = {static_cast<char>(typeByte)};
  for (unsigned k = 0; k < count; ++k) bytes[1 + k] = static_cast<char>(bits >> (8 * (count - 1 - k)));
  buffer.write(bytes, 1 + count);
}

inline void packValue(msgpack::sbuffer& buffer, msgpack::packer<msgpack::sbuffer>& pk, const MsgPack::Element* e) {
  using MsgPack::ElementType;
  if (!e) {
    pk.pack_nil();  // a missing child is written as nil
    return;
  }
  switch (e->getType()) {
    case ElementType::Number: {
      const auto& n = static_cast<const MsgPack::Number&>(*e);
      if (n.isUnsignedInteger()) {
        pk.pack_uint64(n.getValue<unsigned long>());
      } else if (n.isSignedInteger()) {
        pk.pack_int64(n.getValue<long>());
      } else if (n.typeByte() == 0xCA) {
        packFloating(buffer, 0xCA, std::bit_cast<std::uint32_t>(n.getValue<float>()), 4);
      } else {
        packFloating(buffer, 0xCB, std::bit_cast<std::uint64_t>(n.getValue<double>()), 8);
      }
      return;
    }
    case ElementType::Primitive: {
      const auto& p = static_cast<const MsgPack::Primitive&>(*e);
      if (p.isNil()) {
        pk.pack_nil();
      } else if (p.typeByte() == MsgPack::Primitive::kTrue) {
        pk.pack_true();
      } else {
        pk.pack_false();
      }
      return;
    }
    case ElementType::String: {
      const MsgPack::ByteBuffer& bytes = static_cast<const MsgPack::String&>(*e).getData();
      pk.pack_str(static_cast<std::uint32_t>(bytes.size()));
      pk.pack_str_body(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
      return;
    }
    case ElementType::Binary: {
      const MsgPack::ByteBuffer& bytes = static_cast<const MsgPack::Binary&>(*e).getData();
      pk.pack_bin(static_cast<std::uint32_t>(bytes.size()));
      pk.pack_bin_body(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
      return;
    }
    case ElementType::Extended: {
      // The buffer holds the extension type byte, then the data.
      const auto& x = static_cast<const MsgPack::Extended&>(*e);
      const MsgPack::ByteBuffer& bytes = x.getData();
      const auto length = static_cast<std::uint32_t>(bytes.empty() ? 0 : bytes.size() - 1);
      pk.pack_ext(length, x.extensionType());
      pk.pack_ext_body(reinterpret_cast<const char*>(bytes.data()) + 1, length);
      return;
    }
    case ElementType::Array: {
      const MsgPack::ElementVector& children = *e->getElementsVector();
      pk.pack_array(static_cast<std::uint32_t>(children.size()));
      for (const MsgPack::ElementPtr& child : children) packValue(buffer, pk, child.get());
      return;
    }
    case ElementType::Map: {
      // Keys and values alternate; an unpaired last element is not written.
      const MsgPack::ElementVector& children = *e->getElementsVector();
      const std::size_t pairs = children.size() / 2;
      pk.pack_map(static_cast<std::uint32_t>(pairs));
      for (std::size_t i = 0; i < 2 * pairs; ++i) packValue(buffer, pk, children[i].get());
      return;
    }
    default:
      return;  // a lone header holds no value; the comparison then shows the difference
  }
}

}  // namespace peerdetail

inline std::vector<std::uint8_t> peerBytes(const MsgPack::Element& root) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> pk(&buffer);
  peerdetail::packValue(buffer, pk, &root);
  const auto* p = reinterpret_cast<const std::uint8_t*>(buffer.data());
  return std::vector<std::uint8_t>(p, p + buffer.size());
}

}  // namespace nettest
