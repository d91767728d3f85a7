#include "server/PacketEndpoint.h"

#include "server/AccountCommands.h"
#include "server/CommandContext.h"
#include "server/OperatorSettings.h"
#include "server/GameService.h"
#include "server/PayloadReader.h"
#include "server/RefusalLog.h"
#include "server/ReplyList.h"

#include "net/protocol/CommandIds.h"
#include "net/msgpack/MsgPack.h"

#include <openssl/sha.h>

#include <ctime>
#include <optional>

namespace server {

namespace cmd = net::protocol;

namespace {

struct Entry {
  int command = 0;
  const MsgPack::Element* payload = nullptr;
};

// The packet's [command id, payload] pairs, or false when it is not one well-formed array of them.
bool readPacket(const std::vector<std::uint8_t>& framed, MsgPack::ElementPtr& root, std::vector<Entry>& out) {
  if (framed.size() < 5) return false;
  const std::uint32_t length = (std::uint32_t{framed[0]} << 24) | (std::uint32_t{framed[1]} << 16) |
                               (std::uint32_t{framed[2]} << 8) | std::uint32_t{framed[3]};
  if (length != framed.size() - 4) return false;
  MsgPack::ByteInput in(framed.data() + 4, length);
  MsgPack::Deserializer reader(in);
  reader.setMaxDepth(8);
  const std::size_t used = reader.deserialize(root, true);
  if (!root || reader.failed() || reader.inProgress() || used != length) return false;
  if (root->getType() != MsgPack::ElementType::Array) return false;
  const auto* pairs = root->getElementsVector();
  if (pairs->empty() || pairs->size() > PacketEndpoint::kMaxCommandsPerPacket) return false;
  for (const auto& pair : *pairs) {
    if (!pair || pair->getType() != MsgPack::ElementType::Array || pair->getElementsVector()->size() != 2) return false;
    const auto& items = *pair->getElementsVector();
    if (!items[0] || items[0]->getType() != MsgPack::ElementType::Number) return false;
    const auto* id = static_cast<const MsgPack::Number*>(items[0].get());
    if (id->isFloatingPoint()) return false;
    const long command = id->getValue<long>();
    if (command < 0 || command > 255) return false;
    out.push_back({static_cast<int>(command), items[1].get()});
  }
  return true;
}

// What a packet's requests claim about their sender: every request but an account creation names
// the account it acts for first; an account creation names the installation by its key.
struct Claim {
  bool wellFormed = true;
  bool named = false;                   // some request names an account
  std::uint32_t accountId = 0;          // the one account all other requests name
  std::vector<std::string> deviceKeys;  // digests of the account creations' installation keys
};

Claim claimOf(const std::vector<Entry>& entries) {
  Claim claim;
  for (const Entry& entry : entries) {
    if (!entry.payload || entry.payload->getType() != MsgPack::ElementType::Array) {
      claim.wellFormed = false;
      continue;
    }
    PayloadReader r(entry.payload->getElementsVector());
    if (entry.command == cmd::request::kCreateAccount) {
      const std::string key = r.text(1, AccountCommands::kMaxDeviceKeyBytes);
      claim.wellFormed = claim.wellFormed && r.ok();
      claim.deviceKeys.push_back(AccountCommands::deviceKeyDigest(key));
      continue;
    }
    const std::uint32_t id = r.u32(0);
    if (!r.ok() || id == 0 || (claim.named && id != claim.accountId)) claim.wellFormed = false;
    claim.accountId = id;
    claim.named = true;
  }
  return claim;
}

// Whether the packet's requests belong to the ticket they came under: each names the account the
// ticket acts for, or, creating an account, the installation the ticket was issued to.
bool belongsTo(const Claim& claim, const TicketRecord& ticket) {
  if (!claim.wellFormed || (claim.named && claim.accountId != ticket.accountId)) return false;
  for (const std::string& key : claim.deviceKeys) {
    if (key != ticket.deviceKey) return false;
  }
  return true;
}

// Names a packet by who sent it and what it holds, not by the ticket it came under: a client that
// fails over asks the next server for a new ticket and posts the very same packet bytes again, and
// that post must find the reply stored by the process that handled the first one. The sender is the
// account the ticket is bound to; before an account exists, the device key the ticket was issued
// for; a ticket without either stands for itself.
std::string packetKey(std::uint32_t accountId, const std::string& deviceKey, std::uint32_t ticket,
                      const std::vector<std::uint8_t>& framed) {
  std::string sender;
  if (accountId)
    sender = "a" + std::to_string(accountId);
  else if (!deviceKey.empty())
    sender = "d" + deviceKey;
  else
    sender = "t" + std::to_string(ticket);
  std::vector<unsigned char> bytes(sender.begin(), sender.end());
  bytes.push_back(0);  // the sender ends here, whatever bytes follow
  bytes.insert(bytes.end(), framed.begin(), framed.end());
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(bytes.data(), bytes.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace

PacketEndpoint::PacketEndpoint(Storage& storage, const PacketSeal& seal, GameSettings settings, Clock clock)
    : storage_(storage), seal_(seal), settings_(settings), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return static_cast<std::uint32_t>(std::time(nullptr)); };
}

HttpReply PacketEndpoint::refusal() {
  HttpReply reply{403, "refused", "text/plain"};
  reply.failedCheck = true;
  return reply;
}

HttpReply PacketEndpoint::tooManyRequests() {
  return HttpReply{429, "too many requests", "text/plain"};
}

HttpReply PacketEndpoint::reject(const char* reason, std::uint32_t namedAccount) {
  ++counters_.rejectedPackets;
  RefusalLog::shared().packet(namedAccount, reason, spdlog::level::info);
  return refusal();
}

HttpReply PacketEndpoint::limited(const char* reason, std::uint32_t namedAccount) {
  RefusalLog::shared().packet(namedAccount, reason, spdlog::level::warn);
  return tooManyRequests();
}

void PacketEndpoint::setAccountLimits(const RateLimitSetting& requests, const RateLimitSetting& failures) {
  accountRequests_ = std::make_unique<RateLimiter>(requests);
  accountFailures_ = std::make_unique<RateLimiter>(failures);
}

void PacketEndpoint::setSignUpLimit(const RateLimitSetting& perAddress) {
  signUps_ = std::make_unique<RateLimiter>(perAddress);
}

void PacketEndpoint::cleanUp(std::uint32_t now) {
  std::uint32_t last = lastCleanUp_.load();
  if (now < last + 60 || !lastCleanUp_.compare_exchange_strong(last, now)) return;
  storage_.transaction([&] {
    const std::uint32_t keep = settings_.replayKeepSeconds;
    return storage_.removeRepliesBefore(now > keep ? now - keep : 0) && storage_.removeTicketsExpiredBefore(now);
  });
}

bool PacketEndpoint::ticketStillHolds(const TicketRecord& ticket, std::uint32_t now) {
  const auto stored = storage_.findTicket(ticket.ticket);
  return stored && stored->expiresAt > now && stored->accountId == ticket.accountId &&
         stored->deviceKey == ticket.deviceKey;
}

HttpReply PacketEndpoint::handle(const std::string& body, const std::string& clientAddress) {
  const auto opened = seal_.open(body);
  if (!opened) return reject("a body that does not open");
  MsgPack::ElementPtr root;
  std::vector<Entry> entries;
  if (!readPacket(opened->framed, root, entries)) return reject("a malformed packet");

  const std::uint32_t now = clock_();
  cleanUp(now);
  const bool ticketRequest = GameService::isTicketRequest(entries.front().command);
  for (std::size_t k = 1; k < entries.size(); ++k) {
    if (GameService::isTicketRequest(entries[k].command)) return reject("a ticket request with other requests");
  }
  if (ticketRequest && entries.size() != 1) return reject("a ticket request with other requests");

  std::uint32_t accountId = 0;
  std::string deviceKey;
  std::optional<TicketRecord> ticket;
  bool signUp = false;
  if (!ticketRequest) {
    // The packet is taken only under a live ticket that its requests belong to. A wrong ticket, a
    // ticket of another account and an expired ticket take the same steps (one look-up that reads
    // the database, see Storage::findTicketFor) and get the same answer, so a guesser learns
    // nothing from a ticket that is live for someone else. Failures count against the account the
    // packet names: guesses aimed at one account from many addresses run out as well.
    const Claim claim = claimOf(entries);
    // Account creations alone name no account: their failures count per ticket (and per address
    // in the HTTP front), so bad ones cannot hold back everyone's sign-ups.
    const std::string limitKey =
        claim.accountId ? "a" + std::to_string(claim.accountId) : "t" + std::to_string(opened->ticket);
    if (!accountFailures_->allows(limitKey)) return limited("over the failed-check limit", claim.accountId);
    ticket = storage_.findTicketFor(opened->ticket, claim.accountId);
    const std::int64_t skew = static_cast<std::int64_t>(opened->clientTime) - static_cast<std::int64_t>(now);
    const bool inWindow = skew <= settings_.timeWindowSeconds && -skew <= settings_.timeWindowSeconds;
    if (!ticket || ticket->expiresAt <= now || !belongsTo(claim, *ticket) || !inWindow) {
      accountFailures_->take(limitKey);
      // The answer is the same whichever check failed; only the log tells them apart.
      const char* why = !ticket                      ? "no live ticket of that number for the account"
                        : ticket->expiresAt <= now   ? "an expired ticket"
                        : !belongsTo(claim, *ticket) ? "requests that are not the ticket's sender's"
                                                     : "a time stamp outside the window";
      ++counters_.rejectedPackets;
      RefusalLog::shared().ticketCheck(claim.accountId, why);
      return refusal();
    }
    if (!accountRequests_->take(limitKey)) return limited("over the account's post limit", claim.accountId);
    // A ticket without an account is one an installation signs up with.
    signUp = ticket->accountId == 0;
    if (signUp && !signUps_->take(clientAddress)) return limited("over the address's sign-up limit", 0);
    accountId = ticket->accountId;
    deviceKey = ticket->deviceKey;
  }

  // Only a packet with a clock-carrying request can be told apart from a new one with equal bytes;
  // one made only of requests that are safe to repeat simply runs again.
  bool guarded = false;
  for (const Entry& entry : entries) guarded = guarded || GameService::carriesClock(entry.command);
  const std::string key = packetKey(accountId, deviceKey, opened->ticket, opened->framed);
  const GameSettings settings = operator_ ? operator_->current().over(settings_) : settings_;
  const std::string clientKey = accountId ? "a" + std::to_string(accountId) : "t" + std::to_string(opened->ticket);
  const std::uint32_t recheckAt = operator_ && !ticketRequest ? operator_->recheckDue(clientKey, now) : 0;
  std::vector<std::uint8_t> replyBytes;
  bool repeated = false;
  // Counted once the unit commits: a backend may run the unit again after a collision.
  std::uint64_t answered = 0, refused = 0, unknown = 0;
  std::vector<RefusalNote> refusals;
  const bool committed = storage_.transaction([&] {
    answered = refused = unknown = 0;
    refusals.clear();
    repeated = false;
    // The ticket may have been looked up from what this process kept of it: the unit holds only
    // while it is still stored as found.
    if (ticket && !storage_.confirmTicket(*ticket)) return false;
    if (const auto stored = guarded ? storage_.findReply(key) : std::nullopt) {
      replyBytes.assign(stored->begin(), stored->end());
      repeated = true;
      return true;
    }
    ReplyList replies;
    CommandContext ctx{storage_, settings, seal_, now, opened->ticket, accountId, deviceKey, replies, rules_,
                       {},       {},       0,     {}};
    auto count = [&](CommandOutcome outcome) {
      switch (outcome) {
        case CommandOutcome::Answered:
          ++answered;
          return true;
        case CommandOutcome::Refused:
          ++refused;
          return true;
        case CommandOutcome::Unknown:
          ++unknown;
          return true;
        case CommandOutcome::Failed:
          return false;
      }
      return false;
    };
    for (const Entry& entry : entries) {
      if (!count(GameService::handle(entry.command, entry.payload, ctx))) return false;
    }
    // A report whose item list did not follow is judged once the packet's commands have run.
    if (const CommandOutcome last = GameService::finishPacket(ctx); last != CommandOutcome::Answered && !count(last))
      return false;
    if (recheckAt) replies.add(cmd::reply::kRecheckVersion, reply::entries(reply::u(0)));
    refusals = std::move(ctx.refusals);
    replyBytes = replies.framedBytes();
    if (guarded && !storage_.putReply(key, opened->ticket, std::string(replyBytes.begin(), replyBytes.end()), now))
      return false;
    return true;
  });
  if (!committed) {
    // A ticket removed or replaced while the unit ran is refused as any ticket that fails its check.
    if (ticket && !ticketStillHolds(*ticket, now)) return reject("a ticket changed while its packet ran", accountId);
    ++counters_.rejectedPackets;
    return HttpReply{500, "storage failed; retry", "text/plain"};
  }
  counters_.answered += answered;
  counters_.refused += refused;
  counters_.unknown += unknown;
  // Logged once the unit has committed: a unit run again after a collision refuses again.
  for (const RefusalNote& note : refusals) RefusalLog::shared().request(note, accountId);
  if (repeated)
    ++counters_.repeated;
  else if (recheckAt)
    operator_->markToldToRecheck(clientKey, recheckAt);
  return HttpReply{200, seal_.seal(opened->ticket, now, replyBytes), "text/plain"};
}

}  // namespace server
