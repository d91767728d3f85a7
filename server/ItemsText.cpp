/*
 * Writes item amounts as one text column and reads them back. Reading skips a pair it cannot parse
 * and goes on, so a damaged text yields fewer items rather than an error.
 */
#include "server/ItemsText.h"

#include <charconv>

namespace server {

// Items as one text column: "id:amount" pairs separated by spaces, amounts in their shortest exact form.
std::string itemsText(const std::vector<ItemAmount>& items) {
  std::string out;
  for (const ItemAmount& item : items) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, item.amount).ptr;
    if (!out.empty()) out += ' ';
    out += std::to_string(item.itemId) + ':' + std::string(buffer, end);
  }
  return out;
}

std::vector<ItemAmount> itemsFromText(const std::string& text) {
  std::vector<ItemAmount> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(at, end - at);
    const std::size_t colon = pair.find(':');
    ItemAmount item;
    // In "7:2.5" the id is read up to the colon and the amount after it. A doubled space gives an
    // empty pair, which has no colon and adds nothing.
    if (colon != std::string::npos &&
        std::from_chars(pair.data(), pair.data() + colon, item.itemId).ec == std::errc{} &&
        std::from_chars(pair.data() + colon + 1, pair.data() + pair.size(), item.amount).ec == std::errc{})
      out.push_back(item);
    at = end + 1;
  }
  return out;
}

}  // namespace server
