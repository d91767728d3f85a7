/*
 * Decides what an account name field accepts, shows on opening and lets the player confirm.
 */
#include "screens/account/AccountNameRules.h"

namespace net {

// The parts are joined first, so the limit applies to the whole resulting name.
bool AccountNameRules::acceptsInsertion(std::string_view current, std::string_view inserted) {
  std::string name(current);
  name.append(inserted);
  return protocol::fitsLimit(name, kMaxCharacters);
}

std::string AccountNameRules::nameAfterTyping(std::string_view typed, std::string_view proposed) {
  return std::string(typed.empty() ? proposed : typed);
}

std::string AccountNameRules::textWhenOpening(bool firstTime, std::string_view shown) {
  return firstTime ? std::string() : std::string(shown);
}

bool AccountNameRules::canConfirm(std::string_view shown) {
  return !shown.empty();
}

}  // namespace net
