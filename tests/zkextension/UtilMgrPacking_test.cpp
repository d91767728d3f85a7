/*
 * Checks how UtilMgr turns 32-bit integers into bytes and back, and bytes into hexadecimal text.
 * The parameterised test packs one fixed value at several lengths and in both byte orders, then
 * unpacks the result with the same settings. The remaining tests cover negative values, short
 * inputs and the text form.
 */
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using zkextension::UtilMgr;

struct PackCase {
  int len;
  // With it set, 2 and 4 byte fields put the most significant byte first. A length of 3 ignores
  // it, and a length of 8 reverses just the first four bytes and leaves zeros behind them.
  bool swap;
  Bytes bytes;
};

class UtilMgrIntToBinary : public ::testing::TestWithParam<PackCase> {};

constexpr std::int32_t kValue = 0x01020304;  // bytes 1, 2, 3, 4 from most to least significant

TEST_P(UtilMgrIntToBinary, PacksAndUnpacksTheValue) {
  const PackCase& c = GetParam();
  Bytes out(static_cast<std::size_t>(c.len) + 2, 0xEE);  // two guard bytes past len
  UtilMgr::convertIntToBinary(out.data(), c.len, kValue, c.swap);
  Bytes written(out.begin(), out.begin() + c.len);
  EXPECT_EQ(written, c.bytes);
  EXPECT_EQ(out[static_cast<std::size_t>(c.len)], 0xEE);
  EXPECT_EQ(out[static_cast<std::size_t>(c.len) + 1], 0xEE);

  // Starts with all bits set, so a short unpack that failed to clear the upper bytes would show.
  std::int32_t back = -1;
  UtilMgr::convertBinaryToInt(written.data(), c.len, back, c.swap);
  // For 2 bytes the mask is 0xFFFF, leaving 0x0304. Lengths from 4 up are split off because
  // shifting a 32-bit value by 32 or more is undefined.
  std::uint32_t mask = c.len >= 4 ? 0xFFFFFFFFu : ((1u << (8 * c.len)) - 1u);
  EXPECT_EQ(static_cast<std::uint32_t>(back), static_cast<std::uint32_t>(kValue) & mask);
}

INSTANTIATE_TEST_SUITE_P(Lengths, UtilMgrIntToBinary,
                         ::testing::Values(PackCase{4, true, {1, 2, 3, 4}}, PackCase{4, false, {4, 3, 2, 1}},
                                           PackCase{2, true, {3, 4}}, PackCase{2, false, {4, 3}},
                                           PackCase{1, true, {4}}, PackCase{3, true, {4, 3, 2}},
                                           PackCase{3, false, {4, 3, 2}}, PackCase{8, false, {4, 3, 2, 1, 0, 0, 0, 0}},
                                           PackCase{8, true, {1, 2, 3, 4, 0, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<PackCase>& info) {
                           // Each pair of length and order may appear once in the table, since
                           // gtest needs unique names.
                           return "Len" + std::to_string(info.param.len) + (info.param.swap ? "Swapped" : "Plain");
                         });

TEST(UtilMgrBinaryToInt, NegativeValuesRoundTrip) {
  std::uint8_t bytes[4];
  UtilMgr::convertIntToBinary(bytes, 4, -2, true);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[3], 0xFE);
  std::int32_t back = 0;
  UtilMgr::convertBinaryToInt(bytes, 4, back, true);
  EXPECT_EQ(back, -2);
}

TEST(UtilMgrBinaryToInt, ShortInputsFillOnlyTheLowBytes) {
  const std::uint8_t bytes[] = {0xAB, 0xCD};
  std::int32_t value = -1;
  UtilMgr::convertBinaryToInt(bytes, 2, value, false);
  // The result is not sign-extended, although the top bit of 0xCD is set.
  EXPECT_EQ(value, 0xCDAB);
  UtilMgr::convertBinaryToInt(bytes, 2, value, true);
  EXPECT_EQ(value, 0xABCD);
}

TEST(UtilMgrHex, AppendsLowerCaseDigits) {
  const std::uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
  std::string out = "id:";
  UtilMgr::convertBinaryToHexString(bytes, 4, out);
  EXPECT_EQ(out, "id:000fa5ff");
  EXPECT_EQ(UtilMgr::printBinary(bytes, 4), "000fa5ff");
  EXPECT_EQ(UtilMgr::printBinary(bytes, 0), "");
}

}  // namespace
