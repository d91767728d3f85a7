/*
 * Tells whether a buffered request can be handed over without waiting for more bytes. requestReady
 * finds the end of the head, walks the header lines, and then either answers true at once, because
 * the body's length is absent or unusable, or compares the bytes after the head with the announced
 * length. True means that waiting is over, not that the request is well formed.
 */
#include "server/RequestGate.h"

#include <charconv>

namespace server {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    // Folds only A to Z, so the comparison does not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[k]) != lower(b[k])) return false;
  }
  return true;
}

}  // namespace

bool requestReady(std::string_view bytes, std::size_t maxBodyBytes) {
  const std::size_t headEnd = bytes.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) return false;
  const std::size_t bodyStart = headEnd + 4;

  // Header lines follow the request line; the head ends with an empty line.
  std::string_view lines = bytes.substr(0, headEnd + 2);
  // The slice keeps the line break before the blank line, so each line in it ends with one and
  // find cannot miss, even when there are no headers.
  const std::size_t firstEnd = lines.find("\r\n");
  lines.remove_prefix(firstEnd + 2);
  std::size_t lengths = 0;
  std::string_view length;
  while (!lines.empty()) {
    const std::size_t end = lines.find("\r\n");
    const std::string_view line = lines.substr(0, end);
    lines.remove_prefix(end + 2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = trimmed(line.substr(0, colon));
    if (sameName(name, "transfer-encoding") || sameName(name, "expect")) return true;
    if (sameName(name, "content-length")) {
      ++lengths;
      length = trimmed(line.substr(colon + 1));
    }
  }
  if (lengths == 0) return true;  // no body to wait for
  if (lengths > 1) return true;   // refused unread
  std::size_t body = 0;
  const auto [end, failure] = std::from_chars(length.data(), length.data() + length.size(), body);
  // from_chars takes digits only, so "+5", "5, 5" and an empty value count as bad, as does a
  // number too big for size_t.
  if (failure != std::errc() || end != length.data() + length.size() || body > maxBodyBytes) return true;
  // With a 50-byte head and an announced length of 10, this turns true at 60 bytes.
  return bytes.size() - bodyStart >= body;
}

}  // namespace server
