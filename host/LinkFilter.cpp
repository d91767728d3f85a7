/*
 * Checks a link in stages, and the first stage that fails refuses it: length and characters,
 * scheme, the "//", then port and host. Only the scheme is rewritten, so the rest of the link
 * comes back exactly as it was given.
 */
#include "host/LinkFilter.h"

#include <cctype>

namespace host {
namespace {

// std::tolower is undefined for negative values, hence the cast to unsigned char first.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Printable ASCII other than the space: what may stand in a link as written.
bool allPrintable(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> openableLink(std::string_view link) {
  if (link.empty() || link.size() > kMaxLinkLength || !allPrintable(link)) return std::nullopt;
  const std::size_t colon = link.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string scheme = lowerAscii(link.substr(0, colon));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string_view rest = link.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return std::nullopt;
  rest.remove_prefix(2);
  // The authority runs to the first '/', '?' or '#'; it must name a host.
  const std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  // Drops the user part up to the last '@', so "user@" alone is left without a host.
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  // The last colon starts a port only when no ']' follows it: "[a:b]:80" gives port "80" and host
  // "[a:b]", while "[a:b]" has no port. "a:" passes with an empty port; ":80" has no host and is
  // refused.
  const std::size_t portColon = authority.rfind(':');
  std::string_view hostPart = authority;
  if (portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
    const std::string_view port = authority.substr(portColon + 1);
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    hostPart = authority.substr(0, portColon);
  }
  if (hostPart.empty()) return std::nullopt;
  return scheme + std::string(link.substr(colon));
}

}  // namespace host
