// Reading the fields of a reply payload with the kinds the protocol gives them: a field that is
// missing or of another kind reads as none, never as a failure. Numbers convert from any stored
// width (u as unsigned long, i as long, f as float, then narrowed to the protocol's 32 bits);
// texts may be cut to their first n characters.
#pragma once

#include "net/msgpack/MsgPack.h"

#include <cstdint>
#include <optional>
#include <string>

namespace net::reply {

inline const MsgPack::Number* number(const MsgPack::ElementVector& v, std::size_t i) {
  if (i >= v.size() || !v[i] || v[i]->getType() != MsgPack::ElementType::Number) return nullptr;
  return static_cast<const MsgPack::Number*>(v[i].get());
}

inline std::optional<std::uint32_t> u(const MsgPack::ElementVector& v, std::size_t i) {
  const MsgPack::Number* n = number(v, i);
  if (!n) return std::nullopt;
  return static_cast<std::uint32_t>(n->getValue<unsigned long>());
}

inline std::optional<std::int32_t> i(const MsgPack::ElementVector& v, std::size_t index) {
  const MsgPack::Number* n = number(v, index);
  if (!n) return std::nullopt;
  return static_cast<std::int32_t>(n->getValue<long>());
}

inline std::optional<float> f(const MsgPack::ElementVector& v, std::size_t i) {
  const MsgPack::Number* n = number(v, i);
  if (!n) return std::nullopt;
  return n->getValue<float>();
}

inline std::optional<std::string> s(const MsgPack::ElementVector& v, std::size_t i,
                                    std::size_t maxChars = std::string::npos) {
  if (i >= v.size() || !v[i] || v[i]->getType() != MsgPack::ElementType::String) return std::nullopt;
  std::string text = static_cast<const MsgPack::String&>(*v[i]).stdString();
  if (text.size() > maxChars) text.resize(maxChars);
  return text;
}

// The children of an Array field, or none. Asked of the Array itself (its kind is known by then),
// the call is direct rather than through the element's table of virtual operations.
inline const MsgPack::ElementVector* list(const MsgPack::ElementVector& v, std::size_t i) {
  if (i >= v.size() || !v[i] || v[i]->getType() != MsgPack::ElementType::Array) return nullptr;
  return static_cast<const MsgPack::Array&>(*v[i]).getElementsVector();
}

// The children of an Array element itself (an item of a list), or none.
inline const MsgPack::ElementVector* items(const MsgPack::ElementPtr& e) {
  if (!e || e->getType() != MsgPack::ElementType::Array) return nullptr;
  return static_cast<const MsgPack::Array&>(*e).getElementsVector();
}

}  // namespace net::reply
