// The kinds of packet element, as reported by Element::getType().
#pragma once

namespace MsgPack {

enum class ElementType : unsigned char {
  Primitive,    // nil, "undefined", false, true
  Number,       // any integer or float form
  ArrayHeader,  // an array header read without its children
  MapHeader,    // a map header read without its children
  Array,
  Map,
  String,
  Binary,
  Extended,
};

}  // namespace MsgPack
