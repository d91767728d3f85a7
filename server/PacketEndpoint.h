// PacketEndpoint: one POST of the game path, end to end. Opens the sealed body, reads the packet
// (an array of [command id, payload] pairs behind its 4-byte length), checks the sender (a live
// ticket that its requests belong to (they name the ticket's account, or for an account creation
// the installation key the ticket was issued to) and a time stamp inside the time window; a ticket
// request instead carries a token that must hold its relations and travels alone), runs every
// command in one storage transaction and seals the reply list. A packet that was handled before
// (the same bytes from the same account, as a client's retry sends them, under this ticket or a
// new one after a failover, by this process or another on the same database; for packets whose
// requests carry the client's clock) is answered with the stored reply and not run again for as
// long as the reply is kept (at least twice the time window, so for as long as the post itself
// would be accepted); packets of requests that are safe to repeat run again.
// Every failed check of the sender (a body that does not open, a malformed packet, no valid ticket,
// a time stamp outside the window) gets one and the same answer, so a prober learns nothing from
// which check failed. Token buckets limit posts and failed checks per account (the one a packet
// names) and account creations per client address (429).
// Thread-safe: it keeps nothing between posts but the time of the last clean-up and the buckets.
#pragma once

#include "server/HttpFrontend.h"
#include "server/PacketSeal.h"
#include "server/RateLimiter.h"
#include "server/ServerConfig.h"
#include "server/Storage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace server {

class OperatorSettings;
class RuleBook;

class PacketEndpoint {
public:
  static constexpr std::size_t kMaxCommandsPerPacket = 64;
  using Clock = std::function<std::uint32_t()>;

  PacketEndpoint(Storage& storage, const PacketSeal& seal, GameSettings settings, Clock clock = {});

  // `clientAddress` is the sender's address, for the sign-up limit.
  HttpReply handle(const std::string& body, const std::string& clientAddress = {});
  // Limits posts and failed checks per account (off unless set; call before serving).
  void setAccountLimits(const RateLimitSetting& requests, const RateLimitSetting& failures);
  // Limits account creations per client address (off unless set; call before serving).
  void setSignUpLimit(const RateLimitSetting& perAddress);
  // Lays the operator's exchange rates over the settings and adds a 102 (re-check your version)
  // to the next reply of each client after the operator asked for one (call before serving).
  void setOperatorSettings(OperatorSettings* operatorSettings) { operator_ = operatorSettings; }
  // Checks status reports and battle results against the game's rules (none: their shape only).
  // Non-owning; call before serving.
  void setRules(const RuleBook* rules) { rules_ = rules; }

  // The answer to every failed check, and to a sender over its limits.
  static HttpReply refusal();
  static HttpReply tooManyRequests();

  // Counters for tests and the log: commands run, refused, unknown; packets answered from storage.
  struct Counters {
    std::atomic<std::uint64_t> answered{0}, refused{0}, unknown{0}, repeated{0}, rejectedPackets{0};
  };
  const Counters& counters() const { return counters_; }

private:
  // A failed check (403) and a sender over a limit (429), each logged with its reason and the
  // account the packet names (0: none).
  HttpReply reject(const char* reason, std::uint32_t namedAccount = 0);
  HttpReply limited(const char* reason, std::uint32_t namedAccount);
  void cleanUp(std::uint32_t now);
  // After a failed unit: whether the ticket the packet came under is still live as it was found.
  bool ticketStillHolds(const TicketRecord& ticket, std::uint32_t now);

  Storage& storage_;
  const PacketSeal& seal_;
  GameSettings settings_;
  Clock clock_;
  OperatorSettings* operator_ = nullptr;
  const RuleBook* rules_ = nullptr;
  Counters counters_;
  std::atomic<std::uint32_t> lastCleanUp_{0};
  std::unique_ptr<RateLimiter> accountRequests_ = std::make_unique<RateLimiter>();
  std::unique_ptr<RateLimiter> accountFailures_ = std::make_unique<RateLimiter>();
  std::unique_ptr<RateLimiter> signUps_ = std::make_unique<RateLimiter>();
};

}  // namespace server
