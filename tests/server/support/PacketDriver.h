// Drives a PacketEndpoint the way a client does, over the clear test seal: builds request
// payloads with the game's integer paths, frames and posts them under a ticket, and reads the
// reply list back into [command, payload] pairs. Keeps the client's side of a session (ticket,
// account id, clock) so tests read like the client's sequences.
#pragma once

#include "server/PacketEndpoint.h"

#include "net/msgpack/MsgPack.h"

#include <cstdint>
#include <string>
#include <vector>

namespace servertest {

// Payload entry builders, as the client writes them.
MsgPack::ElementPtr U(std::uint64_t v);  // unsigned factory
MsgPack::ElementPtr I(std::int32_t v);   // sign-widened through the unsigned factory
MsgPack::ElementPtr F(float v);          // float32
MsgPack::ElementPtr S(const std::string& v);
MsgPack::ElementPtr A(MsgPack::ElementVector v);
template <typename... E>
MsgPack::ElementVector V(E&&... e) {
  MsgPack::ElementVector v;
  (v.push_back(std::forward<E>(e)), ...);
  return v;
}

struct Request {
  int command = 0;
  MsgPack::ElementVector payload;
};

struct ReplyEntry {
  int command = 0;
  MsgPack::ElementPtr payload;  // an Array
  // Field access for checks: numbers as the client reads them.
  unsigned long u(std::size_t i) const;
  long i(std::size_t i) const;
  float f(std::size_t i) const;
  std::string s(std::size_t i) const;
  const MsgPack::Element* at(std::size_t i) const;
  std::size_t size() const;
};

struct Reply {
  int status = 0;
  std::string text;  // the body when not 200
  std::vector<ReplyEntry> entries;
  std::vector<const ReplyEntry*> all(int command) const;
  const ReplyEntry* first(int command) const;  // null when absent
};

std::vector<std::uint8_t> frame(std::vector<Request> requests);
// The framed bytes' pairs, as the client dispatches them; false when malformed.
bool readReply(const std::vector<std::uint8_t>& framed, std::vector<ReplyEntry>& out);
// True when the framed reply (after its 4-byte length) is exactly what msgpack-c's packer writes
// for the values it holds: every reply a test posts for is checked this way (PacketDriver::post).
bool peerEncoded(const std::vector<std::uint8_t>& framed);

class PacketDriver {
public:
  PacketDriver(server::PacketEndpoint& endpoint, std::string deviceKey, std::uint32_t& clock);

  // Posts a packet under the current ticket at the current clock.
  Reply post(std::vector<Request> requests);
  Reply post(Request request);
  // The raw body of the last post (to repeat it exactly).
  const std::string& lastBody() const { return lastBody_; }
  Reply postBody(const std::string& body);

  // The client's sequences: a ticket before an account, account creation, a ticket after it.
  bool ticketBefore();
  bool createAccount();
  bool ticketAfter();
  // All three, then names the village.
  bool signUp(const std::string& name);

  std::uint32_t ticket = 0x12345678;  // random until the first ticket reply
  std::uint32_t accountId = 0;
  std::string playerCode;
  std::string deviceKey;
  std::string address = "127.0.0.1";  // the client address its posts come from

private:
  server::PacketEndpoint& endpoint_;
  std::uint32_t& clock_;
  std::string lastBody_;
};

}  // namespace servertest
