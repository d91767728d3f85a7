#include "net/msgpack/TreeReader.h"

#include "net/msgpack/Array.h"
#include "net/msgpack/Deserializer.h"
#include "net/msgpack/Number.h"
#include "net/msgpack/Primitive.h"
#include "net/msgpack/SmallStack.h"
#include "net/msgpack/String.h"
#include "net/msgpack/TypeByte.h"

#include <algorithm>
#include <cstring>

namespace MsgPack {

namespace {

// Open containers: those on the stack and the innermost one, if any.
template <typename Stack>
std::size_t depth(const Stack& open, const ElementVector* innermost) {
  return open.size() + (innermost ? 1 : 0);
}

}  // namespace

void TreeReader::setHeader(Header& header, const std::uint8_t* wire, std::size_t headerLength, std::uint32_t length) {
  header.bytes_ = {};
  for (std::size_t i = 0; i < headerLength; ++i) header.bytes_[i] = wire[i];
  header.headerLength_ = static_cast<std::uint8_t>(headerLength);
  header.length_ = length;
}

std::size_t TreeReader::read(const std::uint8_t* data, std::size_t size, bool assemble, std::size_t maxDepth,
                             ElementPtr& out) {
  // Containers still missing children; they are already owned by their parent (or by `root`),
  // so dropping `root` frees everything read so far. The innermost one is kept in locals
  // (`children`, `missing`; null while the root is being read), the ones around it on the stack.
  struct Open {
    ElementVector* children;
    std::size_t missing;
  };
  SmallStack<Open, 32> open;
  ElementVector* children = nullptr;
  std::size_t missing = 0;
  ElementPtr root;
  const std::uint8_t* p = data;
  const std::uint8_t* const end = data + size;
  while (p != end) {
    const std::uint8_t type = *p;
    const TypeByteLayout layout = layoutOf(type);
    const std::size_t available = static_cast<std::size_t>(end - p);
    const std::size_t headerLength = 1u + layout.followingBytes;
    if (available < headerLength) return 0;
    ElementPtr element;
    std::size_t took = headerLength;
    ElementVector* awaiting = nullptr;
    std::size_t announced = 0;
    // The length a header carries: in the type byte or in the bytes after it.
    const auto length = [&] {
      return headerLength == 1 ? layout.fixedLength
                               : static_cast<std::uint32_t>(readBigEndian(p + 1, layout.followingBytes));
    };
    // The kinds packets are made of are built directly; the rest as the streaming path builds them.
    switch (layout.kind) {
      case ElementType::Number: {
        auto* n = new Number();
        n->bytes_[0] = type;
        switch (headerLength) {  // fixed-size copies of the value bytes
          case 2: n->bytes_[1] = p[1]; break;
          case 3: std::memcpy(n->bytes_.data() + 1, p + 1, 2); break;
          case 5: std::memcpy(n->bytes_.data() + 1, p + 1, 4); break;
          case 9: std::memcpy(n->bytes_.data() + 1, p + 1, 8); break;
          default: break;
        }
        n->size_ = static_cast<std::uint8_t>(headerLength);
        element.reset(n);
        break;
      }
      case ElementType::Primitive: element.reset(new Primitive(type)); break;
      case ElementType::String: {
        const std::uint32_t bytes = length();
        if (available - headerLength < bytes) return 0;
        auto* s = new String();
        element.reset(s);
        setHeader(*s, p, headerLength, bytes);
        s->buffer_.assign(p + headerLength, bytes);
        took += bytes;
        break;
      }
      case ElementType::Array:
        if (assemble) {
          const std::uint32_t count = length();
          auto* a = new Array();
          element.reset(a);
          setHeader(*a, p, headerLength, count);
          if (count > 0) {
            if (maxDepth > 0 && depth(open, children) >= maxDepth) return 0;
            announced = count;
            awaiting = a->getElementsVector();
          }
          break;
        }
        [[fallthrough]];
      default: {
        element = Deserializer::makeElement(type, assemble);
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
          if (maxDepth > 0 && depth(open, children) >= maxDepth) return 0;
          announced = 2 * static_cast<std::size_t>(h.getLength());
          awaiting = element->getElementsVector();
        }
        break;
      }
    }
    // Each child takes at least one byte: never reserve for more than the input could hold.
    if (awaiting) awaiting->reserve(std::min(announced, available - headerLength));
    p += took;
    if (!children) {
      root = std::move(element);
    } else {
      children->push_back(std::move(element));
      --missing;
    }
    if (awaiting) {
      if (children) open.push({children, missing});
      children = awaiting;
      missing = announced;
      continue;
    }
    while (children && missing == 0) {
      if (open.empty()) {
        children = nullptr;
      } else {
        children = open.back().children;
        missing = open.back().missing;
        open.pop();
      }
    }
    if (!children) {
      out = std::move(root);
      return static_cast<std::size_t>(p - data);
    }
  }
  return 0;
}

}  // namespace MsgPack
