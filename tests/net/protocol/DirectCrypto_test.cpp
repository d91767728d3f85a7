// DirectCrypto against host::cipher (the desktop host's functions), byte for byte, through its
// four basic calls, its in-place forms and its raw steps; and the in-place forms every provider
// inherits, which go through the basic calls.
#include "net/protocol/DirectCrypto.h"
#include "net/support/HostCipherCrypto.h"

#include "host/Cipher.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace net::protocol;

// Filler that any run can repeat. The i >> 3 term adds one more every eight bytes, so the sequence
// does not start over at 256 as i * 37 alone would: with seed 3, b[0] is 3 and b[8] is 3 + 296 + 1
// = 300, kept as 44, while b[256] is 35.
Bytes pattern(std::size_t length, std::uint8_t seed) {
  Bytes b(length);
  for (std::size_t i = 0; i < length; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 37 + (i >> 3));
  return b;
}

// Each seed gives its own key, since the first byte is seed * 3 in eight bits: keyOf(1) begins 3,
// 4, 5 and keyOf(7) begins 21, 22, 23.
CipherKey keyOf(std::uint8_t seed) {
  CipherKey k;
  for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<std::uint8_t>(seed * 3 + i);
  return k;
}

// The first byte is the seed itself, so two seeds never share a vector; vectorOf(2) begins 2, 9,
// 20.
CipherVector vectorOf(std::uint8_t seed) {
  CipherVector v;
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(seed ^ (i * 11));
  return v;
}

// The basic calls take key and vector as Bytes and check their lengths when called; the in-place
// forms take the fixed arrays. This copies the one into the other so both can be given the same
// values.
template <std::size_t N>
Bytes B(const std::array<std::uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

// Lengths around every block boundary up to a few blocks, and two long ones.
std::vector<std::size_t> lengths() {
  std::vector<std::size_t> all;
  // Crosses the 16-byte cipher blocks at 16, 32, 48 and 64, and also 55 to 56, where SHA-256
  // padding spills into a second block.
  for (std::size_t n = 0; n <= 70; ++n) all.push_back(n);
  for (std::size_t n : {255u, 256u, 257u, 8191u, 8192u, 8193u}) all.push_back(n);
  return all;
}

// Sealing's in-place forms on a provider that offers only the four basic calls.
using BasicCalls = nettest::HostCipherCrypto;

TEST(DirectCrypto, BasicCallsMatchTheHostCipher) {
  DirectCrypto direct;
  const CipherKey key = keyOf(1);
  const CipherVector vector = vectorOf(2);
  for (std::size_t n : lengths()) {
    const Bytes data = pattern(n, static_cast<std::uint8_t>(n));
    const auto expected = host::cipher::encryptBinary(data, B(key), B(vector));
    ASSERT_TRUE(expected);
    EXPECT_EQ(direct.encrypt(data, B(key), B(vector)), expected) << n;
    // Deciphers the host's output, not this provider's own, so a mistake made alike in both
    // directions cannot cancel out.
    EXPECT_EQ(direct.decrypt(*expected, B(key), B(vector)), data) << n;
    EXPECT_EQ(direct.sha256(data), host::cipher::sha256(data)) << n;
    EXPECT_EQ(direct.sha512(data), host::cipher::sha512(data)) << n;
  }
}

TEST(DirectCrypto, RefusesWhatTheHostCipherRefuses) {
  DirectCrypto direct;
  const Bytes key = B(keyOf(1)), vector = B(vectorOf(2));
  // 40 bytes pad to 48. Each refusal below then spoils one thing: the key's length, the vector's
  // length, the text or the key itself.
  const Bytes sealed = *direct.encrypt(pattern(40, 9), key, vector);
  EXPECT_FALSE(direct.encrypt(pattern(5, 1), Bytes(31, 1), vector));
  EXPECT_FALSE(direct.encrypt(pattern(5, 1), key, Bytes(15, 1)));
  EXPECT_FALSE(direct.decrypt(sealed, Bytes(33, 1), vector));
  EXPECT_FALSE(direct.decrypt(Bytes{}, key, vector));
  // 47 bytes are not a whole number of 16-byte blocks.
  EXPECT_FALSE(direct.decrypt(Bytes(sealed.begin(), sealed.end() - 1), key, vector));
  // A wrong key leaves garbage whose padding does not hold (for this key, vector and text).
  EXPECT_FALSE(direct.decrypt(sealed, B(keyOf(7)), vector));
  // Shows that the refusal comes from these inputs and not from the provider. About one wrong key
  // in 256 leaves a last byte that passes as padding, so new seeds or text here need checking
  // again.
  EXPECT_FALSE(host::cipher::decryptBinary(sealed, B(keyOf(7)), vector));
}

// Every TEST_P runs twice: with true on DirectCrypto, with false on the provider whose in-place
// forms are the inherited ones. Both must give the same results.
class InPlace : public ::testing::TestWithParam<bool> {
protected:
  SealingCrypto& crypto() {
    if (GetParam()) return direct;
    return basic;
  }
  DirectCrypto direct;
  BasicCalls basic;
};

TEST_P(InPlace, EnciphersAfterTheKeptPrefixAndEndsTheBufferAfterTheResult) {
  const CipherKey key = keyOf(4);
  const CipherVector vector = vectorOf(5);
  for (std::size_t n : lengths()) {
    const Bytes prefix = pattern(11, 0xA0);
    const Bytes data = pattern(n, static_cast<std::uint8_t>(n + 1));
    Bytes buffer = prefix;
    buffer.insert(buffer.end(), data.begin(), data.end());
    buffer.insert(buffer.end(), {0xEE, 0xEE, 0xEE});  // beyond the range: dropped
    // The range starts after the 11 prefix bytes. For n = 16 the padding makes 32 sealed bytes, so
    // the buffer must end at 43, with the three 0xEE bytes gone and not pushed along.
    ASSERT_TRUE(crypto().encryptInPlace(buffer, prefix.size(), n, key, vector)) << n;
    Bytes expected = prefix;
    const Bytes sealed = *host::cipher::encryptBinary(data, B(key), B(vector));
    expected.insert(expected.end(), sealed.begin(), sealed.end());
    EXPECT_EQ(buffer, expected) << n;

    buffer.insert(buffer.end(), {0xDD, 0xDD});
    // The length passed is that of the sealed text, not n; the call removes the padding and must
    // cut the buffer back to 11 + n, dropping the two 0xDD bytes as well.
    ASSERT_TRUE(crypto().decryptInPlace(buffer, prefix.size(), sealed.size(), key, vector)) << n;
    Bytes plain = prefix;
    plain.insert(plain.end(), data.begin(), data.end());
    EXPECT_EQ(buffer, plain) << n;
  }
}

TEST_P(InPlace, DecipheringRefusesBadInput) {
  const CipherKey key = keyOf(4);
  const CipherVector vector = vectorOf(5);
  Bytes empty{1, 2, 3};
  // An empty range at the very end of the buffer: within bounds, but with no block to hold
  // padding.
  EXPECT_FALSE(crypto().decryptInPlace(empty, 3, 0, key, vector));
  Bytes ragged = pattern(20, 3);
  // 2 + 17 is 19, inside the 20 bytes, so only the ragged length can be the reason for refusal.
  EXPECT_FALSE(crypto().decryptInPlace(ragged, 2, 17, key, vector));
  Bytes wrongKey = *host::cipher::encryptBinary(pattern(40, 9), B(key), B(vector));
  EXPECT_FALSE(crypto().decryptInPlace(wrongKey, 0, wrongKey.size(), keyOf(7), vector));
}

TEST_P(InPlace, DigestsMatchTheHostDigests) {
  // 111 bytes plus the marker byte and the 16-byte length just fill one 128-byte SHA-512 block;
  // 112 need a second. At 0 the data pointer may be null.
  for (std::size_t n : {std::size_t{0}, std::size_t{10}, std::size_t{111}, std::size_t{112}, std::size_t{1000}}) {
    const Bytes data = pattern(n, 3);
    std::array<std::uint8_t, 32> d256{};
    std::array<std::uint8_t, 64> d512{};
    ASSERT_TRUE(crypto().sha256Of(data.data(), data.size(), d256));
    ASSERT_TRUE(crypto().sha512Of(data.data(), data.size(), d512));
    EXPECT_EQ(B(d256), host::cipher::sha256(data)) << n;
    EXPECT_EQ(B(d512), host::cipher::sha512(data)) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Providers, InPlace, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Direct" : "BasicCallsOnly"; });

TEST(DirectCrypto, RawStepsWorkOutOfPlaceAndAfterAFailure) {
  const CipherKey key = keyOf(8);
  const CipherVector vector = vectorOf(9);
  const Bytes data = pattern(100, 1);
  // Padding adds from 1 to 16 bytes, so this is always room enough; 100 bytes become 112, and the
  // returned count trims the rest.
  Bytes out(data.size() + 16);
  const auto n = DirectCrypto::encryptCbc(data.data(), data.size(), out.data(), key.data(), vector.data());
  ASSERT_TRUE(n);
  out.resize(*n);
  EXPECT_EQ(out, host::cipher::encryptBinary(data, B(key), B(vector)));
  // A failed decryption (bad padding) must not spoil the next call on this thread's context.
  Bytes scratch(out.size());
  EXPECT_FALSE(DirectCrypto::decryptCbc(out.data(), out.size(), scratch.data(), keyOf(7).data(), vector.data()));
  const auto m = DirectCrypto::decryptCbc(out.data(), out.size(), scratch.data(), key.data(), vector.data());
  ASSERT_TRUE(m);
  scratch.resize(*m);
  EXPECT_EQ(scratch, data);
}

TEST(DirectCrypto, ThreadsCipherAtTheSameTime) {
  constexpr int kThreads = 4;
  // One int per thread, each written by its own thread alone, so no lock is needed; they are read
  // only after every join.
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&failures, t] {
      DirectCrypto direct;
      const auto seed = static_cast<std::uint8_t>(t * 50);
      for (int round = 0; round < 200; ++round) {
        // Lengths run over 0 to 299 out of step with the blocks: round 42 gives 294, round 43
        // gives 1.
        const Bytes data = pattern(static_cast<std::size_t>(round * 7 % 300), seed);
        const Bytes key = B(keyOf(seed)), vector = B(vectorOf(static_cast<std::uint8_t>(round)));
        const auto sealed = direct.encrypt(data, key, vector);
        if (!sealed || *sealed != host::cipher::encryptBinary(data, key, vector) ||
            direct.decrypt(*sealed, key, vector) != data || direct.sha512(data) != host::cipher::sha512(data)) {
          ++failures[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

}  // namespace
