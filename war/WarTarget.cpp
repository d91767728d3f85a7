/*
 * Builds a target with its clan short form cut to three bytes; weapons, hairs and attack time keep
 * their defaults.
 */
#include "war/WarTarget.h"

namespace war {

engine::RefPtr<WarTarget> WarTarget::create(std::uint32_t playerId, double armySize, int flag,
                                            const std::string& shortForm) {
  auto target = engine::RefPtr<WarTarget>::adopt(new WarTarget());
  target->playerId = playerId;
  target->armySize = armySize;
  target->flag = flag;
  target->shortForm = shortFormOf(shortForm);
  return target;
}

// A shorter text comes back whole.
std::string shortFormOf(const std::string& text) {
  return text.substr(0, 3);
}

}  // namespace war
