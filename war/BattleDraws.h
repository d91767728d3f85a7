// The random draws a battle makes (which enemy group a blow falls on, the enemy's hit-point
// jitter, the units per figure, the loot), behind one interface so the same battle rules run on
// the game's process-wide generator (GameDraws) and on a repeatable sequence the game server
// derives from a value of its own (SeededDraws).
#pragma once

#include <cstdint>

namespace war::rules {

class BattleDraws {
public:
  virtual ~BattleDraws() = default;
  // A whole number in [0, n); n > 0.
  virtual long below(long n) = 0;
  // A whole number in [a, b]; a <= b.
  virtual long between(long a, long b) = 0;
  // A number in [a, b) for a < b, in single precision.
  virtual float betweenFloat(float a, float b) = 0;
};

// A repeatable sequence from a 64-bit seed (splitmix64): the same seed gives the same battle.
class SeededDraws final : public BattleDraws {
public:
  explicit SeededDraws(std::uint64_t seed) : state_(seed) {}
  long below(long n) override;
  long between(long a, long b) override;
  float betweenFloat(float a, float b) override;

private:
  std::uint64_t next();
  std::uint64_t state_;
};

}  // namespace war::rules
