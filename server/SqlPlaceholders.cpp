/*
 * Turns each '?' that stands before a digit into '$' in a copy of the SQL, so "id = ?12" becomes
 * "id = $12".
 */
#include "server/SqlPlaceholders.h"

#include <cctype>

namespace server {

std::string postgresPlaceholders(const char* sql) {
  std::string out(sql);
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == '?' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '$';
  }
  return out;
}

}  // namespace server
