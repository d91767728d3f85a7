#include "net/msgpack/TreeWriter.h"

#include "net/msgpack/Array.h"
#include "net/msgpack/Data.h"
#include "net/msgpack/Map.h"
#include "net/msgpack/Number.h"
#include "net/msgpack/Primitive.h"
#include "net/msgpack/SmallStack.h"
#include "net/msgpack/String.h"

#include <algorithm>
#include <cstring>

namespace MsgPack {

namespace {

struct Room {
  std::uint8_t* cur;
  std::uint8_t* end;
};

// Makes room for at least n more bytes after `used`, in steps of at least what has been written
// (or of the room the vector already has, up to 4 KiB, so a reused buffer is usually sized once;
// the new bytes are zeroed, so a large spare capacity is not taken whole for a small packet).
Room grow(std::vector<std::uint8_t>& out, std::size_t used, std::size_t start, std::size_t n) {
  const std::size_t spare = std::min(out.capacity() - used, std::size_t{4 * 1024});
  const std::size_t step = std::max({n, used - start, spare, std::size_t{256}});
  out.resize(used + step);
  return {out.data() + used, out.data() + out.size()};
}

}  // namespace

std::size_t TreeWriter::write(Element& root, std::vector<std::uint8_t>& out) {
  struct Frame {
    ElementPtr* next;
    ElementPtr* end;
  };
  // The vector is sized ahead and written through a raw cursor (local, so it stays in registers
  // across the byte stores), then trimmed to what was written.
  const std::size_t start = out.size();
  std::uint8_t* cur = out.data() + start;
  std::uint8_t* end = cur;
  const auto ensure = [&](std::size_t n) {
    if (static_cast<std::size_t>(end - cur) < n) {
      const Room room = grow(out, static_cast<std::size_t>(cur - out.data()), start, n);
      cur = room.cur;
      end = room.end;
    }
  };
  // Fixed-size pieces are copied whole (a header always as five bytes, a number as nine) and the
  // cursor moves by the length in use.
  const auto putHeader = [&](const Header& h) {
    ensure(5);
    std::memcpy(cur, h.headerBytes(), 5);
    cur += h.getHeaderLength();
  };
  // Writes one element's own bytes (for a container, its header); returns the children still to
  // write, or null.
  const auto putNumber = [&](const Number& n) {
    ensure(9);
    std::memcpy(cur, n.wireBytes(), 9);
    cur += n.wireSize();
  };
  const auto put = [&](Element& e) -> ElementVector* {
    switch (e.getType()) {
      case ElementType::Number:
        putNumber(static_cast<const Number&>(e));
        return nullptr;
      case ElementType::Primitive:
        ensure(1);
        *cur++ = static_cast<const Primitive&>(e).typeByte();
        return nullptr;
      case ElementType::Array: {
        auto& a = static_cast<Array&>(e);
        a.startSerialize();
        putHeader(a);
        ElementVector* children = a.getElementsVector();
        return children->empty() ? nullptr : children;
      }
      case ElementType::Map: {
        auto& m = static_cast<Map&>(e);
        m.startSerialize();
        putHeader(m);
        ElementVector* children = m.getElementsVector();
        return children->empty() ? nullptr : children;
      }
      case ElementType::String:
      case ElementType::Binary:
      case ElementType::Extended: {
        if (e.getType() == ElementType::String) static_cast<String&>(e).startSerialize();  // inline for the usual kind
        else e.startSerialize();
        const auto& d = static_cast<const Data&>(e);
        const ByteBuffer& bytes = d.getData();
        ensure(5 + std::max(bytes.size(), ByteBuffer::kInline));
        std::memcpy(cur, d.headerBytes(), 5);
        cur += d.getHeaderLength();
        // Short contents sit inside the element: one fixed-size copy of the whole inline room.
        if (bytes.size() <= ByteBuffer::kInline) std::memcpy(cur, bytes.data(), ByteBuffer::kInline);
        else std::memcpy(cur, bytes.data(), bytes.size());
        cur += bytes.size();
        return nullptr;
      }
      default:  // a lone array or map header
        e.startSerialize();
        putHeader(static_cast<const Header&>(e));
        return nullptr;
    }
  };

  // The innermost open container's remaining children are kept in locals; the frames of the
  // containers around it wait on the stack.
  SmallStack<Frame, 32> open;
  ElementPtr* next = nullptr;
  ElementPtr* last = nullptr;
  Element* e = &root;
  while (e) {
    if (ElementVector* children = put(*e)) {
      open.push({next, last});
      next = children->data();
      last = next + children->size();
    }
    // The next element in depth-first order that is not a number; numbers (most of a packet)
    // and null children (written as nil) are written on the way.
    e = nullptr;
    while (!e) {
      if (next == last) {
        if (open.empty()) break;
        next = open.back().next;
        last = open.back().end;
        open.pop();
        continue;
      }
      Element* child = (next++)->get();
      if (!child) {
        ensure(1);
        *cur++ = Primitive::kNil;
      } else if (child->getType() == ElementType::Number) {
        putNumber(static_cast<const Number&>(*child));
      } else {
        e = child;
      }
    }
  }
  const auto used = static_cast<std::size_t>(cur - out.data());
  out.resize(used);
  return used - start;
}

}  // namespace MsgPack
