#include "net/msgpack/ArrayHeader.h"

#include <ostream>

namespace MsgPack {

void ArrayHeader::toJSON(std::ostream& out) const {
  out << "< Array length=" << getLength() << " >";
}

}  // namespace MsgPack
