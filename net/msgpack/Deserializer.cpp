#include "net/msgpack/Deserializer.h"

#include "net/msgpack/Array.h"
#include "net/msgpack/Binary.h"
#include "net/msgpack/Extended.h"
#include "net/msgpack/Map.h"
#include "net/msgpack/Number.h"
#include "net/msgpack/Primitive.h"
#include "net/msgpack/String.h"
#include "net/msgpack/TreeReader.h"
#include "net/msgpack/TypeByte.h"

#include <limits>

namespace MsgPack {

ElementPtr Deserializer::makeElement(std::uint8_t typeByte, bool assemble) {
  switch (layoutOf(typeByte).kind) {
    case ElementType::Primitive:
      return std::make_unique<Primitive>(typeByte);
    case ElementType::Number:
      return std::make_unique<Number>();
    case ElementType::Array:
      if (assemble) return std::make_unique<Array>();
      return std::make_unique<ArrayHeader>();
    case ElementType::Map:
      if (assemble) return std::make_unique<Map>();
      return std::make_unique<MapHeader>();
    case ElementType::String:
      return std::make_unique<String>();
    case ElementType::Binary:
      return std::make_unique<Binary>();
    default:
      return std::make_unique<Extended>();
  }
}

namespace {

// An assembled container whose header announced children still to come.
bool awaitsChildren(const Element& e) {
  const ElementType type = e.getType();
  if (type != ElementType::Array && type != ElementType::Map) return false;
  return static_cast<const Header&>(e).getLength() > 0;
}

}  // namespace

std::size_t Deserializer::deserialize(ElementPtr& out, bool assemble, long long budget) {
  if (failed_) return 0;
  const std::size_t limit = budget <= 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(budget);
  if (!inProgress()) {
    assemble_ = assemble;
    // Most calls hand over a whole packet: read it in one pass, and only when the bytes end
    // inside the element (or it nests too deep) read them again the resumable way below.
    const std::size_t available = std::min(limit, in_.remaining());
    if (available > 0) {
      ElementPtr whole;
      if (const std::size_t n = TreeReader::read(in_.peek(), available, assemble_, maxDepth_, whole)) {
        in_.skip(n);
        out = std::move(whole);
        return n;
      }
    }
  }
  std::size_t used = 0;
  while (used < limit) {
    if (!current_) {
      std::uint8_t typeByte = 0;
      if (in_.read(&typeByte, 1) == 0) break;
      ++used;
      current_ = makeElement(typeByte, assemble_);
      current_->startDeserialize(typeByte);
      position_ = 1;
    }
    while (position_ < current_->getEndPos() && used < limit) {
      const std::size_t n = current_->deserialize(position_, in_, limit - used);
      if (n == 0) break;
      position_ += n;
      used += n;
    }
    if (position_ < current_->getEndPos()) break;  // input or budget ran out inside the element

    ElementPtr done = std::move(current_);
    if (assemble_ && awaitsChildren(*done)) {
      if (maxDepth_ > 0 && stack_.depth() >= maxDepth_) {
        failed_ = true;
        break;
      }
      stack_.pushReading(std::move(done));
      continue;
    }
    // Hand the finished element to its container; a container it completes moves up in turn.
    while (done && !stack_.empty()) {
      if (!stack_.readingTop().containerDeserialized(std::move(done))) break;
      done = stack_.popReading();
    }
    if (done) {
      out = std::move(done);
      return used;
    }
  }
  return used;
}

}  // namespace MsgPack
