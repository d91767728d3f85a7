/*
 * Renders a bare map header as its pair count only.
 */
#include "net/msgpack/MapHeader.h"

#include <ostream>

namespace MsgPack {

void MapHeader::toJSON(std::ostream& out) const {
  out << "< Map length=" << getLength() << " >";
}

}  // namespace MsgPack
