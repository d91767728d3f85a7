/*
 * Supplies the non-container default, which destroys any child handed over, and streams elements
 * through toJSON.
 */
#include "net/msgpack/Element.h"

#include <ostream>

namespace MsgPack {

bool Element::containerDeserialized(ElementPtr child) {
  (void)child;
  return true;
}

std::ostream& operator<<(std::ostream& out, const Element& element) {
  element.toJSON(out);
  return out;
}

}  // namespace MsgPack
