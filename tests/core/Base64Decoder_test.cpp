// The strict decoder's two ways (group tables, and 64 or 32 characters at a time where the processor
// has AVX-512 or AVX2) agree with each other and with OpenSSL's block decoder on good texts of every length,
// and refuse a bad character at every place of a long text, whichever lane of a vector step or
// which group it falls in.
#include "core/Base64Decoder.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

namespace {

using core::base64::decodedLength;
using core::base64::decodeGroupsPortable;
using core::base64::decodeGroupsWide;

std::string encoded(const std::vector<std::uint8_t>& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

TEST(Base64Decoder, BothWaysGiveTheBytesOfEveryLength) {
  std::mt19937 rng(3);
  for (std::size_t length = 0; length <= 700; ++length) {
    std::vector<std::uint8_t> bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    const std::string text = encoded(bytes);
    ASSERT_EQ(decodedLength(text), length);
    // One byte of room past the end, to see that neither way writes there.
    std::vector<std::uint8_t> portable(length + 1, 0xA5);
    std::vector<std::uint8_t> wide(length + 1, 0xA5);
    ASSERT_TRUE(decodeGroupsPortable(text, portable.data())) << length;
    ASSERT_TRUE(decodeGroupsWide(text, wide.data())) << length;
    EXPECT_EQ(std::vector<std::uint8_t>(portable.begin(), portable.end() - 1), bytes) << length;
    EXPECT_EQ(wide, portable) << length;
    EXPECT_EQ(wide.back(), 0xA5) << length;
  }
}

// Characters outside the alphabet, the padding character, and the neighbours of the alphabet's
// ranges, which a classification by nibbles could confuse.
TEST(Base64Decoder, EveryPlaceOfALongTextRefusesAForeignCharacter) {
  std::vector<std::uint8_t> bytes(600);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
  const std::string text = encoded(bytes);  // 800 characters, no padding
  std::vector<std::uint8_t> out(bytes.size());
  for (const char bad : {'\0', '=', '-', '.', '*', ',', '@', '[', '`', '{', ':', ' ', '\x7F', '\x80', '\xAB', '\xFF'}) {
    for (std::size_t place = 0; place < text.size(); ++place) {
      if (bad == '=' && place == text.size() - 1) continue;  // padding, which closes a text
      std::string changed = text;
      changed[place] = bad;
      EXPECT_FALSE(decodeGroupsPortable(changed, out.data())) << place << " " << int(bad);
      EXPECT_FALSE(decodeGroupsWide(changed, out.data())) << place << " " << int(bad);
    }
  }
}

// Every byte value outside the alphabet (the high half included, which a 128-entry lookup folds
// onto the low half) at the places around the vector steps' edges: the first and last character
// of a 64- and of a 32-character step, and the groups the portable code finishes.
TEST(Base64Decoder, EveryForeignByteIsRefusedAroundTheStepEdges) {
  std::vector<std::uint8_t> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 57 + 3);
  const std::string text = encoded(bytes);  // 400 characters, no padding
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out(bytes.size());
  for (int value = 0; value < 256; ++value) {
    const char bad = static_cast<char>(value);
    if (alphabet.find(bad) != std::string::npos) continue;
    for (std::size_t place :
         {0u, 31u, 32u, 63u, 64u, 127u, 128u, 255u, 256u, 319u, 320u, 351u, 352u, 383u, 384u, 396u, 398u}) {
      std::string changed = text;
      changed[place] = bad;
      EXPECT_FALSE(decodeGroupsPortable(changed, out.data())) << place << " " << value;
      EXPECT_FALSE(decodeGroupsWide(changed, out.data())) << place << " " << value;
    }
  }
}

TEST(Base64Decoder, PaddingOnlyClosesTheText) {
  std::uint8_t out[8];
  for (const char* bad : {"Zg=", "Z===", "====", "=Zg=", "Zm=v", "Zg==Zg==", "Zm9vYg=a"}) {
    EXPECT_FALSE(decodeGroupsPortable(bad, out)) << bad;
    EXPECT_FALSE(decodeGroupsWide(bad, out)) << bad;
  }
  ASSERT_TRUE(decodeGroupsWide("Zm9vYg==", out));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "foob");
}

}  // namespace
