// The server's checks: a request sealed for a ticket opens with that ticket; a wrong ticket and
// every class of damaged byte are refused.
#include "net/protocol/DirectCrypto.h"
#include "net/protocol/SealCheck.h"
#include "net/protocol/Sealing.h"
#include "net/support/RawPacket.h"
#include "net/support/TestRandom.h"

#include "core/Base64.h"

#include <gtest/gtest.h>

namespace {

using namespace net::protocol;
using Bytes = std::vector<std::uint8_t>;

class SealCheckTest : public ::testing::Test {
protected:
  SealCheckTest() {
    record.ticket = ticket;
    EXPECT_TRUE(deriveHeader(record, swapTables(), crypto, random));
    body = *seal(record, nettest::rawPacket(msgpack), 0x01020304, crypto, random);
    outer = *core::base64::decode(body);
  }

  OpenFailure openDamaged(std::size_t index, std::uint8_t flip) {
    Bytes damaged = outer;
    damaged[index] ^= flip;
    return openRequest(core::base64::encode(damaged), ticket, swapTables(), crypto).failure;
  }

  DirectCrypto crypto;
  RandomSource random = nettest::repeatableRandom(2024);
  const Ticket ticket{0xDE, 0xAD, 0xBE, 0xEF};
  SealingRecord record;
  const Bytes msgpack{0x91, 0x92, 0x01, 0x93, 0xCD, 0x30, 0x39, 0xA2, 'o', 'k', 0xC3};
  std::string body;
  Bytes outer;
};

TEST_F(SealCheckTest, ARequestOpensWithItsTicket) {
  const OpenedRequest opened = openRequest(body, ticket, swapTables(), crypto);
  ASSERT_EQ(opened.failure, OpenFailure::None);
  EXPECT_EQ(opened.packet, msgpack);
  EXPECT_EQ(opened.clientTime, 0x01020304u);
  EXPECT_EQ(opened.record.key1, record.key1);
  EXPECT_TRUE(verifyPacketChecks(ticket, opened.record, swapTables(), crypto));
}

TEST_F(SealCheckTest, AWrongTicketIsRefused) {
  for (Ticket other : {Ticket{0xDE, 0xAD, 0xBE, 0xEE}, Ticket{0, 0, 0, 0}, Ticket{0xEF, 0xBE, 0xAD, 0xDE}}) {
    EXPECT_EQ(openRequest(body, other, swapTables(), crypto).failure, OpenFailure::BadChecks);
    EXPECT_FALSE(verifyPacketChecks(other, record, swapTables(), crypto));
  }
}

TEST_F(SealCheckTest, DamagedCheckBytesAreRefusedBeforeDeciphering) {
  const std::size_t m = outer.size();
  for (std::size_t index : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4}, m - 7}) {
    for (std::uint8_t flip : {0x01, 0x10, 0x80}) {
      EXPECT_EQ(openDamaged(index, flip), OpenFailure::BadChecks) << index << " " << int(flip);
    }
  }
}

TEST_F(SealCheckTest, EveryOtherDamagedByteIsRefused) {
  // Salts R and S change the keys; the cipher text changes what decrypts. With a packet this
  // short every cipher block holds a checked field or the padding.
  const std::size_t m = outer.size();
  for (std::size_t index = 5; index < m; ++index) {
    if (index == m - 7) continue;  // G, above
    for (std::uint8_t flip : {0x01, 0x80}) {
      EXPECT_NE(openDamaged(index, flip), OpenFailure::None) << index << " " << int(flip);
    }
  }
}

TEST_F(SealCheckTest, TruncatedExtendedAndForeignBodiesAreRefused) {
  const Bytes longer = [&] {
    Bytes b = outer;
    b.insert(b.begin() + 20, 16, 0x55);
    return b;
  }();
  for (const std::string& text : {body.substr(0, body.size() - 4), core::base64::encode(longer), std::string("#"),
                                  std::string(""), core::base64::encode(Bytes(64, 0x00))}) {
    EXPECT_NE(openRequest(text, ticket, swapTables(), crypto).failure, OpenFailure::None);
  }
}

TEST_F(SealCheckTest, TheInnerTicketMustBeTheIssuedOne) {
  SealingRecord forged = record;
  forged.ticket = {1, 2, 3, 4};  // headers still derived from the right ticket
  const std::string text = *seal(forged, nettest::rawPacket(msgpack), 1, crypto, random);
  EXPECT_EQ(openRequest(text, ticket, swapTables(), crypto).failure, OpenFailure::WrongTicket);
}

TEST_F(SealCheckTest, TheLengthFieldMustMatchThePacket) {
  Bytes raw = nettest::rawPacket(msgpack);
  raw[3] += 1;
  const std::string text = *seal(record, raw, 1, crypto, random);
  EXPECT_EQ(openRequest(text, ticket, swapTables(), crypto).failure, OpenFailure::BadLength);
}

TEST_F(SealCheckTest, EachCheckedHeaderFieldIsTested) {
  ASSERT_TRUE(verifyPacketChecks(ticket, record, swapTables(), crypto));
  auto refused = [&](auto change) {
    SealingRecord r = record;
    change(r);
    return !verifyPacketChecks(ticket, r, swapTables(), crypto);
  };
  EXPECT_TRUE(refused([](SealingRecord& r) { r.check ^= 0x01; }));
  EXPECT_TRUE(refused([](SealingRecord& r) { r.checkValue ^= 0x01; }));
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(refused([i](SealingRecord& r) { r.digestSample[i] ^= 0x01; })) << i;
    EXPECT_TRUE(refused([i](SealingRecord& r) { r.digestWindow[i] ^= 0x01; })) << i;
  }
  EXPECT_TRUE(refused([](SealingRecord& r) { r.windowIndex ^= 0x10; }));
  // The low nibble of Q is random filler and not checked.
  EXPECT_FALSE(refused([](SealingRecord& r) { r.windowIndex ^= 0x01; }));
}

TEST_F(SealCheckTest, RequestsFromManyDerivationsAllOpen) {
  for (int i = 0; i < 50; ++i) {
    SealingRecord r;
    r.ticket = ticket;
    ASSERT_TRUE(deriveHeader(r, swapTables(), crypto, random));
    const std::string text = *seal(r, nettest::rawPacket(msgpack), static_cast<std::uint32_t>(i), crypto, random);
    const OpenedRequest opened = openRequest(text, ticket, swapTables(), crypto);
    ASSERT_EQ(opened.failure, OpenFailure::None) << i;
    EXPECT_EQ(opened.clientTime, static_cast<std::uint32_t>(i));
  }
}

// Opened for the ticket it names, a request gives what opening it with that ticket gives, and
// names the ticket, so the server can look it up afterwards.
TEST_F(SealCheckTest, ARequestOpenedForItsOwnTicketMatchesOpeningWithIt) {
  const OpenedRequest withTicket = openRequest(body, ticket, swapTables(), crypto);
  const OpenedRequest named = openRequestForItsTicket(body, swapTables(), crypto);
  ASSERT_EQ(named.failure, OpenFailure::None);
  EXPECT_EQ(named.record.ticket, ticket);
  EXPECT_EQ(named.packet, withTicket.packet);
  EXPECT_EQ(named.clientTime, withTicket.clientTime);
  EXPECT_EQ(named.record.key1, withTicket.record.key1);
  EXPECT_EQ(named.record.key2, withTicket.record.key2);
}

// Opened for the ticket it names, every damaged byte, a forged inner ticket and a damaged body
// are still refused.
TEST_F(SealCheckTest, ARequestOpenedForItsOwnTicketRefusesWhatTheTicketedOpeningRefuses) {
  for (std::size_t index = 0; index < outer.size(); ++index) {
    for (std::uint8_t flip : {0x01, 0x80}) {
      Bytes damaged = outer;
      damaged[index] ^= flip;
      EXPECT_NE(openRequestForItsTicket(core::base64::encode(damaged), swapTables(), crypto).failure, OpenFailure::None)
          << index << " " << int(flip);
    }
  }
  SealingRecord forged = record;
  forged.ticket = {1, 2, 3, 4};  // headers derived from the issued ticket, another one inside
  EXPECT_EQ(openRequestForItsTicket(*seal(forged, nettest::rawPacket(msgpack), 1, crypto, random), swapTables(), crypto)
                .failure,
            OpenFailure::BadChecks);
  for (const std::string& text : {body.substr(0, body.size() - 4), std::string("#"), std::string("")}) {
    EXPECT_NE(openRequestForItsTicket(text, swapTables(), crypto).failure, OpenFailure::None);
  }
}

}  // namespace
