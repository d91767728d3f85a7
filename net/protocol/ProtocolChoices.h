// The free choices of the packet protocol that the client and the server must share; both link
// this library, so they cannot drift apart. Everything here is a constant or a pure function.
//
// Swap tables (table n acts on): 1 the digest sample H, 2 the first byte of the salt copy R',
// 3 the digest window copy D', 4 the byte copy P'. Each table exchanges two values in the low
// nibble and two in the high nibble (see ProtocolChoices.cpp for the pairs).
//
// Check values over the unswapped digest sample H = [a, h1, h2, h3]:
//   G = (3a + 5h1 + 7h2 + 11h3 + 90) mod 251
//   C = ((a + h2 + G + 7) mod 13) * 16 + ((h1 + h3 + G + 3) mod 11)
// Digest sample: H's three digest bytes start at j = a mod 29 in SHA-256(ticket).
// Cipher vectors, from e = SHA-512(C | G | R | H) (64 bytes):
//   IV2 = e[8 + e[3] mod 25 ..] (offsets 8..32), IV1 = e[16 + e[61] mod 33 ..] (offsets 16..48).
// Ticket request tokens, bytes r0..r3 of the 32-bit token (r0 most significant):
//   before an account exists: (r0 + r2) mod 7 = 3 and (r1 + r3) mod 5 = 1 (r2, r3 nudged);
//   after:                    (r0 + r1) mod 11 = 4 and (r2 + r3) mod 13 = 9 (r1, r3 nudged).
#pragma once

#include "net/protocol/SwapTable.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace net::protocol {

using SwapTables = std::array<SwapTable, 4>;  // [0] is table 1

// The four tables, built once.
const SwapTables& swapTables();

inline constexpr unsigned kDigestSampleBound = 29;  // j + 2 stays inside the 32 digest bytes

std::uint8_t checkValueG(const std::array<std::uint8_t, 4>& unswappedH);
std::uint8_t checkByteC(const std::array<std::uint8_t, 4>& unswappedH, std::uint8_t g);

// Offsets of IV2 and IV1 inside the 64-byte SHA-512 digest; both leave 16 bytes inside it.
std::size_t vector2Offset(const std::array<std::uint8_t, 64>& e);
std::size_t vector1Offset(const std::array<std::uint8_t, 64>& e);

enum class TicketForm { BeforeAccount, AfterAccount };

// The request token from four random bytes, two of them nudged so that the form's relations hold.
std::uint32_t makeTicketToken(TicketForm form, std::array<std::uint8_t, 4> randomBytes);
// True when the token's bytes satisfy both relations of the form.
bool checkTicketToken(TicketForm form, std::uint32_t token);

}  // namespace net::protocol
