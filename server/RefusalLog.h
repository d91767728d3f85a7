// RefusalLog: every refusal the server makes, in its log (spdlog's default logger), one line each:
// what was refused (a request by its id, a packet, a post or a connection), who (the account a
// packet's ticket is bound to, the account an unverified packet names, or the client address) and
// a short fixed reason. Callers give ids and fixed texts only: no ticket, key, token, secret or
// packet content ever reaches a line.
// Requests refused by their payload or by the game's rules for the sender, packets that fail the
// sender check and tickets refused are information; refusals by the rule checks (a client that
// claims what its village cannot have) and senders over a rate limit are warnings.
// A flood cannot fill the disk: each reason writes a burst of lines, then one line per interval;
// the lines held back are counted, and the next line written for that reason says how many.
// Thread-safe.
#pragma once

#include "server/CommandContext.h"
#include "server/RateLimiter.h"

#include <spdlog/common.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class RefusalLog {
public:
  // Lines of one reason: `burst` at once, then `perSecond` a second (one every 30 s).
  static constexpr RateLimitSetting kLines{1.0 / 30, 20};
  // Reasons with lines held back that are remembered (they are fixed texts, far fewer than this).
  static constexpr std::size_t kMaxHeldReasons = 1024;

  explicit RefusalLog(RateLimitSetting lines = kLines, RateLimiter::Clock clock = {});
  // The one the server's parts write to.
  static RefusalLog& shared();

  // "refused request 79 of account 12: a clan founded without the gold" (0: no account yet).
  // A ticket request has no verified account: the one it names is written as named.
  void request(const RefusalNote& note, std::uint32_t accountId);
  // "refused a packet naming account 12: a malformed packet" (0: it names none).
  void packet(std::uint32_t namedAccount, std::string_view reason, spdlog::level::level_enum level);
  // A packet whose ticket check failed: "refused a packet naming account 12: an expired ticket".
  // These reasons share one line budget, so that which check failed (no such ticket, one live for
  // another account, one expired) never changes whether a line is written, nor so how long the
  // answer takes: a prober learns nothing from the time either.
  void ticketCheck(std::uint32_t namedAccount, std::string_view reason);
  // "refused a post from 10.1.2.3: request headers too large" (HTTP, before the packet is read).
  void post(const std::string& address, std::string_view reason, spdlog::level::level_enum level);
  // "refused a connection from 10.1.2.3: over the address's connection ceiling".
  void connection(const std::string& address, std::string_view reason);

  // Writes `line` at `level` unless `budget` (the reason, or the group of reasons that share
  // lines) has used its lines; `line` names no secret.
  void write(spdlog::level::level_enum level, std::string_view budget, std::string line);

private:
  RateLimiter lines_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::uint64_t> heldBack_;
  std::uint64_t heldBackOther_ = 0;  // reasons beyond kMaxHeldReasons
};

}  // namespace server
