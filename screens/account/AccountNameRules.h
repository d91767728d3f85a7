// AccountNameRules: the rules of the village-name screen as plain functions of text, so that they
// are checked without a scene: how long a typed name may grow, what the name becomes when the
// keyboard closes, what the text field starts with when it opens, and whether a name can be
// confirmed. Stateless; owns nothing.
#pragma once

#include "net/protocol/FieldLimits.h"

#include <string>
#include <string_view>

namespace net {

class AccountNameRules {
public:
  // A typed name holds at most this many characters (UTF-8 code points): the protocol's limit,
  // which the server counts the same way.
  static constexpr std::size_t kMaxCharacters = protocol::kMaxPlayerNameChars;

  // Whether inserting `inserted` after `current` keeps the name valid UTF-8 within kMaxCharacters.
  static bool acceptsInsertion(std::string_view current, std::string_view inserted);
  // The name shown once the keyboard closes: the typed text, or the proposed name when nothing
  // was typed.
  static std::string nameAfterTyping(std::string_view typed, std::string_view proposed);
  // What the text field holds when the keyboard opens: nothing the first time (the proposed name
  // is not there to be erased), the shown name after that.
  static std::string textWhenOpening(bool firstTime, std::string_view shown);
  // Whether a shown name may be sent: anything but an empty name.
  static bool canConfirm(std::string_view shown);
};

}  // namespace net
