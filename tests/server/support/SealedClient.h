// A client of a running server over loopback HTTP that seals its packets with the protocol module
// the game uses (the functions ServerMgr runs): one sealing record per connection (0 account,
// 1 game), random ticket bytes until a ticket arrives, the header material of each reply kept for
// the next request, ticket requests with tokens built by the shared rule.
#pragma once

#include "server/support/PacketDriver.h"

#include "net/protocol/SealingRecord.h"

#include <array>
#include <string>

namespace servertest {

class SealedClient {
public:
  SealedClient(std::string host, int port, std::string deviceKey);

  // Seals and posts the requests on a connection at the given client time.
  Reply post(int connection, std::vector<Request> requests, std::uint32_t time);
  Reply post(int connection, Request request, std::uint32_t time);
  // The sealed body of the next post, without posting it.
  std::string sealBody(int connection, std::vector<Request> requests, std::uint32_t time);
  Reply postBody(int connection, const std::string& body);

  bool requestTicket(int connection, std::uint32_t time);  // before or after, as the account says
  bool createAccount(std::uint32_t time);

  std::uint32_t accountId = 0;
  std::string playerCode;
  std::string deviceKey;
  std::array<net::protocol::SealingRecord, 2> records;
  std::uint32_t lastServerTime = 0;

private:
  std::string host_;
  int port_;
};

}  // namespace servertest
