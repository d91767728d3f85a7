// RefusalReply: the answer the client gets for a request the server refuses or does not know, so
// no screen waits for an answer that never comes. A request with a failure reply of its own gets
// that (a name refused: 160 with result 0; a clan not founded: 179 with the bad-text error; a join
// refused: 180 or 181 with the clan not found; a battle not permitted: 191 with 0), every other one
// the general refusal 200 naming the refused request. Which reply answers which request is the
// shared protocol's (net::protocol::refusalReply); this file writes its payload.
#pragma once

#include "server/ReplyList.h"

#include <cstdint>

namespace server {

class RefusalReply {
public:
  static void add(std::int32_t requestId, ReplyList& replies);
};

}  // namespace server
