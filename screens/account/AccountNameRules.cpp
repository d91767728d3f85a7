#include "screens/account/AccountNameRules.h"

#include "core/Utf8.h"

namespace net {

bool AccountNameRules::acceptsInsertion(std::string_view current, std::string_view inserted) {
  return core::utf8::characterCount(current) + core::utf8::characterCount(inserted) <= kMaxCharacters;
}

std::string AccountNameRules::nameAfterTyping(std::string_view typed, std::string_view proposed) {
  return std::string(typed.empty() ? proposed : typed);
}

std::string AccountNameRules::textWhenOpening(bool firstTime, std::string_view shown) {
  return firstTime ? std::string() : std::string(shown);
}

bool AccountNameRules::canConfirm(std::string_view shown) { return !shown.empty(); }

}  // namespace net
