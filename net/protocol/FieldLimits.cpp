/*
 * Both functions rest on one strict UTF-8 count, so text without a valid count fits no limit,
 * however large.
 */
#include "net/protocol/FieldLimits.h"

#include "core/Utf8.h"

namespace net::protocol {

std::optional<std::size_t> utf8Characters(const std::string& text) {
  return core::utf8::strictCharacterCount(text);
}

bool fitsLimit(const std::string& text, std::size_t maxChars) {
  const auto count = utf8Characters(text);
  return count && *count <= maxChars;
}

}  // namespace net::protocol
