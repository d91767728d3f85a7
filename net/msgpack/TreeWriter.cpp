#include "net/msgpack/TreeWriter.h"

#include "net/msgpack/Array.h"
#include "net/msgpack/Binary.h"
#include "net/msgpack/Extended.h"
#include "net/msgpack/Map.h"
#include "net/msgpack/Number.h"
#include "net/msgpack/Primitive.h"
#include "net/msgpack/SmallStack.h"
#include "net/msgpack/String.h"

#include <algorithm>
#include <cstring>

namespace MsgPack {

namespace {

// Appends into a vector through a raw cursor; the vector is sized ahead and trimmed at the end.
class Cursor {
public:
  explicit Cursor(std::vector<std::uint8_t>& out) : out_(out), start_(out.size()), used_(out.size()) {}

  // Room for at least n more bytes at at().
  void room(std::size_t n) {
    if (out_.size() - used_ < n) grow(n);
  }
  std::uint8_t* at() { return out_.data() + used_; }
  void advance(std::size_t n) { used_ += n; }
  void put(const std::uint8_t* bytes, std::size_t n) {
    room(n);
    if (n > 0) std::memcpy(at(), bytes, n);
    used_ += n;
  }
  // Trims the vector to what was written; returns how many bytes that was.
  std::size_t finish() {
    out_.resize(used_);
    return used_ - start_;
  }

private:
  void grow(std::size_t n) {
    const std::size_t step = std::max({n, used_ - start_, std::size_t{256}});
    out_.resize(used_ + step);
  }

  std::vector<std::uint8_t>& out_;
  std::size_t start_;
  std::size_t used_;
};

// The header of a Header-family element: always five bytes copied, its length advanced.
void putHeader(Cursor& cursor, const Header& header) {
  cursor.room(5);
  std::memcpy(cursor.at(), header.headerBytes(), 5);
  cursor.advance(header.getHeaderLength());
}

void putData(Cursor& cursor, const Data& data) {
  putHeader(cursor, data);
  const ByteBuffer& bytes = data.getData();
  cursor.put(bytes.data(), bytes.size());
}

}  // namespace

std::size_t TreeWriter::write(Element& root, std::vector<std::uint8_t>& out) {
  struct Frame {
    ElementPtr* next;
    ElementPtr* end;
  };
  Cursor cursor(out);
  SmallStack<Frame, 32> open;
  Element* e = &root;
  while (e) {
    switch (e->kind()) {
      case ElementType::Primitive: {
        const std::uint8_t b = static_cast<Primitive*>(e)->typeByte();
        cursor.put(&b, 1);
        break;
      }
      case ElementType::Number: {
        const auto* n = static_cast<Number*>(e);
        cursor.room(9);
        std::memcpy(cursor.at(), n->wireBytes(), 9);
        cursor.advance(n->wireSize());
        break;
      }
      case ElementType::Array:
      case ElementType::Map: {
        e->startSerialize();
        putHeader(cursor, *static_cast<Header*>(e));
        ElementVector& children = *e->getElementsVector();
        if (!children.empty()) open.push({children.data(), children.data() + children.size()});
        break;
      }
      case ElementType::String:
      case ElementType::Binary:
      case ElementType::Extended:
        e->startSerialize();
        putData(cursor, *static_cast<Data*>(e));
        break;
      default:  // a lone array or map header
        e->startSerialize();
        putHeader(cursor, *static_cast<Header*>(e));
        break;
    }
    // The next element in depth-first order; null children are written as nil on the way.
    e = nullptr;
    while (!e && !open.empty()) {
      Frame& frame = open.back();
      if (frame.next == frame.end) {
        open.pop();
        continue;
      }
      e = (frame.next++)->get();
      if (!e) {
        constexpr std::uint8_t nil = Primitive::kNil;
        cursor.put(&nil, 1);
      }
    }
  }
  return cursor.finish();
}

}  // namespace MsgPack
