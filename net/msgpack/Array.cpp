#include "net/msgpack/Array.h"

#include "net/msgpack/TreeOps.h"

#include <algorithm>

namespace MsgPack {

namespace {
constexpr std::size_t kReserveLimit = 16;
}  // namespace

void Array::startDeserialize(std::uint8_t typeByte) {
  tree::release(children_);
  Header::startDeserialize(typeByte);
}

bool Array::containerDeserialized(ElementPtr child) {
  // Room for the announced children up front, held to a few so that a hostile length reserves
  // nothing the input has not paid for; longer arrays grow as their children arrive.
  if (children_.empty()) children_.reserve(std::min<std::size_t>(getLength(), kReserveLimit));
  children_.push_back(std::move(child));
  return children_.size() >= getLength();
}

ElementPtr Array::copy() const {
  return tree::deepCopy(*this);
}

void Array::toJSON(std::ostream& out) const {
  tree::writeJSON(*this, out);
}

std::size_t Array::getSizeInBytes() const {
  return tree::sizeInBytes(*this);
}

std::unique_ptr<Array> Array::shellCopy() const {
  auto shell = std::make_unique<Array>();
  shell->bytes_ = bytes_;
  shell->headerLength_ = headerLength_;
  shell->length_ = length_;
  return shell;
}

std::size_t Array::currentHeaderLength() const {
  return syncedHeaderLength(kArrayFamily, static_cast<std::uint32_t>(children_.size()));
}

}  // namespace MsgPack
