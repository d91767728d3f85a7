// GameService: runs one request command of a packet: checks that the payload is an array and that
// it names the sender's own account (every command but the ticket and account-creation requests
// must come under a ticket bound to an account, with that account id first), then hands it to the
// handler of its area. A request it refuses or does not know is answered with its refusal reply
// (RefusalReply). Stateless; the context carries everything.
#pragma once

#include "server/CommandContext.h"

#include "net/msgpack/MsgPack.h"
#include "net/protocol/CommandIds.h"

namespace server {

class GameService {
public:
  static CommandOutcome handle(int command, const MsgPack::Element* payload, CommandContext& ctx);
  // After the packet's last command: judges what was held for a later command (a status report
  // whose item list did not follow). Answered when nothing was held.
  static CommandOutcome finishPacket(CommandContext& ctx);
  // Ticket requests are answered without a valid ticket (they obtain one).
  static bool isTicketRequest(int command) {
    return command == net::protocol::request::kTicketBefore || command == net::protocol::request::kTicketAfter;
  }
  // Whether the request carries the client's clock, which makes its bytes differ from one second
  // to the next (so equal bytes under one ticket are a retry). The others (tickets, account,
  // device information, name, hairs, battle permission, member details) are safe to run again.
  static bool carriesClock(int command) {
    namespace id = net::protocol::request;
    return (command >= id::kRankVictory && command <= id::kSendBattleResult) || command == id::kBattleResultsOffline ||
           command == id::kTradeHair || command == id::kItemRate;
  }

private:
  static CommandOutcome run(int command, const MsgPack::Element* payload, CommandContext& ctx);
};

}  // namespace server
