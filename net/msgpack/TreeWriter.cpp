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
#include <memory>

namespace MsgPack {

namespace {

// Where a tree's bytes are put together before they are appended to the caller's vector in one
// copy: a thread's own buffer, grown as needed and never zero-filled (a std::vector can only grow
// by value-initialising its new bytes). Buffers past kKeptBytes are let go after the write, so a
// rare large packet does not hold its memory for the thread's life.
class Scratch {
public:
  static constexpr std::size_t kInitialBytes = 16 * 1024;
  static constexpr std::size_t kKeptBytes = 64 * 1024;

  std::uint8_t* data() { return data_.get(); }
  std::size_t capacity() const { return capacity_; }
  // Makes room for at least `needed` bytes, keeping the first `used`.
  std::uint8_t* grow(std::size_t used, std::size_t needed) {
    const std::size_t capacity = std::max({needed, 2 * capacity_, kInitialBytes});
    std::unique_ptr<std::uint8_t[]> bigger(new std::uint8_t[capacity]);
    if (used > 0) std::memcpy(bigger.get(), data_.get(), used);
    data_ = std::move(bigger);
    capacity_ = capacity;
    return data_.get();
  }
  void trim() {
    if (capacity_ > kKeptBytes) {
      data_.reset();
      capacity_ = 0;
    }
  }

private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t capacity_ = 0;
};

thread_local Scratch scratch;

}  // namespace

std::size_t TreeWriter::write(Element& root, std::vector<std::uint8_t>& out) {
  struct Frame {
    ElementPtr* next;
    ElementPtr* end;
  };
  // The bytes go through a raw cursor into the thread's scratch buffer (local, so it stays in
  // registers across the byte stores) and are appended to `out` at the end.
  Scratch& room = scratch;
  std::uint8_t* base = room.data();
  std::uint8_t* cur = base;
  std::uint8_t* end = base + room.capacity();
  const auto ensure = [&](std::size_t n) {
    if (static_cast<std::size_t>(end - cur) < n) [[unlikely]] {
      const auto used = static_cast<std::size_t>(cur - base);
      base = room.grow(used, used + n);
      cur = base + used;
      end = base + room.capacity();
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
    *cur = n.typeByte();
    std::memcpy(cur + 1, n.valueBytes(), 8);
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
        if (e.getType() == ElementType::String)
          static_cast<String&>(e).startSerialize();  // inline for the usual kind
        else
          e.startSerialize();
        const auto& d = static_cast<const Data&>(e);
        const ByteBuffer& bytes = d.getData();
        ensure(5 + std::max(bytes.size(), ByteBuffer::kInline));
        std::memcpy(cur, d.headerBytes(), 5);
        cur += d.getHeaderLength();
        // Short contents sit inside the element: one fixed-size copy of the whole inline room.
        if (bytes.size() <= ByteBuffer::kInline)
          std::memcpy(cur, bytes.data(), ByteBuffer::kInline);
        else
          std::memcpy(cur, bytes.data(), bytes.size());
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
  const auto used = static_cast<std::size_t>(cur - base);
  out.insert(out.end(), base, cur);
  room.trim();
  return used;
}

}  // namespace MsgPack
