// The abstract root of the packet element tree: one MessagePack value in memory. Every element
// knows its own wire bytes (type byte, value or length bytes, data); containers own their
// children exclusively, and the Serializer / Deserializer walk children with an explicit stack,
// so no operation on a tree (writing, reading, copying, rendering, sizing, destroying) recurses.
//
// Streaming protocol used by Serializer and Deserializer: an element's own bytes (for a container
// only its header) run from position 0 to getEndPos(). serialize/deserialize move at most `budget`
// bytes starting at `position` and return how many they moved. On reading, the type byte is
// position 0 and is handed over by startDeserialize, so deserialize starts at position 1.
//
// Elements and child vectors are small and made and dropped in bulk with every packet, so their
// memory comes from Arena (a thread's current chunk, handed back a run at a time) rather than
// straight from the heap.
#pragma once

#include "net/msgpack/Arena.h"
#include "net/msgpack/ByteStream.h"
#include "net/msgpack/ElementType.h"
#include "net/msgpack/ArenaAllocator.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace MsgPack {

class Element;
using ElementPtr = std::unique_ptr<Element>;
using ElementVector = std::vector<ElementPtr, ArenaAllocator<ElementPtr>>;

class Element {
public:
  explicit Element(ElementType kind) : kind_(kind) {}
  Element(const Element&) = default;
  Element& operator=(const Element&) = default;

  static void* operator new(std::size_t size) { return Arena::allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { Arena::deallocate(block, size); }

  // Brings the element's own header bytes up to date before it is written (containers recount
  // their children, data recount their bytes).
  virtual void startSerialize() {}
  // Sets the element up from its type byte (position 0) before its remaining bytes are read.
  virtual void startDeserialize(std::uint8_t typeByte) = 0;
  virtual std::size_t serialize(std::size_t position, ByteOutput& out, std::size_t budget) const = 0;
  virtual std::size_t deserialize(std::size_t position, ByteInput& in, std::size_t budget) = 0;
  // Takes over a child read from the stream; true when the container now holds every child its
  // header announced. Elements that are not containers take nothing and answer true.
  virtual bool containerDeserialized(ElementPtr child);
  // The children of an Array or a Map (a map's keys and values alternate); null for every other kind.
  virtual ElementVector* getElementsVector() { return nullptr; }
  virtual const ElementVector* getElementsVector() const { return nullptr; }
  // Where the element's own bytes end (for a container: its header length).
  virtual std::size_t getEndPos() const = 0;
  virtual ~Element() = default;
  // A deep copy.
  virtual ElementPtr copy() const = 0;
  // Debug text of the element and, for containers, of everything under it.
  virtual void toJSON(std::ostream& out) const = 0;
  // The kind, kept in the element itself and set by each kind's constructor: reply handlers and
  // the whole-tree walks ask it of every element, so it is a plain read rather than a virtual call.
  ElementType getType() const { return kind_; }
  // Wire size of the element and everything under it.
  virtual std::size_t getSizeInBytes() const { return getEndPos(); }

private:
  ElementType kind_;
};

// The stream output operator renders toJSON.
std::ostream& operator<<(std::ostream& out, const Element& element);

}  // namespace MsgPack
