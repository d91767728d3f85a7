// The storage's SQL numbers its placeholders as SQLite does (?1, ?2, ...); PostgreSQL numbers
// them $1, $2, .... The storage's SQL holds no quoted question mark, so every '?' before a digit
// is a placeholder.
#pragma once

#include <string>

namespace server {

// `sql` with each ?N written as $N; the rest, and SQL written with $N already, as it is.
std::string postgresPlaceholders(const char* sql);

}  // namespace server
