// BattleRerun: the server's own runs of a reported attack. When a battle result arrives for a
// permission, the attack is fought again, without a display, between the armies the server knows
// (the attacker's last accepted status and items, the target as it was shown), with draws from a
// seed only the server can make: a keyed hash of the permission (attacker, target, the time it was
// granted) under a key this process draws at start-up and never shows. The client's battle draws
// on its own generator and runs at its own frame rate, so an honest close battle can end either
// way; the runs therefore vary the draws and the frame length, and a claimed win stands only when
// one of them wins or comes close (RerunVerdict). A win against a far stronger army, which leaves
// most of the defender standing in every run, cannot be claimed.
#pragma once

#include "server/RuleBook.h"

#include "war/BattleRun.h"

#include <cstdint>

namespace server {

struct RerunVerdict {
  // The client's battle draws on its own generator at its own frame rate, and its army may hold
  // what the last report did not yet show, so a close battle may go either way: a win stands when
  // a run won or left at most this share of the defender's army standing, and kills may pass the
  // most any run felled by this share of the defender's army (and one).
  static constexpr double kCloseShare = 1.0 / 3.0;

  bool covers(bool win, double kills, double defenderArmy) const {
    return (!win || winPossible(defenderArmy)) && kills <= mostKillsAllowed(defenderArmy);
  }
  bool winPossible(double defenderArmy) const { return won > 0 || fewestLeft <= kCloseShare * defenderArmy; }
  double mostKillsAllowed(double defenderArmy) const { return mostKills + kCloseShare * defenderArmy + 1.0; }

  int runs = 0;
  int won = 0;                // runs the attacker won
  double mostKills = 0.0;     // the most defender units any run felled
  double fewestLeft = 1e300;  // the fewest defender units any run left standing
};

class BattleRerun {
public:
  // Runs per checked result: four frame lengths (60, 30, 20 and 120 frames a second) with four
  // seeds each.
  static constexpr int kRuns = 16;

  // The seed of a permission: the same for the same permission within this process, unknown
  // outside it.
  static std::uint64_t seedOf(std::uint32_t attackerId, std::uint32_t targetId, std::uint32_t grantedAt);

  // The runs of an attack of `attacker` on `defender`, `happiness` being the attacker's, until
  // they cover a claimed outcome (a win or not, with `claimedKills`) or all kRuns have run: an
  // honest result usually needs one run, a lie pays for all of them.
  static RerunVerdict judge(const RuleBook& rules, const war::rules::BattleArmy& attacker,
                            const war::rules::BattleArmy& defender, double happiness, std::uint64_t seed,
                            bool claimedWin, double claimedKills);
};

}  // namespace server
