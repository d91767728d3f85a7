// An array: its header and the vector of children it owns exclusively. Children are moved in,
// never copied. Destroying, copying, sizing and rendering walk the tree with an explicit stack,
// so arbitrarily deep nesting never exhausts the call stack.
#pragma once

#include "net/msgpack/ArrayHeader.h"
#include "net/msgpack/TreeOps.h"

namespace MsgPack {

class Array final : public ArrayHeader {
public:
  Array() : ArrayHeader(ElementType::Array, 0) {}
  // Takes the vector over. Inline: where a packet is built, the vector's ends were just stored,
  // and reading them back through a call costs a store-forwarding stall per array.
  explicit Array(ElementVector&& children) : ArrayHeader(ElementType::Array, 0), children_(std::move(children)) {
    setHeader(kArrayFamily, static_cast<std::uint32_t>(children_.size()));
  }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  ~Array() override {
    if (!children_.empty()) tree::release(children_);
  }

  void startSerialize() override { syncHeader(kArrayFamily, static_cast<std::uint32_t>(children_.size())); }
  void startDeserialize(std::uint8_t typeByte) override;
  bool containerDeserialized(ElementPtr child) override;
  ElementVector* getElementsVector() override { return &children_; }
  const ElementVector* getElementsVector() const override { return &children_; }
  ElementPtr copy() const override;
  void toJSON(std::ostream& out) const override;
  std::size_t getSizeInBytes() const override;

  // The child at i, or null when i is out of range.
  Element* getEntry(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  void push(ElementPtr child) { children_.push_back(std::move(child)); }
  std::size_t size() const { return children_.size(); }

  // An array with this one's header bytes and no children (the tree copy fills them in).
  std::unique_ptr<Array> shellCopy() const;
  // Header length for the current child count.
  std::size_t currentHeaderLength() const;

private:
  ElementVector children_;
};

}  // namespace MsgPack
