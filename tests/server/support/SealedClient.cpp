/*
 * Seals lists of requests, posts them to a local HTTP endpoint and unseals the answers, keeping
 * one sealing record per connection index. The same record seals a request and opens its reply, so
 * a record may change only between exchanges. Account creation stores the id that later ticket
 * requests send, and a granted ticket replaces the one in its connection's record.
 */
#include "server/support/SealedClient.h"

#include "net/protocol/DirectCrypto.h"
#include "net/protocol/ProtocolChoices.h"
#include "net/protocol/RandomSource.h"
#include "net/protocol/Sealing.h"

#include <httplib.h>

namespace servertest {

namespace protocol = net::protocol;

SealedClient::SealedClient(std::string host, int port, std::string key)
    : deviceKey(std::move(key)), host_(std::move(host)), port_(port) {
  protocol::DirectCrypto crypto;
  const auto random = protocol::systemRandom();
  for (auto& record : records) {
    // No ticket has been granted yet, so each record starts from random bytes; the header is
    // derived from them and must come second.
    random(record.ticket.data(), record.ticket.size());
    protocol::deriveHeader(record, protocol::swapTables(), crypto, random);
  }
}

std::string SealedClient::sealBody(int connection, std::vector<Request> requests, std::uint32_t time) {
  protocol::DirectCrypto crypto;
  const std::vector<std::uint8_t> raw = frame(std::move(requests));
  return protocol::seal(records[static_cast<std::size_t>(connection)], raw, time, crypto, protocol::systemRandom())
      .value_or("");
}

Reply SealedClient::postBody(int connection, const std::string& body) {
  httplib::Client http(host_, port_);
  http.set_connection_timeout(5);
  http.set_read_timeout(10);
  Reply reply;
  auto res = http.Post("/sa", body, "text/plain");
  if (!res) {
    // Negative statuses are local failures, apart from any HTTP status: -2 when no response came,
    // -1 when a 200 body does not unseal or parse.
    reply.status = -2;
    reply.text = "no answer";
    return reply;
  }
  reply.status = res->status;
  if (res->status != 200) {
    reply.text = res->body;
    return reply;
  }
  protocol::DirectCrypto crypto;
  auto opened =
      protocol::unseal(records[static_cast<std::size_t>(connection)], res->body, protocol::swapTables(), crypto);
  if (!opened) {
    reply.status = -1;
    reply.text = "reply does not unseal";
    return reply;
  }
  lastServerTime = opened->serverTime;
  // The client's reader gets the payload without its length; put the frame back for readReply.
  const auto length = static_cast<std::uint32_t>(opened->payload.size());
  std::vector<std::uint8_t> framed;
  framed.reserve(opened->payload.size() + 4);
  // Most significant byte first: a payload of 300 bytes gets the prefix 0, 0, 1, 44.
  for (int k = 0; k < 4; ++k) framed.push_back(static_cast<std::uint8_t>(length >> (24 - 8 * k)));
  for (std::uint8_t b : opened->payload) framed.push_back(b);
  if (!readReply(framed, reply.entries)) {
    reply.status = -1;
    reply.text = "reply is not a list of commands";
  }
  return reply;
}

Reply SealedClient::post(int connection, std::vector<Request> requests, std::uint32_t time) {
  return postBody(connection, sealBody(connection, std::move(requests), time));
}

Reply SealedClient::post(int connection, Request request, std::uint32_t time) {
  std::vector<Request> one;
  one.push_back(std::move(request));
  return post(connection, std::move(one), time);
}

bool SealedClient::requestTicket(int connection, std::uint32_t time) {
  std::array<std::uint8_t, 4> bytes{};
  protocol::systemRandom()(bytes.data(), bytes.size());
  // A nonzero account id selects both the token form and the command, 10 instead of 1, so the two
  // stay in step.
  const bool after = accountId != 0;
  const std::uint32_t token = protocol::makeTicketToken(
      after ? protocol::TicketForm::AfterAccount : protocol::TicketForm::BeforeAccount, bytes);
  Reply r = post(connection, {after ? 10 : 1, V(U(4), U(accountId), U(token), S(deviceKey))}, time);
  const ReplyEntry* t = r.first(101);
  if (!t) return false;
  auto& record = records[static_cast<std::size_t>(connection)];
  const auto ticket = static_cast<std::uint32_t>(t->u(1));
  // The reply has already been opened with the old ticket, so it can be replaced now. The number
  // is split high byte first, and the header is derived again because it depends on the ticket.
  record.ticket = {static_cast<std::uint8_t>(ticket >> 24), static_cast<std::uint8_t>(ticket >> 16),
                   static_cast<std::uint8_t>(ticket >> 8), static_cast<std::uint8_t>(ticket)};
  protocol::DirectCrypto crypto;
  return protocol::deriveHeader(record, protocol::swapTables(), crypto, protocol::systemRandom());
}

bool SealedClient::createAccount(std::uint32_t time) {
  Reply r = post(0, {50, V(U(4), S(deviceKey), I(1 + 128))}, time);
  const ReplyEntry* a = r.first(151);
  if (!a) return false;
  // Without entry 151 the previous id stays; an id of zero counts as failure and keeps
  // requestTicket on its before-account form.
  accountId = static_cast<std::uint32_t>(a->u(0));
  playerCode = a->s(1);
  return accountId != 0;
}

}  // namespace servertest
