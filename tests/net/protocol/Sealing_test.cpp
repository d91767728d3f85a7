// Header derivation, key formation and the three-layer byte layout, on the desktop cipher.
#include "net/protocol/DirectCrypto.h"
#include "net/protocol/Sealing.h"
#include "net/support/HostCipherCrypto.h"
#include "net/support/RawPacket.h"
#include "net/support/TestRandom.h"

#include "core/Base64.h"
#include "host/Cipher.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace net::protocol;
using Bytes = std::vector<std::uint8_t>;

// Copies a fixed-size header field into a vector, the form that cat, slice and the host cipher
// work on.
template <std::size_t N>
Bytes B(const std::array<std::uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Takes the half-open range from `from` up to but not including `to`. Nothing is checked, so
// callers must keep from <= to <= b.size().
Bytes slice(const Bytes& b, std::size_t from, std::size_t to) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

class SealingTest : public ::testing::Test {
protected:
  // Every test starts from a record with a full header and keys. The check is an EXPECT because
  // ASSERT macros return from the function, which a constructor does not allow.
  SealingTest() {
    record.ticket = {0x12, 0x34, 0x56, 0x78};
    EXPECT_TRUE(deriveHeader(record, swapTables(), crypto, random));
  }

  std::uint8_t swapped(std::uint8_t b, int table) {
    byteSwap(&b, 1, swapTables()[table]);
    return b;
  }

  DirectCrypto crypto;
  // Keeps its place between calls, so a derivation inside a test draws other bytes than the
  // constructor did, yet each run of the test sees the same ones.
  RandomSource random = nettest::repeatableRandom(7);
  SealingRecord record;
  const Bytes msgpack{0x92, 0x93, 0x48, 0x01, 0x02, 0xA3, 'a', 'b', 'c'};
};

TEST_F(SealingTest, HeaderCarriesDigestSamplesAndChecksOfTheTicket) {
  const Bytes d = host::cipher::sha256(B(record.ticket));
  std::array<std::uint8_t, 4> h = record.digestSample;
  // The sample is stored swapped; table 0 gives back the plain bytes. The first of these selects
  // the place in the digest and the other three are the digest bytes found there.
  byteSwap(h.data(), 4, swapTables()[0]);
  const std::size_t j = h[0] % kDigestSampleBound;
  EXPECT_EQ(slice(d, j, j + 3), Bytes(h.begin() + 1, h.end()));
  // Both checks are computed over the plain sample, not over the swapped bytes that the record
  // holds and sends.
  EXPECT_EQ(record.checkValue, checkValueG(h));
  EXPECT_EQ(record.check, checkByteC(h, record.checkValue));

  EXPECT_EQ(record.saltCopy[0], swapped(record.salt[0], 1));
  EXPECT_EQ(slice(B(record.saltCopy), 1, 4), slice(B(record.salt), 1, 4));
  EXPECT_EQ(record.padCopy, swapped(record.pad, 3));

  // The start n is 0 to 15, so the four-byte window ends by byte 19 of the 32-byte digest. With a
  // first digest byte of 20 and the ticket's 0x12 (18), 38 % 16 gives 6. Only the high nibble of
  // windowIndex carries n.
  const std::size_t n = (d[0] + record.ticket[0]) % 16;
  EXPECT_EQ(record.windowIndex >> 4, static_cast<int>(n));
  EXPECT_EQ(B(record.digestWindow), slice(d, n, n + 4));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(record.windowCopy[i], swapped(record.digestWindow[i], 2));
}

TEST_F(SealingTest, KeysAndVectorsAreFormedFromTheHeaderBytes) {
  // Each half is 4 + 4 + 2 + 6 = 16 bytes and is repeated to make a 32-byte key. The salt enters
  // in its swapped copy, while the packet carries the plain salt, so a receiver has to redo the
  // swap.
  const Bytes k2half =
      cat({B(record.saltCopy), B(record.digestSample), {record.checkValue, record.check}, B(record.outerSalt)});
  EXPECT_EQ(B(record.key2), cat({k2half, k2half}));
  // The inner key likewise takes the swapped copies of the window and the pad byte, whereas the
  // middle block carries the plain ones.
  const Bytes k1half =
      cat({B(record.innerSalt), B(record.windowCopy), {record.padCopy, record.windowIndex}, B(record.innerTail)});
  EXPECT_EQ(B(record.key1), cat({k1half, k1half}));

  // The vectors come from the plain salt, and here check precedes checkValue, the reverse of their
  // order in key2. Changing either detail gives other vectors from the same header.
  const Bytes e =
      host::cipher::sha512(cat({{record.check, record.checkValue}, B(record.salt), B(record.digestSample)}));
  // With e[3] = 60 the outer vector starts at 8 + 10 = 18 and covers bytes 18 to 33. The two
  // ranges may overlap.
  const std::size_t o2 = 8 + e[3] % 25, o1 = 16 + e[61] % 33;
  EXPECT_EQ(B(record.vector2), slice(e, o2, o2 + 16));
  EXPECT_EQ(B(record.vector1), slice(e, o1, o1 + 16));
}

// deriveHeader keeps the ticket and draws the rest anew, so calling it again on a used record is
// enough to get new keys.
TEST_F(SealingTest, FreshDerivationsDrawFreshMaterial) {
  SealingRecord again = record;
  ASSERT_TRUE(deriveHeader(again, swapTables(), crypto, random));
  EXPECT_EQ(again.ticket, record.ticket);
  EXPECT_NE(again.salt, record.salt);
  EXPECT_NE(again.key1, record.key1);
  EXPECT_NE(again.key2, record.key2);
}

TEST_F(SealingTest, OuterBlockFollowsTheLayoutByteForByte) {
  const Bytes raw = nettest::rawPacket(msgpack);
  const std::uint32_t time = 0x5F001234;
  // A constant source makes the one random byte of the inner block, its last, predictable; without
  // that the expected bytes could not be written down.
  const auto outer = sealBlock(record, raw, time, crypto, nettest::constantRandom(0xAB));
  ASSERT_TRUE(outer);

  // Marker, ticket, time with its high byte first, packet, filler: 1 + 4 + 4 + 1 = 10 bytes around
  // the packet.
  const Bytes inner = cat({{0x0F}, B(record.ticket), {0x5F, 0x00, 0x12, 0x34}, raw, {0xAB}});
  EXPECT_EQ(inner.size(), raw.size() + 10);
  const Bytes e1 = *host::cipher::encryptBinary(inner, B(record.key1), B(record.vector1));
  // key1 depends on the window, pad byte, inner salt and tail that travel here, so a receiver must
  // open the outer layer before it can form the inner key.
  const Bytes middle =
      cat({{record.pad, record.windowIndex}, B(record.digestWindow), B(record.innerSalt), e1, B(record.innerTail)});
  EXPECT_EQ(middle.size(), e1.size() + 16);
  const Bytes e2 = *host::cipher::encryptBinary(middle, B(record.key2), B(record.vector2));
  const Bytes expected =
      cat({{record.check}, B(record.digestSample), B(record.salt), e2, {record.checkValue}, B(record.outerSalt)});
  EXPECT_EQ(expected.size(), e2.size() + 16);
  EXPECT_EQ(*outer, expected);

  const auto text = seal(record, raw, time, crypto, nettest::constantRandom(0xAB));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, core::base64::encode(expected));
}

TEST_F(SealingTest, UnsealingGivesTheMessagePackBytesWithoutTheLengthAndTheTime) {
  const auto text = seal(record, nettest::rawPacket(msgpack), 987654321u, crypto, random);
  ASSERT_TRUE(text);
  // unseal writes the headers it reads into the record it is given, so the receiver gets a copy
  // and the sender's record stays untouched.
  SealingRecord receiver = record;
  const auto opened = unseal(receiver, *text, swapTables(), crypto);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->payload, msgpack);
  EXPECT_EQ(opened->serverTime, 987654321u);
}

TEST_F(SealingTest, UnsealingRebuildsTheSendersKeysFromTheHeaders) {
  const auto text = seal(record, nettest::rawPacket(msgpack), 1, crypto, random);
  ASSERT_TRUE(text);
  SealingRecord receiver;  // knows nothing of the sender's header material
  receiver.ticket = record.ticket;
  ASSERT_TRUE(unseal(receiver, *text, swapTables(), crypto));
  EXPECT_EQ(receiver.key1, record.key1);
  EXPECT_EQ(receiver.key2, record.key2);
  EXPECT_EQ(receiver.vector1, record.vector1);
  EXPECT_EQ(receiver.vector2, record.vector2);
  EXPECT_EQ(receiver.digestSample, record.digestSample);
  // windowCopy is not sent: equality here means the receiver rebuilt it from the plain window with
  // the swap table.
  EXPECT_EQ(receiver.windowCopy, record.windowCopy);
}

TEST_F(SealingTest, AfterAReplyTheNextRequestCarriesTheReplysOuterHeader) {
  // The other side seals a reply with header material of its own for the same ticket.
  SealingRecord server;
  server.ticket = record.ticket;
  ASSERT_TRUE(deriveHeader(server, swapTables(), crypto, nettest::repeatableRandom(99)));
  const auto reply = seal(server, nettest::rawPacket({0x90}), 5, crypto, random);
  ASSERT_TRUE(reply);
  // A successful unseal replaces the record's header material with the reply's. sealBlock draws no
  // new header, so the next request goes out under the reply's keys.
  ASSERT_TRUE(unseal(record, *reply, swapTables(), crypto));

  const auto request = sealBlock(record, nettest::rawPacket(msgpack), 6, crypto, random);
  ASSERT_TRUE(request);
  const Bytes replyOuter = *core::base64::decode(*reply);
  EXPECT_EQ(slice(*request, 0, 9), slice(replyOuter, 0, 9));  // C, H, R
  EXPECT_EQ(slice(*request, request->size() - 7, request->size()),
            slice(replyOuter, replyOuter.size() - 7, replyOuter.size()));  // G, S
}

TEST_F(SealingTest, AFailedUnsealLeavesTheRecordAsItWas) {
  const auto text = seal(record, nettest::rawPacket(msgpack), 1, crypto, random);
  ASSERT_TRUE(text);
  Bytes outer = *core::base64::decode(*text);
  // The first nine bytes are plain header, so index 12 lies in the first cipher block. That block
  // decrypts to the fields key1 is formed from.
  outer[12] ^= 0x40;  // damage the middle cipher text
  const std::string damaged = core::base64::encode(outer);
  // The other bodies fail earlier: text that does not decode, nothing at all, three bytes, 15
  // bytes where the plain header alone takes 16, and a text whose lost last group leaves a cipher
  // text that is not whole blocks.
  for (const std::string& body : {damaged, std::string("not base64!"), std::string(""), std::string("AAAA"),
                                  core::base64::encode(Bytes(15, 1)), text->substr(0, text->size() - 4)}) {
    SealingRecord receiver = record;
    const SealingRecord before = receiver;
    EXPECT_FALSE(unseal(receiver, body, swapTables(), crypto)) << body;
    EXPECT_EQ(receiver.key1, before.key1);
    EXPECT_EQ(receiver.key2, before.key2);
    EXPECT_EQ(receiver.digestSample, before.digestSample);
    EXPECT_EQ(receiver.salt, before.salt);
  }
}

// An inner block built by hand around a given marker, sealed with the record's keys.
std::string sealInnerByHand(const SealingRecord& r, const Bytes& inner) {
  // The inner bytes are sealed as given, without any check, so tests can build blocks that seal
  // itself would not produce. The inner layer must come first, since its cipher text is part of
  // the middle block.
  const Bytes e1 = *host::cipher::encryptBinary(inner, B(r.key1), B(r.vector1));
  const Bytes middle = cat({{r.pad, r.windowIndex}, B(r.digestWindow), B(r.innerSalt), e1, B(r.innerTail)});
  const Bytes e2 = *host::cipher::encryptBinary(middle, B(r.key2), B(r.vector2));
  return core::base64::encode(cat({{r.check}, B(r.digestSample), B(r.salt), e2, {r.checkValue}, B(r.outerSalt)}));
}

TEST_F(SealingTest, AnInnerMarkerOfSixteenOrMoreIsRefused) {
  // Everything except the marker is well formed and the same in each case, so the marker alone
  // decides the result. 0x0F is the last value accepted and 0x10 the first refused.
  const Bytes rest = cat({B(record.ticket), {0, 0, 0, 9}, nettest::rawPacket(msgpack), {0x00}});
  for (std::uint8_t marker : {0x00, 0x0F}) {
    SealingRecord receiver = record;
    const auto ok = unseal(receiver, sealInnerByHand(record, cat({{marker}, rest})), swapTables(), crypto);
    ASSERT_TRUE(ok) << int(marker);
    EXPECT_EQ(ok->payload, msgpack);
  }
  for (std::uint8_t marker : {0x10, 0x80, 0xFF}) {
    SealingRecord receiver = record;
    EXPECT_FALSE(unseal(receiver, sealInnerByHand(record, cat({{marker}, rest})), swapTables(), crypto)) << int(marker);
  }
}

TEST_F(SealingTest, AnInnerBlockTooShortForItsFieldsIsRefused) {
  SealingRecord receiver = record;
  EXPECT_FALSE(unseal(receiver, sealInnerByHand(record, Bytes(13, 0x01)), swapTables(), crypto));
  receiver = record;
  // Marker 1, ticket 4, time 4, length 4 and filler 1 make 14 bytes, the smallest block that
  // opens, with an empty payload. Its ticket and length are all 0x01 bytes and it still opens:
  // unseal compares neither, unlike the server's checks.
  const auto empty = unseal(receiver, sealInnerByHand(record, Bytes(14, 0x01)), swapTables(), crypto);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->payload.empty());
}

TEST_F(SealingTest, AnEmptyPacketAndALargeOneRoundTrip) {
  // 70000 bytes is more than a 16-bit length can express.
  Bytes large(70000);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 31);
  for (const Bytes& body : {Bytes{}, large}) {
    const auto text = seal(record, nettest::rawPacket(body), 3, crypto, random);
    ASSERT_TRUE(text);
    SealingRecord receiver = record;
    const auto opened = unseal(receiver, *text, swapTables(), crypto);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->payload, body);
  }
}

// The outer block for an inner block, each layer built as a separate block with `encipher`.
template <typename Encipher>
Bytes outerByHand(const SealingRecord& r, const Bytes& inner, Encipher encipher) {
  // The same `encipher` serves both layers, so a cipher that lengthens its text does so twice, and
  // the second time over the already longer middle block.
  const Bytes e1 = encipher(inner, B(r.key1), B(r.vector1));
  const Bytes middle = cat({{r.pad, r.windowIndex}, B(r.digestWindow), B(r.innerSalt), e1, B(r.innerTail)});
  const Bytes e2 = encipher(middle, B(r.key2), B(r.vector2));
  return cat({{r.check}, B(r.digestSample), B(r.salt), e2, {r.checkValue}, B(r.outerSalt)});
}

// Lengths 0 to 80 and around the block and size boundaries further up.
std::vector<std::size_t> packetLengths() {
  std::vector<std::size_t> all;
  // Lengths 0 to 80 meet every remainder modulo 16 five times. Further up, 1014 and 8182 matter
  // because the ten added bytes bring the inner block to exactly 1024 and 8192.
  for (std::size_t n = 0; n <= 80; ++n) all.push_back(n);
  for (std::size_t n : {127u, 128u, 129u, 300u, 1014u, 1015u, 1016u, 1017u, 8182u, 8183u, 8192u, 8199u}) {
    all.push_back(n);
  }
  return all;
}

Bytes packetOf(std::size_t n) {
  Bytes raw(n);
  // The length is mixed into the bytes, so packets of different lengths differ from the start and
  // leftovers of an earlier one would show. The first four bytes are not a true length field.
  for (std::size_t i = 0; i < n; ++i) raw[i] = static_cast<std::uint8_t>(i * 13 + n);
  return raw;
}

// Sealing on a provider that offers only the four basic calls (as a host bridge does), with a
// cipher that may lengthen its text by any amount: here AES-CBC followed by a 21-byte tail that
// decryption checks and strips, so no layer is a whole number of blocks.
class LongerCipherText : public nettest::HostCipherCrypto {
public:
  static Bytes tail() { return Bytes(21, 0x6B); }
  // Static, so that the test can build its expected bytes with the very cipher the provider uses.
  static std::optional<Bytes> encipher(const Bytes& d, const Bytes& k, const Bytes& v) {
    auto e = host::cipher::encryptBinary(d, k, v);
    if (e) e->insert(e->end(), 21, 0x6B);
    return e;
  }
  std::optional<Bytes> encrypt(const Bytes& d, const Bytes& k, const Bytes& v) override { return encipher(d, k, v); }
  std::optional<Bytes> decrypt(const Bytes& d, const Bytes& k, const Bytes& v) override {
    // The size test must come first: with fewer than 21 bytes, d.end() - 21 would point before the
    // start of the data.
    if (d.size() < 21 || !std::equal(d.end() - 21, d.end(), tail().begin())) return std::nullopt;
    return host::cipher::decryptBinary(Bytes(d.begin(), d.end() - 21), k, v);
  }
};

using HostCipherOnly = nettest::HostCipherCrypto;

TEST_F(SealingTest, EveryPacketLengthSealsToTheLayoutsBytesAndOpensAgain) {
  HostCipherOnly basic;
  LongerCipherText longer;
  const auto aes = [](const Bytes& d, const Bytes& k, const Bytes& v) { return *host::cipher::encryptBinary(d, k, v); };
  const auto aesWithTail = [](const Bytes& d, const Bytes& k, const Bytes& v) {
    return *LongerCipherText::encipher(d, k, v);
  };
  const std::uint32_t time = 0x01020304;
  for (std::size_t n : packetLengths()) {
    const Bytes raw = packetOf(n);
    const Bytes inner = cat({{kInnerMarker}, B(record.ticket), {0x01, 0x02, 0x03, 0x04}, raw, {0xC3}});
    const Bytes expected = outerByHand(record, inner, aes);
    // For an empty packet the inner 10 bytes become 16 + 21 = 37, the middle block 53, its cipher
    // text 64 + 21 = 85 and the outer block 101. Code that assumed whole blocks would go wrong
    // here.
    const Bytes expectedLonger = outerByHand(record, inner, aesWithTail);
    struct Provider {
      SealingCrypto& crypto;
      const Bytes& outer;
    };
    for (const Provider& p :
         {Provider{crypto, expected}, Provider{basic, expected}, Provider{longer, expectedLonger}}) {
      EXPECT_EQ(sealBlock(record, raw, time, p.crypto, nettest::constantRandom(0xC3)), p.outer) << n;
      const auto text = seal(record, raw, time, p.crypto, nettest::constantRandom(0xC3));
      ASSERT_TRUE(text) << n;
      EXPECT_EQ(*text, core::base64::encode(p.outer)) << n;

      // An empty record is enough to open the layers: the keys come from the headers in the
      // packet, and the ticket is found inside.
      const auto opened = openLayers(SealingRecord{}, *text, swapTables(), p.crypto);
      ASSERT_TRUE(opened) << n;
      EXPECT_EQ(opened->inner, inner) << n;
      EXPECT_EQ(opened->record.key1, record.key1) << n;
      EXPECT_EQ(opened->record.vector2, record.vector2) << n;
      // openBlock works within the buffer it is given, hence the copy. Afterwards the inner block
      // starts at kInnerBlockAt and the buffer ends where that block ends, with the trailing
      // fields and cipher padding cut off.
      Bytes block = p.outer;
      SealingRecord inPlace;
      ASSERT_TRUE(openBlock(inPlace, block, swapTables(), p.crypto)) << n;
      EXPECT_EQ(slice(block, kInnerBlockAt, block.size()), inner) << n;
      EXPECT_EQ(inPlace.key2, record.key2) << n;
      EXPECT_EQ(inPlace.vector1, record.vector1) << n;

      SealingRecord receiver;
      const auto reply = unseal(receiver, *text, swapTables(), p.crypto);
      // The payload follows the 4-byte length: a packet shorter than that carries none.
      ASSERT_EQ(reply.has_value(), n >= 4) << n;
      if (reply) {
        EXPECT_EQ(reply->payload, slice(raw, 4, n)) << n;
        EXPECT_EQ(reply->serverTime, time) << n;
      }
    }
  }
}

// A provider whose cipher seals and opens another packet on the same thread while it works (as a
// host bridge might, and sealing reuses a per-thread buffer): the outer packet comes out whole.
class NestingCipher : public HostCipherOnly {
public:
  explicit NestingCipher(const SealingRecord& r) : record(r) {}
  std::optional<Bytes> encrypt(const Bytes& d, const Bytes& k, const Bytes& v) override { return nest(d, k, v, true); }
  std::optional<Bytes> decrypt(const Bytes& d, const Bytes& k, const Bytes& v) override { return nest(d, k, v, false); }
  int nested = 0;

private:
  // The nested round trip runs before d is read, so a shared buffer that the outer packet still
  // needed would be overwritten by then. It uses its own DirectCrypto, which keeps the nesting one
  // level deep, and counts only round trips that succeed.
  std::optional<Bytes> nest(const Bytes& d, const Bytes& k, const Bytes& v, bool encrypting) {
    DirectCrypto inner;
    const auto text = seal(record, packetOf(900), 7, inner, nettest::constantRandom(1));
    SealingRecord receiver;
    if (text && unseal(receiver, *text, swapTables(), inner)) ++nested;
    return encrypting ? host::cipher::encryptBinary(d, k, v) : host::cipher::decryptBinary(d, k, v);
  }
  SealingRecord record;
};

TEST_F(SealingTest, ACipherThatSealsWhileItWorksLeavesTheOuterPacketWhole) {
  NestingCipher nesting(record);
  // The nested packet has 900 bytes, so the outer one is smaller in two rounds and larger in the
  // third.
  for (std::size_t n : {std::size_t{20}, std::size_t{300}, std::size_t{3000}}) {
    const Bytes raw = packetOf(n);
    const Bytes inner = cat({{kInnerMarker}, B(record.ticket), {0, 0, 0, 5}, raw, {0x11}});
    const auto aes = [](const Bytes& d, const Bytes& k, const Bytes& v) {
      return *host::cipher::encryptBinary(d, k, v);
    };
    const auto text = seal(record, raw, 5, nesting, nettest::constantRandom(0x11));
    ASSERT_TRUE(text) << n;
    EXPECT_EQ(*text, core::base64::encode(outerByHand(record, inner, aes))) << n;
    SealingRecord receiver;
    const auto reply = unseal(receiver, *text, swapTables(), nesting);
    ASSERT_TRUE(reply) << n;
    EXPECT_EQ(reply->payload, slice(raw, 4, n)) << n;
  }
  EXPECT_EQ(nesting.nested, 12);  // two cipher calls per seal and per unseal, three lengths
}

// A provider whose digests are missing: nothing can be derived and the record stays as it was.
class NoDigests : public SealingCrypto {
public:
  std::optional<Bytes> encrypt(const Bytes& d, const Bytes& k, const Bytes& v) override {
    return cipher.encrypt(d, k, v);
  }
  std::optional<Bytes> decrypt(const Bytes& d, const Bytes& k, const Bytes& v) override {
    return cipher.decrypt(d, k, v);
  }
  // Only the digests fail while the cipher keeps working, so a failure in the test can come from
  // nothing else.
  std::optional<Bytes> sha256(const Bytes&) override { return std::nullopt; }
  std::optional<Bytes> sha512(const Bytes&) override { return std::nullopt; }

private:
  DirectCrypto cipher;
};

TEST_F(SealingTest, WithoutDigestsDerivationFailsAndChangesNothing) {
  NoDigests none;
  SealingRecord copy = record;
  EXPECT_FALSE(deriveHeader(copy, swapTables(), none, random));
  EXPECT_EQ(copy.key1, record.key1);
  EXPECT_EQ(copy.digestSample, record.digestSample);
  // Having a complete header does not help: the vectors are cut from a SHA-512 digest, so formKeys
  // has to report failure as well.
  EXPECT_FALSE(formKeys(copy, none));
}

}  // namespace
