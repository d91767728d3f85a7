/*
 * Sorts the candidates in one pass into three pools of pointers, then empties the pools into the
 * result in turn until it holds `count` ids. The near and practice pools are drawn from at random
 * without repeats; the stronger one is taken weakest first. The pointers refer into `candidates`,
 * which must not change during the call.
 */
#include "server/TargetMatching.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {

// How many times stronger (above 1) or weaker (below 1) a candidate is than the attacker.
double ratio(double army, double attackerArmy) {
  // The added one avoids a division by zero: 3 soldiers against none give 4.
  return (std::max(0.0, army) + 1.0) / (std::max(0.0, attackerArmy) + 1.0);
}

// Moves up to `room` candidates drawn from `pool` to `out`.
void drawInto(std::vector<const MatchCandidate*> pool, std::size_t room, std::vector<std::uint32_t>& out,
              const std::function<std::uint32_t(std::uint32_t)>& below) {
  while (room > 0 && !pool.empty()) {
    // The remainder keeps the index in range whatever `below` returns.
    const std::size_t k = below(static_cast<std::uint32_t>(pool.size())) % pool.size();
    out.push_back(pool[k]->id);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    --room;
  }
}

}  // namespace

std::vector<std::uint32_t> chooseTargets(std::uint32_t attackerId, double attackerArmy,
                                         const std::vector<MatchCandidate>& candidates, std::size_t count,
                                         const MatchRules& rules,
                                         const std::function<std::uint32_t(std::uint32_t)>& below) {
  // A band under 1 would put the lower bound above the upper one.
  const double band = std::max(1.0, rules.band);
  std::vector<const MatchCandidate*> near, practice, stronger;
  for (const MatchCandidate& c : candidates) {
    if (c.id == attackerId || c.clanMate) continue;
    if (c.practice) {
      practice.push_back(&c);
      continue;
    }
    if (c.newcomer) continue;
    const double r = ratio(c.army, attackerArmy);
    // With band 2 and 9 soldiers, armies of 4 (5/10) to 19 (20/10) are near.
    if (r < 1.0 / band) continue;  // far weaker: not a fair fight for it
    (r <= band ? near : stronger).push_back(&c);
  }
  std::vector<std::uint32_t> out;
  drawInto(near, count, out, below);
  // The first draw adds at most `count`, so this subtraction cannot wrap.
  drawInto(practice, count - out.size(), out, below);
  std::stable_sort(stronger.begin(), stronger.end(), [attackerArmy](const MatchCandidate* a, const MatchCandidate* b) {
    return ratio(a->army, attackerArmy) < ratio(b->army, attackerArmy);
  });
  for (const MatchCandidate* c : stronger) {
    if (out.size() >= count) break;
    out.push_back(c->id);
  }
  return out;
}

}  // namespace server
