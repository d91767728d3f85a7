/*
 * Checks the cipher functions against known answers, by round trips, and with damaged or
 * mismatched input that must be refused. The binary form takes a 32-byte key and a 16-byte vector
 * and pads to whole blocks, so a wrong key shows up only through the padding. The text form
 * accepts keys and vectors of other lengths, returns base64 and carries a tag that covers the
 * nonce, the body and the vector. Refusal comes back as an empty optional, which is why the tests
 * assert a value before they dereference one.
 */
#include "host/Cipher.h"

#include "core/Base64.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>

namespace {

using host::Bytes;
namespace cipher = host::cipher;

// Copies by length, so zero bytes inside the text are kept and no terminator is added.
Bytes fromText(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

Bytes fromHex(const std::string& hex) {
  Bytes out;
  // Written as i + 1 < size so that an empty string does not wrap below zero and a lone last digit
  // is dropped: "abc" gives the single byte 0xab.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

std::string toHex(const Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    // High half first: 0xba becomes "ba". The digits are lower case, so the expected strings must
    // be too.
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

TEST(CipherDigest, Sha256KnownAnswers) {
  EXPECT_EQ(toHex(cipher::sha256(fromText("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(toHex(cipher::sha256({})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(CipherDigest, Sha512KnownAnswer) {
  EXPECT_EQ(toHex(cipher::sha512(fromText("abc"))),
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
            "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
}

// AES-256-CBC, the four-block example of NIST SP 800-38A (F.2.5); PKCS#7 adds one whole block.
TEST(CipherBinary, MatchesTheNistCbcExampleAndAddsAPaddingBlock) {
  const Bytes key = fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const Bytes vector = fromHex("000102030405060708090a0b0c0d0e0f");
  const Bytes plain = fromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const std::string expected =
      "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
      "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";
  const auto sealed = cipher::encryptBinary(plain, key, vector);
  ASSERT_TRUE(sealed.has_value());
  // Four blocks of 16 bytes plus the padding block: 64 + 16 = 80.
  ASSERT_EQ(sealed->size(), 80u);
  // Only the first 64 bytes have a published counterpart. The padding block is covered by the
  // decryption that follows, where an empty optional would not equal the plain bytes.
  EXPECT_EQ(toHex(Bytes(sealed->begin(), sealed->begin() + 64)), expected);
  EXPECT_EQ(cipher::decryptBinary(*sealed, key, vector), plain);
}

class CipherBinaryRoundTrip : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CipherBinaryRoundTrip, DecryptInvertsEncryptAndPadsToWholeBlocks) {
  const Bytes key(32, 0x42);
  const Bytes vector(16, 0x07);
  Bytes data(GetParam());
  // The step 31 is odd, so all 256 byte values appear before the pattern repeats, and neighbouring
  // blocks differ. A swapped or repeated block would therefore show.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31 + 5);
  const auto sealed = cipher::encryptBinary(data, key, vector);
  ASSERT_TRUE(sealed.has_value());
  // A full block is added even when the data already fits: 15 bytes give 16, 16 give 32, and 1000
  // give 1008.
  EXPECT_EQ(sealed->size(), (data.size() / 16 + 1) * 16);
  EXPECT_EQ(cipher::decryptBinary(*sealed, key, vector), data);
}

// The lengths cover no data, both sides of a block border and many blocks.
INSTANTIATE_TEST_SUITE_P(Lengths, CipherBinaryRoundTrip, ::testing::Values(0u, 1u, 15u, 16u, 17u, 1000u));

TEST(CipherBinary, RefusesWrongKeyOrVectorSizes) {
  const Bytes data = fromText("packet");
  EXPECT_FALSE(cipher::encryptBinary(data, Bytes(31, 1), Bytes(16, 1)).has_value());
  EXPECT_FALSE(cipher::encryptBinary(data, Bytes(33, 1), Bytes(16, 1)).has_value());
  EXPECT_FALSE(cipher::encryptBinary(data, Bytes(32, 1), Bytes(12, 1)).has_value());
  EXPECT_FALSE(cipher::encryptBinary(data, Bytes(32, 1), {}).has_value());
  // Sealed with valid sizes, so the two refusals that follow can only come from the sizes passed
  // to decryption.
  const auto sealed = cipher::encryptBinary(data, Bytes(32, 1), Bytes(16, 1));
  ASSERT_TRUE(sealed.has_value());
  // Sixteen bytes is a valid AES key length, but this function takes 32 only.
  EXPECT_FALSE(cipher::decryptBinary(*sealed, Bytes(16, 1), Bytes(16, 1)).has_value());
  EXPECT_FALSE(cipher::decryptBinary(*sealed, Bytes(32, 1), Bytes(17, 1)).has_value());
}

TEST(CipherBinary, RefusesBadPaddingAndPartialBlocks) {
  const Bytes key(32, 9);
  const Bytes vector(16, 3);
  const auto sealed = cipher::encryptBinary(fromText("sixteen byte msg"), key, vector);
  ASSERT_TRUE(sealed.has_value());
  // The last block is pure padding (16 x 0x10); a wrong key turns it into noise that fails the
  // padding check (with overwhelming probability for this fixed input).
  EXPECT_FALSE(cipher::decryptBinary(*sealed, Bytes(32, 10), vector).has_value());
  // Flipping the last byte of the second-to-last block flips the last padding byte.
  Bytes altered = *sealed;
  // The sealed data is 32 bytes, so this is index 15, the end of the first block. CBC xors that
  // block into the next one on decryption, which turns the last padding byte from 0x10 into 0x11,
  // more than a block can hold.
  altered[altered.size() - 17] ^= 0x01;
  EXPECT_FALSE(cipher::decryptBinary(altered, key, vector).has_value());
  // 31 bytes is not a whole number of blocks.
  Bytes truncated(sealed->begin(), sealed->end() - 1);
  EXPECT_FALSE(cipher::decryptBinary(truncated, key, vector).has_value());
  // Even empty data seals to one block, so input of no bytes is never valid.
  EXPECT_FALSE(cipher::decryptBinary({}, key, vector).has_value());
}

TEST(CipherText, RoundTripsWithTheSameKeyAndVector) {
  const Bytes vector = fromText("vector-bytes");
  // The last case passes its length explicitly, because the constructor would otherwise stop at
  // the leading zero byte. It shows that the text may hold any bytes.
  for (const std::string& plain : {std::string(), std::string("a"), std::string("{\"_0\":1,\"_1\":\"x\"}"),
                                   std::string(5000, 'z'), std::string("\0\x01\xff", 3)}) {
    const auto sealed = cipher::encryptText("key text", fromText(plain), vector);
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(cipher::decryptText("key text", *sealed, vector), plain);
  }
}

TEST(CipherText, OutputIsBase64OfNonceBodyAndTag) {
  const std::string plain = "hello world";
  const auto sealed = cipher::encryptText("k", fromText(plain), {});
  ASSERT_TRUE(sealed.has_value());
  const auto raw = core::base64::decode(*sealed);
  ASSERT_TRUE(raw.has_value());
  // The body is as long as the plain text; unlike the binary form, it has no padding.
  EXPECT_EQ(raw->size(), cipher::kTextNonceSize + plain.size() + cipher::kTextTagSize);
  // The body is enciphered: the plain text does not appear in it.
  EXPECT_EQ(std::string(raw->begin(), raw->end()).find(plain), std::string::npos);
}

TEST(CipherText, EveryCallDrawsAFreshNonce) {
  std::set<std::string> nonces;
  std::set<std::string> outputs;
  for (int i = 0; i < 50; ++i) {
    const auto sealed = cipher::encryptText("same key", fromText("same data"), fromText("same vector"));
    ASSERT_TRUE(sealed.has_value());
    outputs.insert(*sealed);
    const auto raw = core::base64::decode(*sealed);
    ASSERT_TRUE(raw.has_value());
    // The nonce is the front of the decoded bytes. With key, data and vector the same in all 50
    // calls, a set of 50 means no nonce came up twice.
    nonces.insert(std::string(raw->begin(), raw->begin() + cipher::kTextNonceSize));
  }
  EXPECT_EQ(nonces.size(), 50u);
  EXPECT_EQ(outputs.size(), 50u);
}

// One way to spoil a sealed text: apply changes the text, the key or the vector and returns what
// decryption made of it. The name also becomes the test's name, so it must be unique and made of
// letters, digits or underscores.
struct Tamper {
  const char* name;
  std::function<std::optional<std::string>(const std::string& sealed)> apply;
};

// Flips one bit of the decoded bytes and encodes them again, so the base64 stays valid and the
// refusal has to come from decryption itself. position receives the size, which lets a case count
// from the end. The input must be valid base64.
std::string alterByte(const std::string& sealed, std::function<std::size_t(std::size_t)> position) {
  Bytes raw = *core::base64::decode(sealed);
  raw[position(raw.size())] ^= 0x01;
  return core::base64::encode(raw);
}

// GoogleTest finds this through the namespace of Tamper and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const Tamper& tamper, std::ostream* out) {
  *out << tamper.name;
}

class CipherTextTamper : public ::testing::TestWithParam<Tamper> {};

// These sit at namespace scope so that the lambdas in the case list can use them without a
// capture.
const std::string kKey = "store key";
const Bytes kVector = fromText("bound vector");
const std::string kPlain = "the document text, long enough to have a body";

TEST_P(CipherTextTamper, IsDetected) {
  const auto sealed = cipher::encryptText(kKey, fromText(kPlain), kVector);
  ASSERT_TRUE(sealed.has_value());
  ASSERT_EQ(cipher::decryptText(kKey, *sealed, kVector), kPlain);  // untouched, it opens
  EXPECT_FALSE(GetParam().apply(*sealed).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CipherTextTamper,
    ::testing::Values(
        Tamper{"NonceByte",
               [](const std::string& s) {
                 return cipher::decryptText(kKey, alterByte(s, [](std::size_t) { return 0; }), kVector);
               }},
        Tamper{"BodyByte",
               [](const std::string& s) {
                 // 12 steps over the nonce and 5 goes into the body; kPlain is long enough for
                 // index 17 to lie before the tag.
                 return cipher::decryptText(kKey, alterByte(s, [](std::size_t) { return 12 + 5; }), kVector);
               }},
        Tamper{"TagByte",
               [](const std::string& s) {
                 return cipher::decryptText(kKey, alterByte(s, [](std::size_t n) { return n - 1; }), kVector);
               }},
        Tamper{"WrongKey", [](const std::string& s) { return cipher::decryptText("store kez", s, kVector); }},
        Tamper{"WrongVector", [](const std::string& s) { return cipher::decryptText(kKey, s, fromText("other")); }},
        Tamper{"MissingVector", [](const std::string& s) { return cipher::decryptText(kKey, s, {}); }},
        Tamper{"TruncatedByOneByte",
               [](const std::string& s) {
                 Bytes raw = *core::base64::decode(s);
                 raw.pop_back();
                 return cipher::decryptText(kKey, core::base64::encode(raw), kVector);
               }},
        Tamper{"ShorterThanNonceAndTag",
               [](const std::string& s) {
                 Bytes raw = *core::base64::decode(s);
                 // One byte less than a nonce and a tag need together, so the input cannot be
                 // split into its parts.
                 raw.resize(cipher::kTextNonceSize + cipher::kTextTagSize - 1);
                 return cipher::decryptText(kKey, core::base64::encode(raw), kVector);
               }},
        Tamper{"NotBase64",
               [](const std::string& s) {
                 std::string broken = s;
                 // The asterisk is not in the base64 alphabet, so decoding fails before any key is
                 // used.
                 broken[3] = '*';
                 return cipher::decryptText(kKey, broken, kVector);
               }},
        Tamper{"Empty", [](const std::string&) { return cipher::decryptText(kKey, "", kVector); }}),
    [](const ::testing::TestParamInfo<Tamper>& info) { return std::string(info.param.name); });

TEST(CipherText, EmptyPlainTextStillCarriesATag) {
  const auto sealed = cipher::encryptText(kKey, {}, kVector);
  ASSERT_TRUE(sealed.has_value());
  // Compared with an empty string rather than tested for a value alone: success with no text is a
  // different result from refusal.
  EXPECT_EQ(cipher::decryptText(kKey, *sealed, kVector), std::string());
  // With no body to garble, only the tag can tell that the key is wrong.
  EXPECT_FALSE(cipher::decryptText("other key", *sealed, kVector).has_value());
}

}  // namespace
