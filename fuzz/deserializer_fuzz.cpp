// Fuzzes the element tree's reader. The first byte picks assembly and a byte budget; the rest is
// read element by element. Every element read whole must write back exactly the bytes it came
// from, and copying and rendering it must work; anything else stops the run.
#include "net/msgpack/MsgPack.h"

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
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
    if (n == 0) std::abort();  // input left but no progress
    offset += n;
    if (!element) continue;
    std::vector<std::uint8_t> written;
    MsgPack::ByteOutput out(written);
    MsgPack::Serializer writer(out);
    writer.serialize(*element);
    if (written.size() != offset - start || !std::equal(written.begin(), written.end(), data + start)) std::abort();
    if (element->getSizeInBytes() != written.size()) std::abort();
    MsgPack::ElementPtr copy = element->copy();
    std::ostringstream a, b;
    a << *element;
    b << *copy;
    if (a.str() != b.str()) std::abort();
    start = offset;
  }
  return 0;
}
