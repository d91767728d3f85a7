// ServerMgr's sending side: the flush tick, packing into the in-flight queues, the single sealed
// request in flight, tickets, replies and their dispatch, retries and failover, the version check.
#include "net/ServerMgr.h"

#include "net/msgpack/MsgPack.h"
#include "net/protocol/ProtocolChoices.h"

#include "engine/http/HttpClient.h"
#include "host/Host.h"

#include <cstdlib>
#include <limits>

namespace net {

namespace {
std::optional<std::uint32_t> unsignedEntry(const MsgPack::ElementVector& v, std::size_t i) {
  if (i >= v.size() || !v[i] || v[i]->getType() != MsgPack::ElementType::Number) return std::nullopt;
  return static_cast<std::uint32_t>(static_cast<const MsgPack::Number&>(*v[i]).getValue<unsigned long>());
}
}  // namespace

void ServerMgr::flush(float) {
  listener_->flushPacket();
  flush();
}

void ServerMgr::flush() {
  if (!idle_ || paused_) return;
  if (versionCheckPending_) {
    checkClientVersion();
    return;
  }
  if (!inFlightQueue(kConnectGame).empty()) {
    current_ = kConnectGame;
  } else if (!inFlightQueue(kConnectAccount).empty()) {
    current_ = kConnectAccount;
  } else {
    bool packed = false;
    // packPending() stands first so that the short circuit cannot skip the game queue. When both
    // had packets, current_ ends as the game connection and the account's raw packet waits in
    // flight for a later flush.
    for (ConnectServerType type : {kConnectAccount, kConnectGame}) packed = packPending(type) || packed;
    if (!packed) return;
  }
  if (listener_->sendingCheckNetwork()) send();
}

bool ServerMgr::packPending(ConnectServerType type) {
  std::vector<PendingPacket>& queue = pending(type);
  if (queue.empty()) return false;
  // Set before packing, since packRawData() takes its queue from current_. Packing moves the
  // payloads out, so the whole queue is cleared after it.
  current_ = type;
  PacketRawData raw;
  packRawData(raw, -1);
  queue.clear();
  inFlightQueue(type).push_back(std::move(raw));
  return true;
}

void ServerMgr::send() {
  protocol::SealingRecord* record = currentRecord();
  if (!record) return;
  // 64 bits keep now + kTicketMargin from wrapping. With an expiry of 1000 a packet still goes out
  // at 980, and from 981 a new ticket is asked for; expiry 0 means no ticket. An outstanding
  // ticket request also holds ordinary packets back here.
  const std::uint64_t now = timeStamp();
  if (record->ticketExpiry == 0 || record->ticketExpiry < now + kTicketMargin || ticketRequestInFlight_) {
    if (acid_ != 0)
      requestTicketAfter();
    else
      requestTicketBefore();
    return;
  }
  std::size_t length = 0;
  const std::string body = encryptPacket(length);
  // retryConnect() leads back here through flush() on the same stack; if sealing keeps failing,
  // the recursion ends when retryCount_ passes kMaxRetries.
  if (length == 0) {
    // Nothing to send on this connection, or the host's cipher refused: count it as a failed post.
    if (!inFlightQueue(current_).empty()) retryConnect();
    return;
  }
  postCurrent(body);
}

void ServerMgr::postCurrent(const std::string& body) {
  Server* server = getConnectServer(current_);
  const std::string url = (server ? server->getBaseAddress() : std::string()) + gamePath_;
  const ConnectServerType type = current_;
  std::weak_ptr<bool> alive = alive_;
  // Set before post(), so that it cannot overwrite the true that the completion sets.
  idle_ = false;
  http().post(url, engine::HttpBytes(body.begin(), body.end()),
              [this, alive, type](const engine::HttpResponse& response) {
                if (alive.expired() || !*alive.lock()) return;
                msgResponse(type, response);
              });
}

void ServerMgr::msgResponse(ConnectServerType type, const engine::HttpResponse& response) {
  // Must come before retryConnect() or any handler, because flush() returns at once while idle_ is
  // false.
  idle_ = true;
  // The reply belongs to the connection it was posted on, whatever became current meanwhile.
  current_ = type;
  if (!response.succeeded || response.status != 200) {
    retryConnect();
    return;
  }
  messageHandle(std::string(response.body.begin(), response.body.end()));
}

void ServerMgr::discardFirstInFlight(ConnectServerType type) {
  std::vector<PacketRawData>& queue = inFlightQueue(type);
  if (!queue.empty()) queue.erase(queue.begin());
}

// Unseals the body, reads one assembled element and dispatches its entries [command id, payload]
// in order. An entry that is not such a pair is skipped; command 255 stops the walk and retries
// with the packet kept; an id without a callback is skipped. A reply that cannot be unsealed or
// read retries with the packet kept; an empty payload drops the packet and counts as a failure.
void ServerMgr::messageHandle(const std::string& body) {
  // Kept because a handler may change current_, for instance through urgentFlush(), and the queue
  // to drop from must stay the one the reply belongs to.
  const ConnectServerType type = current_;
  std::size_t payloadLength = 0;
  std::uint32_t serverTime = 0;
  std::optional<std::vector<std::uint8_t>> payload = decryptPacket(body, body.size(), payloadLength, serverTime);
  if (!payload) {
    retryConnect();
    return;
  }
  listener_->setTimeStamp(serverTime);
  if (payload->empty()) {
    // The server had nothing to say to this packet: it is dropped, and the failure counts. The
    // packet goes first, so that the retry cannot re-post it and then lose the re-post's place.
    discardFirstInFlight(type);
    retryConnect();
    return;
  }
  MsgPack::ByteInput in(*payload);
  MsgPack::Deserializer reader(in);
  MsgPack::ElementPtr root;
  reader.deserialize(root, true);
  const MsgPack::ElementVector* entries = root ? root->getElementsVector() : nullptr;
  if (!entries || root->getType() != MsgPack::ElementType::Array) {
    retryConnect();
    return;
  }
  static const MsgPack::ElementVector kNoPayload;
  for (const MsgPack::ElementPtr& entry : *entries) {
    if (!entry || entry->getType() != MsgPack::ElementType::Array) continue;
    const MsgPack::ElementVector& pair = *entry->getElementsVector();
    if (pair.empty() || !pair[0] || pair[0]->getType() != MsgPack::ElementType::Number) continue;
    const long id = static_cast<const MsgPack::Number&>(*pair[0]).getValue<long>();
    // Tested before the registry, so a callback registered for this id is not called. Handlers of
    // earlier entries have already run.
    if (id == kRetryCommand) {
      retryConnect();
      return;
    }
    // Where long has 64 bits, narrowing first would turn 4294967397 into 101 and call the ticket
    // handler.
    if (id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::int32_t>::max()) continue;
    auto it = registry_.find(static_cast<std::int32_t>(id));
    if (it == registry_.end() || !it->second) continue;
    const MsgPack::ElementVector* args = nullptr;
    if (pair.size() > 1 && pair[1] && pair[1]->getType() == MsgPack::ElementType::Array)
      args = pair[1]->getElementsVector();
    CmdCallback callback = it->second;  // a handler may replace its own registration
    callback(args ? *args : kNoPayload);
  }
  // The sole reset of the count, so it measures failures since the last reply that was walked to
  // its end. The packet is dropped only now; command 255 returns earlier and leaves it queued.
  retryCount_ = 0;
  discardFirstInFlight(type);
}

void ServerMgr::retryConnect() {
  // Failures 1 to 3 flush again at once; the fourth and later ones go to the listener until a
  // complete reply resets the count. flush() prefers the game queue, so it need not retry the
  // connection that failed.
  ++retryCount_;
  if (retryCount_ <= kMaxRetries) {
    flush();
    return;
  }
  switch (current_) {
    case kConnectAccount:
      listener_->accountServerError();
      break;
    case kConnectGame:
      listener_->gameServerError();
      break;
    default:
      listener_->allServerError();
      break;
  }
}

void ServerMgr::urgentFlush(ConnectServerType type) {
  current_ = type;
  std::vector<PendingPacket>& queue = pending(type);
  if (queue.empty()) return;
  PacketRawData raw;
  // One packet moves from the front of pending to the front of in-flight, where encryptPacket()
  // seals from, so it overtakes packets packed earlier. Neither idle_ nor paused_ is asked.
  packRawData(raw, 1);
  queue.erase(queue.begin());
  std::vector<PacketRawData>& flight = inFlightQueue(type);
  flight.insert(flight.begin(), std::move(raw));
  std::size_t length = 0;
  const std::string body = encryptPacket(length);
  if (length == 0) return;  // the host cannot seal; the packet waits for the next flush
  postCurrent(body);
}

void ServerMgr::requestTicketBefore() {
  requestTicket(protocol::TicketForm::BeforeAccount, protocol::request::kTicketBefore);
}

void ServerMgr::requestTicketAfter() {
  requestTicket(protocol::TicketForm::AfterAccount, protocol::request::kTicketAfter);
}

void ServerMgr::requestTicket(protocol::TicketForm form, std::int32_t commandId) {
  std::array<std::uint8_t, 4> bytes{};
  random_(bytes.data(), bytes.size());
  const std::uint32_t token = protocol::makeTicketToken(form, bytes);
  // kConnectAll has no record and packRawData() refuses it, so the account connection carries the
  // request.
  if (current_ == kConnectAll) current_ = kConnectAccount;
  MsgPack::ElementVector entries;
  entries.push_back(MsgPack::Factory(4ull));
  entries.push_back(MsgPack::Factory(static_cast<unsigned long long>(acid_)));
  entries.push_back(MsgPack::Factory(static_cast<unsigned long long>(token)));
  entries.push_back(MsgPack::Factory(host::current().getUniqueKey().value_or(std::string())));
  insertPendingPacket(std::make_unique<MsgPack::Array>(std::move(entries)), commandId, current_);
  ticketRequestInFlight_ = true;
  urgentFlush(current_);
}

void ServerMgr::ticketReply(const MsgPack::ElementVector& payload) {
  const std::optional<std::uint32_t> ticket = unsignedEntry(payload, 1);
  const std::optional<std::uint32_t> expiry = unsignedEntry(payload, 2);
  const std::optional<std::uint32_t> serverTime = unsignedEntry(payload, 3);
  if (!ticket || !expiry || !serverTime) return;  // not a ticket; the request stays outstanding
  listener_->setTimeStamp(*serverTime);
  const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(*ticket >> 24),
                                          static_cast<std::uint8_t>(*ticket >> 16),
                                          static_cast<std::uint8_t>(*ticket >> 8), static_cast<std::uint8_t>(*ticket)};
  // The lifetime is measured on the server's clock and added to the client's in setTicket(), so
  // the two need not agree: expiry 5000 at server time 4400 gives 600 s, and with a client clock
  // of 100 the record expires at 700.
  setTicket(bytes, static_cast<std::int64_t>(*expiry) - static_cast<std::int64_t>(*serverTime));
}

void ServerMgr::setTicket(const std::array<std::uint8_t, 4>& ticket, std::int64_t lifetime) {
  protocol::SealingRecord* record = currentRecord();
  if (!record) return;
  record->ticket = ticket;
  std::int64_t expiry = static_cast<std::int64_t>(timeStamp()) + lifetime;
  // Clamped to the 32-bit field; a lifetime of -200 at time 100 gives 0, which send() reads as no
  // ticket.
  if (expiry < 0) expiry = 0;
  if (expiry > std::numeric_limits<std::uint32_t>::max()) expiry = std::numeric_limits<std::uint32_t>::max();
  record->ticketExpiry = static_cast<std::uint32_t>(expiry);
  updateChecksum();
  ticketRequestInFlight_ = false;
}

void ServerMgr::resetConnectionTicket(ConnectServerType type) {
  // Expiry 0 makes the next send() on this connection ask for a new ticket; the old bytes stay
  // until it arrives.
  if (type == kConnectAccount || type == kConnectGame) sealingRecord(type).ticketExpiry = 0;
}

void ServerMgr::checkClientVersion() {
  // Stays set until versionReply() finds an accepted version, so until then flush() repeats the
  // check, when idle and not paused, instead of sending packets.
  versionCheckPending_ = true;
  idle_ = false;
  std::weak_ptr<bool> alive = alive_;
  http().get(versionAddress(), [this, alive](const engine::HttpResponse& response) {
    if (alive.expired() || !*alive.lock()) return;
    versionReply(response);
  });
}

void ServerMgr::versionReply(const engine::HttpResponse& response) {
  idle_ = true;
  if (!response.succeeded || response.status != 200) {
    listener_->versionServerError();
    return;
  }
  const std::string body(response.body.begin(), response.body.end());
  const std::size_t versionAt = versionKey_.empty() ? std::string::npos : body.find(versionKey_);
  if (versionAt != std::string::npos) {
    const std::string number = body.substr(versionAt + versionKey_.size());
    // strtol() reads the number after the key and stops at the first character that is no digit;
    // text without a number gives 0, which passes as below 16.
    const long version = std::strtol(number.c_str(), nullptr, 10);
    if (version >= 16) {
      listener_->versionError();
    } else {
      versionCheckPending_ = false;
      listener_->versionCorrect();
    }
    return;
  }
  const std::size_t closedAt = maintenanceKey_.empty() ? std::string::npos : body.find(maintenanceKey_);
  if (closedAt != std::string::npos) {
    const std::string text = body.substr(closedAt + maintenanceKey_.size());
    // The first line and the rest go as two texts, either of which may be empty. A reply with
    // neither key calls no listener, and the check repeats on a later tick.
    const std::size_t newline = text.find('\n');
    if (newline == std::string::npos)
      listener_->serverMaintenance(text, std::string());
    else
      listener_->serverMaintenance(text.substr(0, newline), text.substr(newline + 1));
  }
}

}  // namespace net
