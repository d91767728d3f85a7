/*
 * Checks the Base64 encoder and decoder against each other, against fixed vectors and against
 * OpenSSL. Decoding returns an optional, so the tests first assert that it holds a value and only
 * then read the bytes. Malformed text must give an empty optional, while white space in the text
 * is skipped.
 */
#include "engine/Base64.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>

namespace {

struct Base64Case {
  std::string plain;
  std::string encoded;
};

class Base64RoundTrip : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64RoundTrip, EncodesAndDecodesKnownVectors) {
  const auto& c = GetParam();
  EXPECT_EQ(engine::base64::encode(c.plain), c.encoded);
  const auto decoded = engine::base64::decode(c.encoded);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(std::string(decoded->begin(), decoded->end()), c.plain);
}

// The RFC 4648 test vectors: every padding length.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64RoundTrip,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="},
                                           Base64Case{"foo", "Zm9v"}, Base64Case{"foob", "Zm9vYg=="},
                                           Base64Case{"fooba", "Zm9vYmE="}, Base64Case{"foobar", "Zm9vYmFy"}));

TEST(Base64Decode, KeepsBinaryBytesIncludingZero) {
  // Zeros at the front and in the middle would cut the data short if either side treated it as a C
  // string, and 255 and 128 have the high bit set. Five bytes also leave a final group of two.
  const std::vector<std::uint8_t> bytes{0, 255, 128, 0, 1};
  const auto decoded = engine::base64::decode(engine::base64::encode(bytes));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, bytes);
}

TEST(Base64Decode, RejectsMalformedText) {
  // Wrong length, too much padding, padding before data, data after padding, and bytes outside the
  // alphabet, including one above 127 and a control character.
  for (const char* bad : {"Zg=", "Z===", "Zm9v!", "Zg==Zg==", "=Zg=", "Zm=v", "Zm9=v", "Zg=\x80", "Zm9v\x01"}) {
    EXPECT_FALSE(engine::base64::decode(bad).has_value()) << bad;
  }
}

TEST(Base64Decode, IgnoresSurroundingWhiteSpace) {
  const auto decoded = engine::base64::decode(" Zm9v\nYmFy\n");
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(std::string(decoded->begin(), decoded->end()), "foobar");
}

// Every length from 0 to 300 of random bytes, with white space strewn through the text, decodes
// to the bytes it was made from, as OpenSSL's block decoder reads them.
TEST(Base64Decode, RandomBytesRoundTripThroughTextWithWhiteSpace) {
  std::mt19937 rng(7);
  for (std::size_t length = 0; length <= 300; ++length) {
    std::vector<std::uint8_t> bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    const std::string text = engine::base64::encode(bytes);
    // Four characters give three bytes, padding included: one byte encodes to four characters, so
    // the block decoder writes 3 bytes and the resize cuts them to 1.
    std::vector<std::uint8_t> reference(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(reference.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    ASSERT_GE(written, 0);
    reference.resize(length);  // the block decoder also counts the padded bytes
    std::string spaced;
    for (char c : text) {
      if (rng() % 7 == 0) spaced.push_back(" \t\r\n"[rng() % 4]);
      spaced.push_back(c);
    }
    const auto decoded = engine::base64::decode(spaced);
    ASSERT_TRUE(decoded.has_value()) << length;
    EXPECT_EQ(*decoded, bytes) << length;
    EXPECT_EQ(*decoded, reference) << length;
  }
}

}  // namespace
