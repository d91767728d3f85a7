// Number::getValue reads any stored form by ordinary numeric conversion; classification follows
// the stored form.
#include "net/support/MsgPackBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using MsgPack::Number;
using nettest::Bytes;

// Decodes one element and returns it by value, since the decoded one is destroyed on return.
// `EXPECT` is used because `ASSERT` cannot appear in a function that returns a value; if nothing
// was read, the caller gets a default `Number`.
Number numberFrom(const Bytes& wire) {
  auto e = nettest::readOne(wire);
  EXPECT_TRUE(e && e->getType() == MsgPack::ElementType::Number);
  return e ? static_cast<Number&>(*e) : Number();
}

// One encoded number and what each of the four target types must read from it.
struct ValueCase {
  Bytes wire;
  unsigned long asULong;
  long asLong;
  unsigned int asUInt;
  float asFloat;
};

class NumberValue : public ::testing::TestWithParam<ValueCase> {};

// The float is compared with a small tolerance, because some expected values, such as
// 1.8446744e19f, are rounded decimals.
TEST_P(NumberValue, ConvertsFromTheStoredForm) {
  const ValueCase& c = GetParam();
  Number n = numberFrom(c.wire);
  EXPECT_EQ(n.getValue<unsigned long>(), c.asULong);
  EXPECT_EQ(n.getValue<long>(), c.asLong);
  EXPECT_EQ(n.getValue<unsigned int>(), c.asUInt);
  EXPECT_FLOAT_EQ(n.getValue<float>(), c.asFloat);
}

// Integer forms wrap as in C++: 2^32 read as `unsigned int` keeps only its low 32 bits, which are
// 0. Float forms instead drop the fraction and stop at the range, so -3.5 reads as -3 in a `long`
// but as 0 in the unsigned types. The table relies on `long` having 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Forms, NumberValue,
    ::testing::Values(
        ValueCase{{0x05}, 5, 5, 5, 5.0f},                                                          // positive fixint
        ValueCase{{0xFB}, static_cast<unsigned long>(-5L), -5, static_cast<unsigned>(-5), -5.0f},  // negative fixint
        ValueCase{{0xCC, 0xC8}, 200, 200, 200, 200.0f},                                            // uint8
        ValueCase{{0xCD, 0x12, 0x34}, 0x1234, 0x1234, 0x1234, 4660.0f},                            // uint16
        ValueCase{{0xCE, 0x80, 0, 0, 0}, 0x80000000UL, 0x80000000L, 0x80000000U, 2147483648.0f},
        ValueCase{{0xCF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ~0UL, -1, 0xFFFFFFFFU, 1.8446744e19f},
        ValueCase{{0xD0, 0x80}, static_cast<unsigned long>(-128L), -128, static_cast<unsigned>(-128), -128.0f},
        ValueCase{
            {0xD1, 0xFF, 0xFB}, static_cast<unsigned long>(-5L), -5, static_cast<unsigned>(-5), -5.0f},  // int16 -5
        ValueCase{
            {0xD2, 0xFF, 0xFF, 0xFF, 0xFE}, static_cast<unsigned long>(-2L), -2, static_cast<unsigned>(-2), -2.0f},
        ValueCase{{0xD3, 0, 0, 0, 1, 0, 0, 0, 0}, 1UL << 32, 1L << 32, 0, 4294967296.0f},
        ValueCase{{0xCA, 0x40, 0x60, 0x00, 0x00}, 3, 3, 3, 3.5f},            // float32 3.5
        ValueCase{{0xCB, 0xC0, 0x0C, 0, 0, 0, 0, 0, 0}, 0, -3, 0, -3.5f}));  // float64 -3.5

// FF FB is 65531 as unsigned; only sign extension from 16 bits gives 65531 - 65536 = -5. The
// comparison can be exact because a float holds -5 exactly.
TEST(NumberValue, Int16MinusFiveReadsAsFloatMinusFive) {
  Number n = numberFrom({0xD1, 0xFF, 0xFB});
  EXPECT_EQ(n.getValue<float>(), -5.0f);
}

// C++ leaves converting an out-of-range floating value to an integer undefined, so results are
// pinned to the nearest limit: 5e9 exceeds 4294967295 and reads as that maximum. NaN has no
// nearest limit and reads as 0. Narrowing 1e300 to float gives infinity instead.
TEST(NumberValue, FloatFormsAreHeldToTheIntegerRange) {
  EXPECT_EQ(MsgPack::Factory(1e30)->getValue<long>(), std::numeric_limits<long>::max());
  EXPECT_EQ(MsgPack::Factory(-1e30)->getValue<long>(), std::numeric_limits<long>::min());
  EXPECT_EQ(MsgPack::Factory(-1.0f)->getValue<unsigned int>(), 0u);
  EXPECT_EQ(MsgPack::Factory(5e9)->getValue<unsigned int>(), std::numeric_limits<unsigned int>::max());
  EXPECT_EQ(MsgPack::Factory(std::nan(""))->getValue<long>(), 0);
  EXPECT_TRUE(std::isinf(MsgPack::Factory(1e300)->getValue<float>()));
  EXPECT_LT(MsgPack::Factory(-1e300)->getValue<float>(), 0.0f);
}

// 0xC0 is the type byte of nil, so no numeric form matches; reads give 0 and all three class
// checks are false.
TEST(NumberValue, ANonNumericTypeByteReadsZero) {
  const std::uint8_t none[1] = {0};
  Number n(0xC0, none, 0);
  EXPECT_EQ(n.getValue<long>(), 0);
  EXPECT_EQ(n.getValue<float>(), 0.0f);
  EXPECT_FALSE(n.isUnsignedInteger() || n.isSignedInteger() || n.isFloatingPoint());
}

// An encoded number and the class it must report; exactly one flag is set in each case below.
struct ClassCase {
  Bytes wire;
  bool isUnsigned, isSigned, isFloating;
};

class NumberClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(NumberClass, FollowsTheStoredForm) {
  Number n = numberFrom(GetParam().wire);
  EXPECT_EQ(n.isUnsignedInteger(), GetParam().isUnsigned);
  EXPECT_EQ(n.isSignedInteger(), GetParam().isSigned);
  EXPECT_EQ(n.isFloatingPoint(), GetParam().isFloating);
}

// The class comes from the type byte, not the value: D0 01 holds a positive 1 and is still signed,
// and an all-zero float is still floating point.
INSTANTIATE_TEST_SUITE_P(Forms, NumberClass,
                         ::testing::Values(ClassCase{{0x00}, true, false, false}, ClassCase{{0x7F}, true, false, false},
                                           ClassCase{{0xE0}, false, true, false},
                                           ClassCase{{0xCC, 1}, true, false, false},
                                           ClassCase{{0xD0, 1}, false, true, false},
                                           ClassCase{{0xCA, 0, 0, 0, 0}, false, false, true},
                                           ClassCase{{0xCB, 0, 0, 0, 0, 0, 0, 0, 0}, false, false, true}));

// Goes through the bytes, so writer and reader are checked together. The values lie at the edges
// where the signed form changes width, where a missing sign extension would show.
TEST(NumberValue, SignedFactoryRoundTripsEveryRangeEdge) {
  for (long long v : {0LL, 1LL, -1LL, 127LL, 128LL, -32LL, -33LL, -128LL, -129LL, 32767LL, 32768LL, -32768LL, -32769LL,
                      2147483647LL, 2147483648LL, -2147483648LL, -2147483649LL, static_cast<long long>(INT64_MAX),
                      static_cast<long long>(INT64_MIN)}) {
    auto n = MsgPack::Factory(v);
    Number back = numberFrom(nettest::bytesOf(*n));
    EXPECT_EQ(back.getValue<long>(), v) << v;
  }
}

// Read back as `unsigned long`, because the largest value would turn into -1 in a `long`.
TEST(NumberValue, UnsignedFactoryRoundTripsEveryRangeEdge) {
  for (unsigned long long v :
       {0ULL, 127ULL, 128ULL, 255ULL, 256ULL, 65535ULL, 65536ULL, 4294967295ULL, 4294967296ULL, ~0ULL}) {
    auto n = MsgPack::Factory(v);
    Number back = numberFrom(nettest::bytesOf(*n));
    EXPECT_EQ(back.getValue<unsigned long>(), v) << v;
  }
}

}  // namespace
