#include "core/Base64.h"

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
  EXPECT_EQ(core::base64::encode(c.plain), c.encoded);
  const auto decoded = core::base64::decode(c.encoded);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(std::string(decoded->begin(), decoded->end()), c.plain);
}

// The RFC 4648 test vectors: every padding length.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64RoundTrip,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="},
                                           Base64Case{"foo", "Zm9v"}, Base64Case{"foob", "Zm9vYg=="},
                                           Base64Case{"fooba", "Zm9vYmE="}, Base64Case{"foobar", "Zm9vYmFy"}));

TEST(Base64Decode, KeepsBinaryBytesIncludingZero) {
  const std::vector<std::uint8_t> bytes{0, 255, 128, 0, 1};
  const auto decoded = core::base64::decode(core::base64::encode(bytes));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, bytes);
}

TEST(Base64Decode, RejectsMalformedText) {
  for (const char* bad : {"Zg=", "Z===", "Zm9v!", "Zg==Zg==", "=Zg=", "Zm=v", "Zm9=v", "Zg=\x80", "Zm9v\x01"}) {
    EXPECT_FALSE(core::base64::decode(bad).has_value()) << bad;
  }
}

TEST(Base64Decode, IgnoresSurroundingWhiteSpace) {
  const auto decoded = core::base64::decode(" Zm9v\nYmFy\n");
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
    const std::string text = core::base64::encode(bytes);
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
    const auto decoded = core::base64::decode(spaced);
    ASSERT_TRUE(decoded.has_value()) << length;
    EXPECT_EQ(*decoded, bytes) << length;
    EXPECT_EQ(*decoded, reference) << length;
  }
}

// What OpenSSL's block decoder makes of a text without white space (it counts padded bytes too).
std::vector<std::uint8_t> blockDecoded(const std::string& text, std::size_t length) {
  std::vector<std::uint8_t> out(text.size() / 4 * 3);
  const int written =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (written < 0) return {};
  out.resize(length);
  return out;
}

// Texts of many lengths decode into one reused output: it must hold exactly the decoded bytes
// each time (no padded bytes and nothing left over from a longer text before).
TEST(Base64Decode, LongTextsDecodeExactlyIntoAReusedOutput) {
  std::mt19937 rng(11);
  std::vector<std::uint8_t> out(50000, 0xEE);
  for (std::size_t length : {23u, 24u, 25u, 47u, 48u, 49u, 71u, 72u, 73u, 300u, 1000u, 6143u, 6144u, 8250u, 40000u}) {
    std::vector<std::uint8_t> bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    const std::string text = core::base64::encode(bytes);
    ASSERT_TRUE(core::base64::decode(text, out)) << length;
    EXPECT_EQ(out, bytes) << length;
    EXPECT_EQ(out, blockDecoded(text, length)) << length;
  }
}

// Every byte value put at places across a 100-character text: alphabet characters give the block
// decoder's bytes, '=' is only allowed to close the text, white space shortens it to a length
// that is not whole groups, and anything else is refused.
TEST(Base64Decode, EveryByteValueAtEveryKindOfPlaceIsClassifiedAlike) {
  std::vector<std::uint8_t> bytes(75);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 29 + 3);
  const std::string text = core::base64::encode(bytes);
  ASSERT_EQ(text.size(), 100u);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t place : {0u, 5u, 31u, 32u, 47u, 63u, 64u, 95u, 96u, 98u, 99u}) {
    for (int value = 0; value < 256; ++value) {
      const char c = static_cast<char>(value);
      std::string changed = text;
      changed[place] = c;
      const auto decoded = core::base64::decode(changed);
      if (alphabet.find(c) != std::string::npos) {
        ASSERT_TRUE(decoded.has_value()) << place << " " << value;
        EXPECT_EQ(*decoded, blockDecoded(changed, 75)) << place << " " << value;
      } else if (c == '=' && place == 99) {
        ASSERT_TRUE(decoded.has_value()) << value;
        EXPECT_EQ(*decoded, blockDecoded(text, 74)) << value;
      } else {
        EXPECT_FALSE(decoded.has_value()) << place << " " << value;
      }
    }
  }
}

TEST(Base64Decode, WhiteSpaceAnywhereInALongTextIsSkipped) {
  std::vector<std::uint8_t> bytes(200);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  const std::string text = core::base64::encode(bytes);
  for (std::size_t place = 0; place <= text.size(); place += 9) {
    std::string spaced = text;
    spaced.insert(place, "\r\n");
    const auto decoded = core::base64::decode(spaced);
    ASSERT_TRUE(decoded.has_value()) << place;
    EXPECT_EQ(*decoded, bytes) << place;
  }
}

// The text must be the block coder's own for every length and every byte value.
TEST(Base64Encode, EveryLengthGivesTheBlockCodersText) {
  std::mt19937 rng(5);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 400; ++n) lengths.push_back(n);
  for (std::size_t n : {1023u, 1024u, 1025u, 8250u, 65536u}) lengths.push_back(n);
  for (std::size_t length : lengths) {
    std::vector<std::uint8_t> bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    std::string expected(4 * ((length + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()), bytes.data(), static_cast<int>(length));
    expected.resize(static_cast<std::size_t>(written));
    EXPECT_EQ(core::base64::encode(bytes), expected) << length;
  }
}

}  // namespace
