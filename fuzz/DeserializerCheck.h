// What the element tree's reader must hold to on any input, shared by the libFuzzer target and
// the corpus replay test. The first byte picks assembly and a byte budget; the rest is read
// element by element. Every element read whole must write back exactly the bytes it came from,
// report that size, and copy and render like the original; with input left, each call must make
// progress. deserializerInputHolds is false when any of that fails.
#pragma once

#include "net/msgpack/MsgPack.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

namespace fuzzcheck {

inline bool deserializerInputHolds(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return true;
  const bool assemble = (data[0] & 0x80) == 0;
  const long long budget = data[0] & 0x0F;  // 0: no limit
  MsgPack::ByteInput in(data + 1, size - 1);
  MsgPack::Deserializer reader(in);
  reader.setMaxDepth(256);
  std::size_t offset = 1;
  std::size_t start = 1;
  while (in.remaining() > 0 && !reader.failed()) {
    MsgPack::ElementPtr element;
    const std::size_t n = reader.deserialize(element, assemble, budget);
    if (n == 0) return false;  // input left but no progress
    offset += n;
    if (!element) continue;
    std::vector<std::uint8_t> written;
    MsgPack::ByteOutput out(written);
    MsgPack::Serializer writer(out);
    writer.serialize(*element);
    if (written.size() != offset - start || !std::equal(written.begin(), written.end(), data + start)) return false;
    if (element->getSizeInBytes() != written.size()) return false;
    MsgPack::ElementPtr copy = element->copy();
    std::ostringstream a, b;
    a << *element;
    b << *copy;
    if (a.str() != b.str()) return false;
    start = offset;
  }
  return true;
}

}  // namespace fuzzcheck
