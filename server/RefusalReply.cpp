/*
 * Maps a refused request to exactly one reply: the protocol picks the reply id, and the switch
 * writes the payload that id calls for. Field order differs between replies: a clan creation puts
 * the error second, the two joins put it first.
 */
#include "server/RefusalReply.h"

#include "net/protocol/CommandIds.h"

namespace server {

namespace ids = net::protocol;
using namespace reply;

void RefusalReply::add(std::int32_t requestId, ReplyList& replies) {
  const std::int32_t id = ids::refusalReply(requestId);
  switch (id) {
    case ids::reply::kNameResult:
      replies.add(id, entries(i(0)));
      break;
    case ids::reply::kCreateClan:
      replies.add(id, entries(u(0), i(ids::createClanError::kBadText), i(0), s("00000000")));
      break;
    case ids::reply::kJoinClanById:
      replies.add(id, entries(i(ids::joinClanError::kNoSuchClan), u(0), i(0), s("00000000")));
      break;
    case ids::reply::kJoinClanByCode:
      replies.add(id, entries(i(ids::joinClanError::kCodeNotFound), u(0), i(0), s("00000000")));
      break;
    case ids::reply::kBattlePermission:
      replies.add(id, entries(i(0), u(0)));
      break;
    default:
      // Carries the request's id, not the reply's, so the client can tell which request was
      // refused.
      replies.add(id, entries(i(requestId)));
      break;
  }
}

}  // namespace server
