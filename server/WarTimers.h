// WarTimers: the war timers the server keeps for an account instead of believing the client:
// when it last answered a list of new war targets (a refresh is free once its period has passed,
// or after a battle; otherwise it costs its gold price), and when
// it last answered a challenge of each player or clan (a challenge is free once its timer has
// run out; before that, only after its reset price was paid, or as revenge on an attacker).
// Pure rules on plain data; kept in the account's check record (ReportCheckState).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace server {

enum class ChallengeKind : std::int32_t { Player = 1, Clan = 2 };

struct ChallengeMark {
  ChallengeKind kind = ChallengeKind::Player;
  std::uint32_t id = 0;
  std::uint32_t at = 0;  // server time of the answered challenge
  bool operator==(const ChallengeMark&) const = default;
};

struct WarTimers {
  std::uint32_t listAt = 0;  // server time of the last list of new targets (0: none yet)
  bool battleSince = false;  // a battle was granted since that list
  std::vector<ChallengeMark> challenges;
  bool operator==(const WarTimers&) const = default;
};

namespace wartimers {

// The client's timers and prices: the war screen's refresh (300 s, 1 gold) and the ladders'
// challenge timer (900 s, reset for 3 gold).
inline constexpr std::uint32_t kRefreshSeconds = 300;
inline constexpr double kRefreshPrice = 1;
inline constexpr std::uint32_t kChallengeSeconds = 900;
inline constexpr double kChallengeResetPrice = 3;
// Both ends count whole seconds between the same two events, each stamp cut to the second on
// its own clock: an honest client can be up to this much early by the server's count.
inline constexpr std::uint32_t kSlackSeconds = 3;

// Whether a list of new targets asked now is free.
bool refreshIsFree(const WarTimers& t, std::uint32_t now);
void noteList(WarTimers& t, std::uint32_t now);
void noteBattle(WarTimers& t);

// The server time of the last answered challenge of that player or clan while its timer still
// runs at `now`; none once it has run out.
std::optional<std::uint32_t> runningChallenge(const WarTimers& t, ChallengeKind kind, std::uint32_t id,
                                              std::uint32_t now);
// Records a challenge answered now; drops the marks whose timers have run out.
void noteChallenge(WarTimers& t, ChallengeKind kind, std::uint32_t id, std::uint32_t now);

}  // namespace wartimers

}  // namespace server
