// Factories choose the smallest form of each family; checked against byte sequences of the
// published MessagePack format.
#include "net/support/MsgPackBytes.h"

#include <gtest/gtest.h>

#include <functional>

using nettest::Bytes;
using nettest::bytesOf;
using nettest::concat;
using nettest::repeated;

namespace {

// One element and the exact bytes it must produce. `make` runs inside the test, so the case can be
// copied without copying an element.
struct Case {
  const char* name;
  std::function<MsgPack::ElementPtr()> make;
  Bytes expected;
};

// Shows the case name in failure messages; otherwise GoogleTest would dump the bytes of the
// struct. It has to share a namespace with `Case` to be found.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class FactoryEncoding : public ::testing::TestWithParam<Case> {};

// The null check is an `ASSERT` because the next lines dereference the element. The size is
// checked separately from the bytes: `getSizeInBytes` must agree with what is really written,
// header included.
TEST_P(FactoryEncoding, WritesTheSmallestForm) {
  MsgPack::ElementPtr element = GetParam().make();
  ASSERT_TRUE(element);
  EXPECT_EQ(bytesOf(*element), GetParam().expected);
  EXPECT_EQ(element->getSizeInBytes(), GetParam().expected.size());
}

using MsgPack::Factory;

// These values live entirely in the type byte, so each encodes to one byte with no payload.
INSTANTIATE_TEST_SUITE_P(Primitives, FactoryEncoding,
                         ::testing::Values(Case{"nil", [] { return Factory(); }, {0xC0}},
                                           Case{"false", [] { return Factory(false); }, {0xC2}},
                                           Case{"true", [] { return Factory(true); }, {0xC3}}));

// The values sit on both sides of each change of form: 127 still fits in the type byte, 128 needs
// 0xCC and one byte, 256 needs 0xCD and two. Payloads are big-endian, so 256 is written 01 00 and
// 65536 is 00 01 00 00.
INSTANTIATE_TEST_SUITE_P(
    Unsigned, FactoryEncoding,
    ::testing::Values(
        Case{"u0", [] { return Factory(0ULL); }, {0x00}}, Case{"u127", [] { return Factory(127ULL); }, {0x7F}},
        Case{"u128", [] { return Factory(128ULL); }, {0xCC, 0x80}},
        Case{"u255", [] { return Factory(255ULL); }, {0xCC, 0xFF}},
        Case{"u256", [] { return Factory(256ULL); }, {0xCD, 0x01, 0x00}},
        Case{"u65535", [] { return Factory(65535ULL); }, {0xCD, 0xFF, 0xFF}},
        Case{"u65536", [] { return Factory(65536ULL); }, {0xCE, 0x00, 0x01, 0x00, 0x00}},
        Case{"u2p32m1", [] { return Factory(4294967295ULL); }, {0xCE, 0xFF, 0xFF, 0xFF, 0xFF}},
        Case{"u2p32", [] { return Factory(4294967296ULL); }, {0xCF, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
        Case{"umax", [] { return Factory(~0ULL); }, concat({{0xCF}, repeated(0xFF, 8)})}));

// A signed value above 127 stays in the signed family: 128 does not fit int8, so it becomes int16
// (D1 00 80) and not the shorter uint8 form. On the negative side -32 is the last value held in
// the type byte (0xE0), and -33 becomes D0 DF, because 256 - 33 = 223 = 0xDF. The cast on
// `INT64_MIN` selects the `long long` overload whatever type the macro has.
INSTANTIATE_TEST_SUITE_P(
    Signed, FactoryEncoding,
    ::testing::Values(
        Case{"s0", [] { return Factory(0LL); }, {0x00}}, Case{"s127", [] { return Factory(127LL); }, {0x7F}},
        Case{"s128", [] { return Factory(128LL); }, {0xD1, 0x00, 0x80}},
        Case{"sm1", [] { return Factory(-1LL); }, {0xFF}}, Case{"sm32", [] { return Factory(-32LL); }, {0xE0}},
        Case{"sm33", [] { return Factory(-33LL); }, {0xD0, 0xDF}},
        Case{"sm128", [] { return Factory(-128LL); }, {0xD0, 0x80}},
        Case{"sm129", [] { return Factory(-129LL); }, {0xD1, 0xFF, 0x7F}},
        Case{"s32767", [] { return Factory(32767LL); }, {0xD1, 0x7F, 0xFF}},
        Case{"s32768", [] { return Factory(32768LL); }, {0xD2, 0x00, 0x00, 0x80, 0x00}},
        Case{"sm32769", [] { return Factory(-32769LL); }, {0xD2, 0xFF, 0xFF, 0x7F, 0xFF}},
        Case{"s2p31", [] { return Factory(2147483648LL); }, {0xD3, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00}},
        Case{"smin", [] { return Factory(static_cast<long long>(INT64_MIN)); },
             concat({{0xD3, 0x80}, repeated(0x00, 7)})}));

// The width follows the argument's type, not its value: 1.5f takes five bytes and 1.5 takes nine,
// although a float would hold it exactly. 0.1 has no exact binary form, so its last byte is the
// rounded 0x9A.
INSTANTIATE_TEST_SUITE_P(
    Floats, FactoryEncoding,
    ::testing::Values(
        Case{"f1p5", [] { return Factory(1.5f); }, {0xCA, 0x3F, 0xC0, 0x00, 0x00}},
        Case{"fm2", [] { return Factory(-2.0f); }, {0xCA, 0xC0, 0x00, 0x00, 0x00}},
        Case{"d1p5", [] { return Factory(1.5); }, {0xCB, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
        Case{"d0p1", [] { return Factory(0.1); }, {0xCB, 0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}}));

// The short form carries the length in the type byte, up to 31: 0xA0 + 31 = 0xBF. From 32 on a
// length field of one, two or four bytes follows the type, changing at 256 and 65536. Lengths
// count bytes, not characters, so the single UTF-8 character C3 A9 has length 2 and an embedded
// zero byte is counted too. A null `const char*` encodes like the empty string.
INSTANTIATE_TEST_SUITE_P(
    Strings, FactoryEncoding,
    ::testing::Values(
        Case{"empty", [] { return Factory(""); }, {0xA0}},
        Case{"nullText", [] { return Factory(static_cast<const char*>(nullptr)); }, {0xA0}},
        Case{"abc", [] { return Factory("abc"); }, {0xA3, 'a', 'b', 'c'}},
        Case{"len31", [] { return Factory(std::string(31, 'x')); }, concat({{0xBF}, repeated('x', 31)})},
        Case{"len32", [] { return Factory(std::string(32, 'x')); }, concat({{0xD9, 32}, repeated('x', 32)})},
        Case{"len255", [] { return Factory(std::string(255, 'y')); }, concat({{0xD9, 0xFF}, repeated('y', 255)})},
        Case{"len256", [] { return Factory(std::string(256, 'y')); }, concat({{0xDA, 0x01, 0x00}, repeated('y', 256)})},
        Case{"len65536", [] { return Factory(std::string(65536, 'z')); },
             concat({{0xDB, 0x00, 0x01, 0x00, 0x00}, repeated('z', 65536)})},
        Case{"utf8", [] { return Factory(std::string("\xC3\xA9")); }, {0xA2, 0xC3, 0xA9}},
        Case{"embeddedNul", [] { return Factory(std::string("a\0b", 3)); }, {0xA3, 'a', 0x00, 'b'}}));

// Takes plain numbers instead of elements, because an `initializer_list` gives only const access
// to its items and owned elements could not be moved out of it.
MsgPack::ElementVector vectorOf(std::initializer_list<unsigned long long> values) {
  MsgPack::ElementVector v;
  for (auto x : values) v.push_back(Factory(x));
  return v;
}

// Binary has no form with the length in the type byte, so even an empty one takes two bytes, C4
// 00; a null data pointer is accepted there because the length is 0.
INSTANTIATE_TEST_SUITE_P(
    Containers, FactoryEncoding,
    ::testing::Values(Case{"emptyArray", [] { return std::make_unique<MsgPack::Array>(); }, {0x90}},
                      Case{"array123",
                           [] {
                             // The count sits in the low four bits of the type byte: 0x90 + 3 =
                             // 0x93.
                             return std::make_unique<MsgPack::Array>(vectorOf({1, 2, 3}));
                           },
                           {0x93, 1, 2, 3}},
                      Case{"array16",
                           [] {
                             // Sixteen is the first count that does not fit in four bits, so the
                             // header grows to DC and a two-byte count, 00 10.
                             MsgPack::ElementVector v;
                             for (int i = 0; i < 16; ++i) v.push_back(Factory());
                             return std::make_unique<MsgPack::Array>(std::move(v));
                           },
                           concat({{0xDC, 0x00, 0x10}, repeated(0xC0, 16)})},
                      Case{"array65536",
                           [] {
                             // 65536 is one more than a two-byte count can hold, which forces the
                             // four-byte form. One-byte children keep the expected body a simple
                             // repetition.
                             MsgPack::ElementVector v;
                             for (int i = 0; i < 65536; ++i) v.push_back(Factory(true));
                             return std::make_unique<MsgPack::Array>(std::move(v));
                           },
                           concat({{0xDD, 0x00, 0x01, 0x00, 0x00}, repeated(0xC3, 65536)})},
                      Case{"emptyMap", [] { return std::make_unique<MsgPack::Map>(); }, {0x80}},
                      Case{"mapOrdered",
                           [] {
                             // Inserted in reverse so that the output shows the sorting by key.
                             // 0x82 counts pairs, not the four elements behind it.
                             std::map<std::string, MsgPack::ElementPtr> m;
                             m["b"] = Factory(2ULL);
                             m["a"] = Factory(1ULL);
                             return std::make_unique<MsgPack::Map>(std::move(m));
                           },
                           {0x82, 0xA1, 'a', 0x01, 0xA1, 'b', 0x02}},
                      Case{"map16",
                           [] {
                             // Thirty-two elements are sixteen pairs, and the header announces
                             // 0x10 pairs. The keys are numbers, which shows that encoding writes
                             // keys of other types as they are.
                             MsgPack::ElementVector v;
                             for (int i = 0; i < 32; ++i) v.push_back(Factory(0ULL));
                             return std::make_unique<MsgPack::Map>(std::move(v));
                           },
                           concat({{0xDE, 0x00, 0x10}, repeated(0x00, 32)})},
                      Case{"binary",
                           [] {
                             const std::uint8_t b[] = {1, 2, 3};
                             return std::make_unique<MsgPack::Binary>(3, b);
                           },
                           {0xC4, 0x03, 1, 2, 3}},
                      Case{"emptyBinary", [] { return std::make_unique<MsgPack::Binary>(0, nullptr); }, {0xC4, 0x00}},
                      Case{"binary256",
                           [] {
                             // 256 is the first length that needs two bytes, hence C5 01 00.
                             Bytes b(256, 7);
                             return std::make_unique<MsgPack::Binary>(b.size(), b.data());
                           },
                           concat({{0xC5, 0x01, 0x00}, repeated(7, 256)})},
                      Case{"fixext1",
                           [] {
                             // Extended data of 1, 2, 4, 8 or 16 bytes has a type byte of its own
                             // that implies the length, so only the extension type 05 comes before
                             // the data.
                             const std::uint8_t b[] = {0x2A};
                             return std::make_unique<MsgPack::Extended>(5, 1, b);
                           },
                           {0xD4, 0x05, 0x2A}},
                      Case{"fixext16",
                           [] {
                             // The extension type is a signed byte, so -1 is written as 0xFF.
                             Bytes b(16, 1);
                             return std::make_unique<MsgPack::Extended>(-1, 16, b.data());
                           },
                           concat({{0xD8, 0xFF}, repeated(1, 16)})},
                      Case{"ext8len3",
                           [] {
                             // Three is not one of the fixed lengths, so the general form is used.
                             // Its length comes before the extension type: C7, 03, then 01.
                             const std::uint8_t b[] = {9, 8, 7};
                             return std::make_unique<MsgPack::Extended>(1, 3, b);
                           },
                           {0xC7, 0x03, 0x01, 9, 8, 7}},
                      Case{"ext16",
                           [] {
                             // 300 is 0x012C, too large for a one-byte length, so it is written 01
                             // 2C, followed by the extension type 02.
                             Bytes b(300, 4);
                             return std::make_unique<MsgPack::Extended>(2, b.size(), b.data());
                           },
                           concat({{0xC8, 0x01, 0x2C, 0x02}, repeated(4, 300)})}));

// The game's integer path: sign widening, then the unsigned factory.
INSTANTIATE_TEST_SUITE_P(
    GameIntegers, FactoryEncoding,
    ::testing::Values(Case{"gm1", [] { return MsgPack::gameInteger(-1); }, concat({{0xCF}, repeated(0xFF, 8)})},
                      Case{"g127", [] { return MsgPack::gameInteger(127); }, {0x7F}},
                      Case{"g128", [] { return MsgPack::gameInteger(128); }, {0xCC, 0x80}},
                      Case{"g65536", [] { return MsgPack::gameInteger(65536); }, {0xCE, 0x00, 0x01, 0x00, 0x00}},
                      Case{"gmin",
                           [] { return MsgPack::gameInteger(INT32_MIN); },
                           {0xCF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00}},
                      Case{"t3p9", [] { return MsgPack::truncatedInteger(3.9); }, {0x03}},
                      Case{"t200p5", [] { return MsgPack::truncatedInteger(200.5); }, {0xCC, 0xC8}},
                      Case{"tNegative", [] { return MsgPack::truncatedInteger(-4.5); }, {0x00}},
                      Case{"tNaN", [] { return MsgPack::truncatedInteger(std::nan("")); }, {0x00}},
                      Case{"tHuge", [] { return MsgPack::truncatedInteger(1e30); },
                           concat({{0xCF}, repeated(0xFF, 8)})}));

// -1 travels as the unsigned 64-bit value with all bits set, so the number counts as unsigned, yet
// converting it to a 64-bit `long` gives -1 again. This is checked both on the fresh element and
// after a trip through the bytes.
TEST(GameIntegerPath, MinusOneReadsBackAsMinusOne) {
  auto n = MsgPack::gameInteger(-1);
  EXPECT_EQ(n->getValue<long>(), -1);
  EXPECT_TRUE(n->isUnsignedInteger());
  auto back = nettest::readOne(bytesOf(*n));
  ASSERT_TRUE(back);
  // Must be an `ASSERT`, because the cast below does not check the type itself.
  ASSERT_EQ(back->getType(), MsgPack::ElementType::Number);
  EXPECT_EQ(static_cast<MsgPack::Number&>(*back).getValue<long>(), -1);
}

}  // namespace
