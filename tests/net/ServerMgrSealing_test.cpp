// ServerMgr's sealing members on the host's cipher: records derived at construction, the first
// in-flight packet sealed for the server, replies unsealed into the connection's record.
#include "net/ServerMgr.h"
#include "net/protocol/DirectCrypto.h"
#include "net/protocol/SealCheck.h"
#include "net/protocol/Sealing.h"
#include "net/support/CipherHost.h"
#include "net/support/RawPacket.h"
#include "net/support/TestRandom.h"

#include "core/Base64.h"

#include <gtest/gtest.h>

namespace {

using namespace net;
using Bytes = std::vector<std::uint8_t>;

class ServerMgrSealing : public ::testing::Test {
protected:
  ServerMgrSealing() : mgr(nettest::repeatableRandom(5)) {
    mgr.setClock([this] { return now; });
  }

  nettest::CipherHost host;
  ServerMgr mgr;
  std::uint32_t now = 1700000000;
  protocol::DirectCrypto serverCrypto;
  const Bytes msgpack{0x91, 0x92, 0x48, 0x91, 0x01};
};

TEST_F(ServerMgrSealing, EachConnectionStartsWithARandomTicketAndAValidHeader) {
  const auto& account = mgr.sealingRecord(kConnectAccount);
  const auto& game = mgr.sealingRecord(kConnectGame);
  EXPECT_NE(account.ticket, game.ticket);
  // A zero expiry leaves the ticket no time, so the first request has to renew it.
  EXPECT_EQ(account.ticketExpiry, 0u);
  EXPECT_EQ(game.ticketExpiry, 0u);
  EXPECT_EQ(mgr.getCurrentConnection(), kConnectAll);
  for (const auto* r : {&account, &game}) {
    EXPECT_TRUE(protocol::verifyPacketChecks(r->ticket, *r, mgr.swapTables(), serverCrypto));
  }
}

TEST_F(ServerMgrSealing, NothingInFlightSealsToNothing) {
  // Starting at 99 proves that encryptPacket itself writes the zero.
  std::size_t length = 99;
  mgr.setCurrentConnection(kConnectGame);
  EXPECT_TRUE(mgr.encryptPacket(length).empty());
  EXPECT_EQ(length, 0u);
  mgr.inFlightQueue(kConnectGame).push_back({nettest::rawPacket(msgpack)});
  // kConnectAll selects no single queue, so the packet waiting on the game connection is not
  // picked up.
  mgr.setCurrentConnection(kConnectAll);
  EXPECT_TRUE(mgr.encryptPacket(length).empty());
}

TEST_F(ServerMgrSealing, TheFirstInFlightPacketIsSealedForTheServer) {
  mgr.setCurrentConnection(kConnectGame);
  mgr.inFlightQueue(kConnectGame).push_back({nettest::rawPacket(msgpack)});
  mgr.inFlightQueue(kConnectGame).push_back({nettest::rawPacket({0xC0})});
  std::size_t length = 0;
  const std::string body = mgr.encryptPacket(length);
  ASSERT_FALSE(body.empty());
  EXPECT_EQ(length, body.size());
  const auto opened =
      protocol::openRequest(body, mgr.sealingRecord(kConnectGame).ticket, mgr.swapTables(), serverCrypto);
  ASSERT_EQ(opened.failure, protocol::OpenFailure::None);
  EXPECT_EQ(opened.packet, msgpack);
  EXPECT_EQ(opened.clientTime, now);
  // The account connection's ticket does not open it.
  EXPECT_NE(
      protocol::openRequest(body, mgr.sealingRecord(kConnectAccount).ticket, mgr.swapTables(), serverCrypto).failure,
      protocol::OpenFailure::None);
}

TEST_F(ServerMgrSealing, UpdateChecksumRenewsOnlyTheCurrentConnection) {
  // These are copies, since updateChecksum overwrites the manager's own record.
  const auto accountBefore = mgr.sealingRecord(kConnectAccount);
  const auto gameBefore = mgr.sealingRecord(kConnectGame);
  mgr.setCurrentConnection(kConnectAccount);
  mgr.updateChecksum();
  EXPECT_NE(mgr.sealingRecord(kConnectAccount).key2, accountBefore.key2);
  EXPECT_EQ(mgr.sealingRecord(kConnectGame).key2, gameBefore.key2);
  // The ticket survives the renewal: the one copied beforehand still passes against the new
  // header.
  EXPECT_TRUE(protocol::verifyPacketChecks(accountBefore.ticket, mgr.sealingRecord(kConnectAccount), mgr.swapTables(),
                                           serverCrypto));
}

TEST_F(ServerMgrSealing, FormKeyRebuildsKeysFromTheStoredHeader) {
  mgr.setCurrentConnection(kConnectGame);
  // A reference, so the zeros below land in the manager's record while expected keeps the derived
  // values.
  auto& record = mgr.sealingRecord(kConnectGame);
  const auto expected = record;
  record.key1.fill(0);
  record.key2.fill(0);
  record.vector1.fill(0);
  record.vector2.fill(0);
  // With keys and vectors zeroed, the stored header is what remains to derive from. formKey2
  // restores the second pair and leaves the first alone, so formKey1 must run too before the
  // record is complete.
  mgr.formKey2();
  EXPECT_EQ(record.key2, expected.key2);
  EXPECT_EQ(record.vector2, expected.vector2);
  EXPECT_NE(record.key1, expected.key1);
  mgr.formKey1();
  EXPECT_EQ(record.key1, expected.key1);
  EXPECT_EQ(record.vector1, expected.vector1);
}

TEST_F(ServerMgrSealing, ByteSwapAppliedTwiceRestores) {
  Bytes bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  const Bytes original = bytes;
  for (const auto& table : mgr.swapTables()) {
    ServerMgr::byteSwap(bytes.data(), bytes.size(), table.pairs(), table.masks());
    EXPECT_NE(bytes, original);
    ServerMgr::byteSwap(bytes.data(), bytes.size(), table.pairs(), table.masks());
    EXPECT_EQ(bytes, original);
  }
}

TEST_F(ServerMgrSealing, AReplyIsUnsealedAndItsHeaderCarriesTheNextRequest) {
  mgr.setCurrentConnection(kConnectGame);
  protocol::SealingRecord server;
  server.ticket = mgr.sealingRecord(kConnectGame).ticket;
  ASSERT_TRUE(protocol::deriveHeader(server, mgr.swapTables(), serverCrypto, nettest::repeatableRandom(77)));
  const Bytes replyPayload{0x91, 0x92, 0xCC, 0xAC, 0x90};
  const std::string reply = *protocol::seal(server, nettest::rawPacket(replyPayload), 1800000000u, serverCrypto,
                                            nettest::repeatableRandom(78));

  std::size_t payloadLength = 0;
  std::uint32_t serverTime = 0;
  const auto payload = mgr.decryptPacket(reply, reply.size(), payloadLength, serverTime);
  ASSERT_TRUE(payload);
  EXPECT_EQ(*payload, replyPayload);
  EXPECT_EQ(payloadLength, replyPayload.size());
  EXPECT_EQ(serverTime, 1800000000u);

  mgr.inFlightQueue(kConnectGame).push_back({nettest::rawPacket(msgpack)});
  std::size_t length = 0;
  const Bytes next = *core::base64::decode(mgr.encryptPacket(length));
  const Bytes replyOuter = *core::base64::decode(reply);
  EXPECT_EQ(Bytes(next.begin(), next.begin() + 9), Bytes(replyOuter.begin(), replyOuter.begin() + 9));
  EXPECT_EQ(Bytes(next.end() - 7, next.end()), Bytes(replyOuter.end() - 7, replyOuter.end()));
  // And the server still accepts it.
  EXPECT_EQ(protocol::openRequest(core::base64::encode(next), server.ticket, mgr.swapTables(), serverCrypto).failure,
            protocol::OpenFailure::None);
}

TEST_F(ServerMgrSealing, AReplyForAnotherTicketOrDamagedIsRefused) {
  mgr.setCurrentConnection(kConnectGame);
  std::size_t payloadLength = 7;
  std::uint32_t serverTime = 7;
  EXPECT_FALSE(mgr.decryptPacket("@@@@", 4, payloadLength, serverTime));
  EXPECT_EQ(payloadLength, 0u);
  // Only the given length of the text is read.
  protocol::SealingRecord server;
  server.ticket = mgr.sealingRecord(kConnectGame).ticket;
  ASSERT_TRUE(protocol::deriveHeader(server, mgr.swapTables(), serverCrypto, nettest::repeatableRandom(3)));
  const std::string reply =
      *protocol::seal(server, nettest::rawPacket({0x90}), 1, serverCrypto, nettest::repeatableRandom(4));
  EXPECT_FALSE(mgr.decryptPacket(reply, reply.size() - 4, payloadLength, serverTime));
  EXPECT_TRUE(mgr.decryptPacket(reply + "trailing", reply.size(), payloadLength, serverTime));
}

TEST(ServerMgrWithoutCipher, SealingFailsToAnEmptyBody) {
  // This must come before the manager is built, because construction already derives the records
  // through the host.
  host::install(nullptr);  // every host method absent
  ServerMgr mgr(nettest::repeatableRandom(1));
  mgr.setClock([] { return 1u; });
  mgr.setCurrentConnection(kConnectGame);
  mgr.inFlightQueue(kConnectGame).push_back({nettest::rawPacket({0x90})});
  std::size_t length = 5;
  EXPECT_TRUE(mgr.encryptPacket(length).empty());
  EXPECT_EQ(length, 0u);
}

}  // namespace
