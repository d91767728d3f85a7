/*
 * Answers from plain timestamps whether a war timer still runs. The note functions write the
 * stamps, the queries only read them, and one elapsed-time test decides expiry throughout.
 */
#include "server/WarTimers.h"

#include <algorithm>

namespace server::wartimers {

namespace {

// A stamp later than now counts as not passed, which also keeps the unsigned subtraction from
// wrapping. With period 300, 297 elapsed seconds pass and 296 do not.
bool passed(std::uint32_t since, std::uint32_t period, std::uint32_t now) {
  return now >= since && now - since + kSlackSeconds >= period;
}

}  // namespace

bool refreshIsFree(const WarTimers& t, std::uint32_t now) {
  return t.listAt == 0 || t.battleSince || passed(t.listAt, kRefreshSeconds, now);
}

void noteList(WarTimers& t, std::uint32_t now) {
  t.listAt = now;
  t.battleSince = false;
}

void noteBattle(WarTimers& t) {
  t.battleSince = true;
}

std::optional<std::uint32_t> runningChallenge(const WarTimers& t, ChallengeKind kind, std::uint32_t id,
                                              std::uint32_t now) {
  for (const ChallengeMark& m : t.challenges) {
    if (m.kind == kind && m.id == id && !passed(m.at, kChallengeSeconds, now)) return m.at;
  }
  return std::nullopt;
}

void noteChallenge(WarTimers& t, ChallengeKind kind, std::uint32_t id, std::uint32_t now) {
  // Dropping the target's old mark first leaves one mark per target, so runningChallenge finds the
  // newest.
  std::erase_if(t.challenges, [&](const ChallengeMark& m) {
    return (m.kind == kind && m.id == id) || passed(m.at, kChallengeSeconds, now);
  });
  t.challenges.push_back({kind, id, now});
}

}  // namespace server::wartimers
