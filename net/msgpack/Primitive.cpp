/*
 * Writes, reads and renders a value one byte long, so only position 0 has anything to write.
 */
#include "net/msgpack/Primitive.h"

#include <ostream>

namespace MsgPack {

std::size_t Primitive::serialize(std::size_t position, ByteOutput& out, std::size_t budget) const {
  // With no budget the byte stays unwritten, left for a later call.
  if (position >= 1 || budget == 0) return 0;
  out.write(&type_, 1);
  return 1;
}

std::size_t Primitive::deserialize(std::size_t position, ByteInput& in, std::size_t budget) {
  (void)position, (void)in, (void)budget;
  return 0;  // the type byte is the whole value
}

void Primitive::toJSON(std::ostream& out) const {
  switch (type_) {
    case kNil:
      out << "null";
      break;
    case kUndefined:
      out << "undefined";
      break;
    case kFalse:
      out << "false";
      break;
    // Any byte but the three above, kTrue included.
    default:
      out << "true";
      break;
  }
}

}  // namespace MsgPack
