// A map: one vector of owned elements, keys and values alternating (key at 2i, value at 2i+1).
// Keys are normally String elements; a pair whose key is of another kind is kept and written but
// is not reachable by key.
#pragma once

#include "net/msgpack/MapHeader.h"

#include <map>
#include <string>
#include <utility>

namespace MsgPack {

class String;

class Map final : public MapHeader {
public:
  Map() : MapHeader(ElementType::Map, 0) {}
  // Takes the vector over; a last unpaired element is dropped.
  explicit Map(ElementVector&& keysAndValues);
  // String keys in key order, values moved in.
  explicit Map(std::map<std::string, ElementPtr>&& entries);
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;
  ~Map() override;

  void startSerialize() override;
  void startDeserialize(std::uint8_t typeByte) override;
  bool containerDeserialized(ElementPtr child) override;
  ElementVector* getElementsVector() override { return &elements_; }
  const ElementVector* getElementsVector() const override { return &elements_; }
  ElementPtr copy() const override;
  void toJSON(std::ostream& out) const override;
  std::size_t getSizeInBytes() const override;

  std::size_t pairCount() const { return elements_.size() / 2; }
  // The key at 2i when it is a String, else null.
  String* getKey(std::size_t i) const;
  // The element at 2i+1, or null.
  Element* getValue(std::size_t i) const;
  // Both, or both null unless 2i+1 is in range and the key is a String.
  std::pair<String*, Element*> getEntry(std::size_t i) const;
  // Key text to value, for every pair with a String key (a repeated key keeps its first value).
  std::map<std::string, Element*> getElementsMap() const;

  std::unique_ptr<Map> shellCopy() const;
  std::size_t currentHeaderLength() const;

private:
  ElementVector elements_;
};

}  // namespace MsgPack
