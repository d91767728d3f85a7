#include "net/msgpack/Map.h"

#include "net/msgpack/String.h"
#include "net/msgpack/TreeOps.h"

namespace MsgPack {

Map::Map(ElementVector&& keysAndValues) : MapHeader(ElementType::Map, 0), elements_(std::move(keysAndValues)) {
  if (elements_.size() % 2 == 1) elements_.pop_back();
  setHeader(kMapFamily, static_cast<std::uint32_t>(elements_.size() / 2));
}

Map::Map(std::map<std::string, ElementPtr>&& entries) : MapHeader(ElementType::Map, 0) {
  elements_.reserve(entries.size() * 2);
  for (auto& [key, value] : entries) {
    elements_.push_back(std::make_unique<String>(key));
    elements_.push_back(std::move(value));
  }
  setHeader(kMapFamily, static_cast<std::uint32_t>(elements_.size() / 2));
}

Map::~Map() {
  if (!elements_.empty()) tree::release(elements_);
}

void Map::startSerialize() {
  if (elements_.size() % 2 == 1) {
    // A key without its value cannot be written as a pair.
    ElementVector last;
    last.push_back(std::move(elements_.back()));
    elements_.pop_back();
    tree::release(last);
  }
  syncHeader(kMapFamily, static_cast<std::uint32_t>(elements_.size() / 2));
}

void Map::startDeserialize(std::uint8_t typeByte) {
  // Completion is judged by the vector's size, so children left from earlier use would end the map
  // too soon.
  tree::release(elements_);
  Header::startDeserialize(typeByte);
}

bool Map::containerDeserialized(ElementPtr child) {
  elements_.push_back(std::move(child));
  // Keys and values count singly: a header of 2 pairs is complete at the fourth child.
  return elements_.size() >= 2 * static_cast<std::size_t>(getLength());
}

ElementPtr Map::copy() const {
  return tree::deepCopy(*this);
}

void Map::toJSON(std::ostream& out) const {
  tree::writeJSON(*this, out);
}

std::size_t Map::getSizeInBytes() const {
  return tree::sizeInBytes(*this);
}

String* Map::getKey(std::size_t i) const {
  // Only the key's own position is checked, so a last key without a value is returned here, while
  // getEntry gives nulls.
  if (2 * i >= elements_.size()) return nullptr;
  Element* key = elements_[2 * i].get();
  return key && key->getType() == ElementType::String ? static_cast<String*>(key) : nullptr;
}

Element* Map::getValue(std::size_t i) const {
  return 2 * i + 1 < elements_.size() ? elements_[2 * i + 1].get() : nullptr;
}

std::pair<String*, Element*> Map::getEntry(std::size_t i) const {
  if (2 * i + 1 >= elements_.size()) return {nullptr, nullptr};
  String* key = getKey(i);
  if (!key) return {nullptr, nullptr};
  return {key, elements_[2 * i + 1].get()};
}

std::map<std::string, Element*> Map::getElementsMap() const {
  std::map<std::string, Element*> result;
  for (std::size_t i = 0; i < pairCount(); ++i) {
    auto [key, value] = getEntry(i);
    if (key) result.emplace(key->stdString(), value);
  }
  return result;
}

// The shell's header announces the pairs while its vector is still empty. Once the same number of
// pairs is added, syncHeader keeps the copied wire form.
std::unique_ptr<Map> Map::shellCopy() const {
  auto shell = std::make_unique<Map>();
  shell->bytes_ = bytes_;
  shell->headerLength_ = headerLength_;
  shell->length_ = length_;
  return shell;
}

// Leaves the header untouched: a fixmap of 15 pairs grown to 16 answers 3.
std::size_t Map::currentHeaderLength() const {
  return syncedHeaderLength(kMapFamily, static_cast<std::uint32_t>(elements_.size() / 2));
}

}  // namespace MsgPack
