// Array and Map ownership and access, deep copies and the debug rendering.
#include "net/support/MsgPackBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace MsgPack;
using nettest::bytesOf;
using nettest::jsonOf;

// Builds `count` elements holding 0, 1, 2 and so on, in order; a count of 0 gives an empty vector.
// The cast picks the unsigned factory, so the small values used here take one byte each on the
// wire.
ElementVector numbers(int count) {
  ElementVector v;
  for (int i = 0; i < count; ++i) v.push_back(Factory(static_cast<unsigned long long>(i)));
  return v;
}

// The vector has three elements, so index 3 is the first one out of range and must answer null
// rather than read past the end.
TEST(ArrayAccess, TakesTheVectorOverAndAnswersNullOutOfRange) {
  ElementVector v = numbers(3);
  // The address has to be taken before the move, because `v` no longer holds the elements
  // afterwards. Finding the same address in the array shows that the element itself was handed
  // over.
  Element* second = v[1].get();
  Array array(std::move(v));
  EXPECT_EQ(array.getEntry(1), second);  // moved, not copied
  EXPECT_EQ(array.getEntry(3), nullptr);
  EXPECT_EQ(array.getLength(), 3u);
  ASSERT_NE(array.getElementsVector(), nullptr);
  EXPECT_EQ(array.getElementsVector()->size(), 3u);
}

// Three elements make 3 / 2 = 1 whole pair. The leftover third is dropped from the stored vector
// too, which leaves size 2, so the header byte 0x81 (a map of one pair) agrees with the body that
// follows it.
TEST(MapAccess, ThreeElementsHoldOnePair) {
  ElementVector v;
  v.push_back(Factory("k"));
  v.push_back(Factory(7ULL));
  v.push_back(Factory("dangling"));
  Map map(std::move(v));
  EXPECT_EQ(map.pairCount(), 1u);
  EXPECT_EQ(map.getLength(), 1u);
  EXPECT_EQ(map.getElementsVector()->size(), 2u);
  EXPECT_EQ(bytesOf(map), (nettest::Bytes{0x81, 0xA1, 'k', 0x07}));
}

// Pair 1 has a number for its key. `getKey` and `getEntry` answer null for it, just as they do for
// the out-of-range pair 2, so only `getValue` tells the two apart.
TEST(MapAccess, KeysMustBeStrings) {
  ElementVector v;
  v.push_back(Factory("a"));
  v.push_back(Factory(1ULL));
  v.push_back(Factory(2ULL));  // a number key
  v.push_back(Factory(3ULL));
  Map map(std::move(v));
  ASSERT_NE(map.getKey(0), nullptr);
  EXPECT_EQ(map.getKey(0)->stdString(), "a");
  EXPECT_EQ(map.getKey(1), nullptr);
  EXPECT_NE(map.getValue(1), nullptr);  // the value is there, by position
  EXPECT_EQ(map.getEntry(1), (std::pair<String*, Element*>{nullptr, nullptr}));
  EXPECT_EQ(map.getEntry(2), (std::pair<String*, Element*>{nullptr, nullptr}));
  EXPECT_EQ(map.getValue(2), nullptr);
  // Two pairs are stored, but only the one with a string key can be looked up by text, so the
  // result has one entry.
  auto byKey = map.getElementsMap();
  ASSERT_EQ(byKey.size(), 1u);
  EXPECT_EQ(static_cast<Number*>(byKey.at("a"))->getValue<long>(), 1);
}

// `std::map` iterates in key order, so "alpha" comes first although "zeta" was inserted first. The
// value 1 must move to index 1 together with its key.
TEST(MapAccess, BuiltFromAnOrderedMapKeepsKeyOrder) {
  std::map<std::string, ElementPtr> entries;
  entries["zeta"] = Factory(1ULL);
  entries["alpha"] = Factory(2ULL);
  Map map(std::move(entries));
  ASSERT_EQ(map.pairCount(), 2u);
  EXPECT_EQ(map.getKey(0)->stdString(), "alpha");
  EXPECT_EQ(map.getKey(1)->stdString(), "zeta");
  EXPECT_EQ(static_cast<Number*>(map.getEntry(1).second)->getValue<long>(), 1);
}

TEST(StringAccess, KeepsExactlyTheStoredBytes) {
  // The length is given explicitly because building a string from the bare literal would stop at
  // the zero byte and keep only "a".
  const std::string text("a\0b", 3);
  auto s = Factory(text);
  EXPECT_EQ(s->stdString(), text);
  EXPECT_EQ(s->getData().size(), 3u);
  EXPECT_EQ(s->getLength(), 3u);
  EXPECT_TRUE(Factory("")->getData().empty());
}

// Equal bytes alone would not prove a deep copy, since a copy that shared its children would pass
// as well. The test therefore also compares the addresses of the inner arrays and then changes one
// of them.
TEST(DeepCopy, CopiesEveryLevelIndependently) {
  ElementVector inner = numbers(2);
  ElementVector outer;
  outer.push_back(std::make_unique<Array>(std::move(inner)));
  outer.push_back(Factory("x"));
  Array original(std::move(outer));
  ElementPtr copy = original.copy();
  EXPECT_EQ(bytesOf(*copy), bytesOf(original));
  auto* copiedInner = static_cast<Array*>(static_cast<Array&>(*copy).getEntry(0));
  EXPECT_NE(copiedInner, original.getEntry(0));
  // The copied inner array grows to three elements; the original must still have its two.
  copiedInner->push(Factory(true));
  EXPECT_EQ(static_cast<Array*>(original.getEntry(0))->size(), 2u);
}

TEST(DeepCopy, KeepsANonMinimalHeaderAsRead) {
  // array16 announcing one element: not the smallest form, but a copy writes it the same.
  const nettest::Bytes wire{0xDC, 0x00, 0x01, 0x05};
  ElementPtr read = nettest::readOne(wire);
  ASSERT_TRUE(read);
  // The header is the type byte plus two count bytes, so 3. A header chosen afresh for one element
  // would be the single byte 0x91.
  EXPECT_EQ(static_cast<Header&>(*read->copy()).getHeaderLength(), 3u);
}

// Holds a function instead of a finished element, so the case stays copyable for the parameter
// list and each run builds its own element.
struct JsonCase {
  const char* name;
  std::function<ElementPtr()> make;
  std::string expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `JsonCase`. Without it a failure would print the raw bytes of the struct.
void PrintTo(const JsonCase& c, std::ostream* os) {
  *os << c.name;
}

class DebugText : public ::testing::TestWithParam<JsonCase> {};

TEST_P(DebugText, RendersTheLiteralTexts) {
  EXPECT_EQ(jsonOf(*GetParam().make()), GetParam().expected);
}

// Inner quotes are written unescaped, so the string case is not valid JSON and the output is for
// reading, not parsing. The header cases render only the announced count, as there are no children
// to show.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DebugText,
    ::testing::Values(JsonCase{"nil", [] { return Factory(); }, "null"},
                      JsonCase{"undefined", [] { return std::make_unique<Primitive>(Primitive::kUndefined); },
                               "undefined"},
                      JsonCase{"false", [] { return Factory(false); }, "false"},
                      JsonCase{"true", [] { return Factory(true); }, "true"},
                      JsonCase{"unsigned", [] { return Factory(4294967296ULL); }, "4294967296"},
                      JsonCase{"signed", [] { return Factory(-300LL); }, "-300"},
                      JsonCase{"float", [] { return Factory(2.5f); }, "2.5"},
                      JsonCase{"string", [] { return Factory("a \"b\""); }, "\"a \"b\"\""},
                      JsonCase{"array",
                               [] {
                                 ElementVector v = numbers(2);
                                 v.push_back(Factory("s"));
                                 return std::make_unique<Array>(std::move(v));
                               },
                               "[0, 1, \"s\"]"},
                      JsonCase{"emptyArray", [] { return std::make_unique<Array>(); }, "[]"},
                      JsonCase{"map",
                               [] {
                                 std::map<std::string, ElementPtr> m;
                                 m["a"] = Factory(1ULL);
                                 ElementVector inner = numbers(1);
                                 m["b"] = std::make_unique<Array>(std::move(inner));
                                 return std::make_unique<Map>(std::move(m));
                               },
                               "{\"a\": 1, \"b\": [0]}"},
                      JsonCase{"arrayHeader", [] { return std::make_unique<ArrayHeader>(7); }, "< Array length=7 >"},
                      JsonCase{"mapHeader", [] { return std::make_unique<MapHeader>(2); }, "< Map length=2 >"},
                      JsonCase{"binary",
                               [] {
                                 // The values 10 and 255 show that bytes are printed as unsigned
                                 // decimal numbers, not as characters or hex.
                                 const std::uint8_t b[] = {0, 10, 255};
                                 return std::make_unique<Binary>(3, b);
                               },
                               "< Buffer length=3 data: 0 10 255 >"},
                      JsonCase{"extended",
                               [] {
                                 const std::uint8_t b[] = {1, 2};
                                 return std::make_unique<Extended>(4, 2, b);
                               },
                               "< Extended type=4 length=2 data: 1 2 >"}));

// Built from the inside out, because each vector is moved into its array before that array can
// join its parent. Being a plain `TEST`, it runs outside the parameterized cases of the same name.
TEST(DebugText, NestedContainersRenderInOrder) {
  ElementVector deep;
  deep.push_back(Factory(true));
  ElementVector mid;
  mid.push_back(std::make_unique<Array>(std::move(deep)));
  mid.push_back(Factory());
  ElementVector top;
  top.push_back(std::make_unique<Array>(std::move(mid)));
  top.push_back(Factory(3ULL));
  Array array(std::move(top));
  EXPECT_EQ(jsonOf(array), "[[[true], null], 3]");
}

}  // namespace
