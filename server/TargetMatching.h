// TargetMatching: which of the players the server knows it offers an attacker as war targets
// (request 76 asking for new targets). Players of comparable strength first: an army within a
// band around the attacker's (a factor either way); never the attacker itself or a member of its
// clan, never a village in its first hours, never one far weaker than the band. When too few are
// near, the world's practice villages fill the list, then the nearest stronger players. A pure
// function of the candidates and a draw, so every rule is testable alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace server {

struct MatchCandidate {
  std::uint32_t id = 0;
  double army = 0.0;      // soldiers of its last accepted status
  bool practice = false;  // one of the world's practice villages
  bool clanMate = false;  // in the attacker's clan
  bool newcomer = false;  // in its first hours
};

struct MatchRules {
  // Near: an army at most this factor above or below the attacker's (counted one soldier up, so
  // an army of none has neighbours too).
  double band = 2.0;
};

// Up to `count` targets for `attackerId` with an army of `attackerArmy`, best matches first;
// `below(n)` draws a whole number in [0, n) to pick among equally good candidates.
std::vector<std::uint32_t> chooseTargets(std::uint32_t attackerId, double attackerArmy,
                                         const std::vector<MatchCandidate>& candidates, std::size_t count,
                                         const MatchRules& rules,
                                         const std::function<std::uint32_t(std::uint32_t)>& below);

}  // namespace server
