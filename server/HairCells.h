// How a hair's cells are stored: little-endian 32-bit integers in one byte string (a blob in
// SQLite, bytea in PostgreSQL), the same bytes in both databases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server {

std::string packCells(const std::vector<std::int32_t>& cells);
// Trailing bytes short of a whole integer are ignored.
std::vector<std::int32_t> unpackCells(const std::string& bytes);

}  // namespace server
