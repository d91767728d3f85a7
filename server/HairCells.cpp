/*
 * Shifts each cell to and from four bytes, lowest first, so the stored form does not depend on the
 * machine's own byte order.
 */
#include "server/HairCells.h"

namespace server {

std::string packCells(const std::vector<std::int32_t>& cells) {
  std::string bytes(cells.size() * 4, '\0');
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const auto v = static_cast<std::uint32_t>(cells[i]);
    for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
  }
  return bytes;
}

std::vector<std::int32_t> unpackCells(const std::string& bytes) {
  std::vector<std::int32_t> cells(bytes.size() / 4);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::uint32_t v = 0;
    // Without the unsigned char step, a byte of 0x80 or more could sign-extend and set every
    // higher bit.
    for (int b = 0; b < 4; ++b)
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i * 4 + b])) << (8 * b);
    cells[i] = static_cast<std::int32_t>(v);
  }
  return cells;
}

}  // namespace server
