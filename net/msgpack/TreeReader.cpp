#include "net/msgpack/TreeReader.h"

#include "net/msgpack/Array.h"
#include "net/msgpack/Deserializer.h"
#include "net/msgpack/Number.h"
#include "net/msgpack/Primitive.h"
#include "net/msgpack/SmallStack.h"
#include "net/msgpack/String.h"
#include "net/msgpack/TypeByte.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace MsgPack {

void TreeReader::setHeader(Header& header, const std::uint8_t* wire, std::size_t headerLength, std::uint32_t length) {
  header.bytes_ = {};
  for (std::size_t i = 0; i < headerLength; ++i) header.bytes_[i] = wire[i];
  header.headerLength_ = static_cast<std::uint8_t>(headerLength);
  header.length_ = length;
}

namespace {

// The slots still to fill of a container around the innermost open one.
struct OpenSlots {
  ElementPtr* slot;
  ElementPtr* last;
};

// Puts an element into a slot that holds nothing yet (a fresh child vector's, or the root):
// there is no earlier element to look at and drop, so the slot is written without being read.
void place(ElementPtr* slot, Element* element) {
  new (slot) ElementPtr(element);
}

// The innermost container is full: goes back out through the containers it completes. True when
// that completes the root too.
bool closeFinished(SmallStack<OpenSlots, 32>& open, ElementPtr*& slot, ElementPtr*& last) {
  while (slot == last) {
    if (open.empty()) return true;
    slot = open.back().slot;
    last = open.back().last;
    open.pop();
  }
  return false;
}

}  // namespace

std::size_t TreeReader::read(const std::uint8_t* data, std::size_t size, bool assemble, std::size_t maxDepth,
                             ElementPtr& out) {
  // Each element goes into the next slot of the innermost open container: `slot` up to `last`,
  // starting with the one slot `root`. A container's vector is sized to its announced count when
  // its header is read (it cannot be whole if its input has fewer bytes than that), so everything
  // read so far is owned by `root` and dropping it frees all. The slots of the containers around
  // the innermost one wait on the stack; there are as many frames as open containers.
  SmallStack<OpenSlots, 32> open;
  ElementPtr root;
  ElementPtr* slot = &root;
  ElementPtr* last = &root + 1;
  const std::uint8_t* p = data;
  const std::uint8_t* const end = data + size;
  while (p != end) {
    const std::uint8_t type = *p;
    // Unsigned integers, most of a packet, are told by their type byte alone: no table lookup
    // stands between one element's type byte and the next one's, so the way through the bytes
    // is a chain of predicted branches rather than of loads.
    if constexpr (std::endian::native == std::endian::little) {
      if ((type <= 0x7F || (type >= 0xCC && type <= 0xCF)) && end - p >= 9) [[likely]] {
        const unsigned valueBytes = type <= 0x7F ? 0u : 1u << (type - 0xCC);
        std::uint64_t word;
        std::memcpy(&word, p + 1, 8);  // the value bytes and what follows them, masked off
        word &= valueBytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * valueBytes)) - 1;
        auto* n = new Number();
        n->head_ = Number::headOf(type, 1 + valueBytes);
        n->value_ = word;
        p += 1 + valueBytes;
        place(slot, n);
        ++slot;
        if (slot != last) continue;
        if (closeFinished(open, slot, last)) {
          out = std::move(root);
          return static_cast<std::size_t>(p - data);
        }
        continue;
      }
    }
    const TypeByteLayout layout = layoutOf(type);
    const std::size_t available = static_cast<std::size_t>(end - p);
    const std::size_t headerLength = 1u + layout.followingBytes;
    if (available < headerLength) return 0;
    std::size_t took = headerLength;
    ElementVector* awaiting = nullptr;
    std::size_t announced = 0;
    // The length a header carries: in the type byte or in the bytes after it.
    const auto length = [&] {
      return headerLength == 1 ? layout.fixedLength
                               : static_cast<std::uint32_t>(readBigEndian(p + 1, layout.followingBytes));
    };
    // Whether a container may open here: within the depth limit, and with at least one byte left
    // for each announced child (fewer bytes cannot hold them all, and nothing is sized for them).
    const auto mayOpen = [&](std::size_t children) {
      return (maxDepth == 0 || open.size() < maxDepth) && children <= available - headerLength;
    };
    // The kinds packets are made of are built directly, each once every check has passed; the
    // rest as the streaming path builds them.
    Element* made = nullptr;
    if (layout.kind == ElementType::Number) [[likely]] {  // most of a packet
      auto* n = new Number();
      std::uint64_t word = 0;
      if (std::endian::native == std::endian::little && available >= 9) {
        // All eight bytes after the type byte in one load, those past the value masked to zero
        // (in memory order the first bytes are the low ones).
        const unsigned valueBytes = layout.followingBytes;
        std::memcpy(&word, p + 1, 8);
        word &= valueBytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * valueBytes)) - 1;
      } else {
        std::memcpy(&word, p + 1, headerLength - 1);
      }
      n->head_ = Number::headOf(type, static_cast<unsigned>(headerLength));
      n->value_ = word;
      made = n;
    } else {
      switch (layout.kind) {
        case ElementType::Primitive:
          made = new Primitive(type);
          break;
        case ElementType::String: {
          const std::uint32_t bytes = length();
          if (available - headerLength < bytes) return 0;
          auto* s = new String();
          setHeader(*s, p, headerLength, bytes);
          s->buffer_.assign(p + headerLength, bytes);
          took += bytes;
          made = s;
          break;
        }
        case ElementType::Array:
          if (assemble) {
            const std::uint32_t count = length();
            if (count > 0 && !mayOpen(count)) return 0;
            auto* a = new Array();
            setHeader(*a, p, headerLength, count);
            if (count > 0) {
              announced = count;
              awaiting = a->getElementsVector();
            }
            made = a;
            break;
          }
          [[fallthrough]];
        default: {
          ElementPtr element = Deserializer::makeElement(type, assemble);
          element->startDeserialize(type);
          auto& h = static_cast<Header&>(*element);
          h.takeLengthBytes(p + 1);
          if (layout.kind == ElementType::Binary || layout.kind == ElementType::Extended) {
            auto& d = static_cast<Data&>(h);
            const std::size_t payload = d.getEndPos() - headerLength;
            if (available - headerLength < payload) return 0;
            d.takePayload(p + headerLength);
            took += payload;
          } else if (assemble && h.getLength() > 0) {  // a map
            announced = 2 * static_cast<std::size_t>(h.getLength());
            if (!mayOpen(announced)) return 0;
            awaiting = element->getElementsVector();
          }
          made = element.release();
          break;
        }
      }
    }
    p += took;
    place(slot, made);
    ++slot;
    if (awaiting) {
      *awaiting = ElementVector(announced);  // owned by the tree already, should this fail
      open.push({slot, last});
      slot = awaiting->data();
      last = slot + announced;
      continue;
    }
    if (slot == last && closeFinished(open, slot, last)) {
      out = std::move(root);
      return static_cast<std::size_t>(p - data);
    }
  }
  return 0;
}

}  // namespace MsgPack
