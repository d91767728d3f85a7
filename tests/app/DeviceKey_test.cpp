/*
 * Checks how a host key becomes a store key: hyphens are dropped, and a remainder shorter than 32
 * characters repeats until it fills 32.
 */
#include "app/DeviceKey.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
  const char* hostKey;
  const char* derived;
};

class DeviceKeyPadding : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DeviceKeyPadding, DerivesTheStoreKey) {
  EXPECT_EQ(app::deriveStoreKey(GetParam().hostKey), GetParam().derived);
}

// "abc" fits ten times and "ab" fills the rest; 31 characters gain only their first, "0"; 34 stay
// uncut. When no character is left besides hyphens, the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceKeyPadding,
    ::testing::Values(KeyCase{"ab-cd", "abcdabcdabcdabcdabcdabcdabcdabcd"},
                      KeyCase{"abc", "abcabcabcabcabcabcabcabcabcabcab"},
                      KeyCase{"0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef"},
                      KeyCase{"01234567-89ab-cdef-0123-456789abcdef", "0123456789abcdef0123456789abcdef"},
                      KeyCase{"0123456789abcdef0123456789abcdefXY", "0123456789abcdef0123456789abcdefXY"},
                      KeyCase{"0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcde0"}, KeyCase{"", ""},
                      KeyCase{"---", ""}));

}  // namespace
