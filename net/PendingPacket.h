// One request waiting to be packed: its payload (an owned element tree, an Array) and its command
// id. Move-only; the pending queues of the transport own them.
#pragma once

#include "net/msgpack/Element.h"

#include <cstdint>

namespace net {

struct PendingPacket {
  MsgPack::ElementPtr element;
  std::int32_t commandId = 0;
};

}  // namespace net
