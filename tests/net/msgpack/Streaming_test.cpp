// Serializer and Deserializer: round trips, budgets, headers without assembly, truncated and
// hostile input.
#include "net/support/MsgPackBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace MsgPack;
using nettest::Bytes;
using nettest::bytesOf;
using nettest::jsonOf;

// A packet-shaped tree: [[72, [1234, 99, "name", 1.5]], [10, [true, nil, {"k": bin}, ext]]].
std::unique_ptr<Array> samplePacket() {
  // The tree is built from the inside out, because an Array takes its children by moving a
  // finished vector in.
  ElementVector payload1;
  payload1.push_back(Factory(1234ULL));
  // Becomes the unsigned value 2^64 - 99, so the text form shows 18446744073709551517.
  payload1.push_back(gameInteger(-99));
  payload1.push_back(Factory("name"));
  payload1.push_back(Factory(1.5f));
  ElementVector entry1;
  entry1.push_back(Factory(72ULL));
  entry1.push_back(std::make_unique<Array>(std::move(payload1)));

  std::map<std::string, ElementPtr> m;
  const std::uint8_t raw[] = {1, 2, 3, 4};
  m["k"] = std::make_unique<Binary>(4, raw);
  ElementVector payload2;
  payload2.push_back(Factory(true));
  payload2.push_back(Factory());
  payload2.push_back(std::make_unique<Map>(std::move(m)));
  payload2.push_back(std::make_unique<Extended>(3, 4, raw));
  ElementVector entry2;
  entry2.push_back(Factory(10ULL));
  entry2.push_back(std::make_unique<Array>(std::move(payload2)));

  ElementVector outer;
  outer.push_back(std::make_unique<Array>(std::move(entry1)));
  outer.push_back(std::make_unique<Array>(std::move(entry2)));
  return std::make_unique<Array>(std::move(outer));
}

TEST(RoundTrip, ATreeReadsBackToTheSameBytesAndText) {
  auto packet = samplePacket();
  const Bytes wire = bytesOf(*packet);
  EXPECT_EQ(wire.size(), packet->getSizeInBytes());
  std::size_t consumed = 0;
  ElementPtr back = nettest::readOne(wire, true, &consumed);
  ASSERT_TRUE(back);
  // Equality with the input size shows that the element ended exactly at the last byte.
  EXPECT_EQ(consumed, wire.size());
  EXPECT_EQ(bytesOf(*back), wire);
  EXPECT_EQ(jsonOf(*back), jsonOf(*packet));
  // Comparing the two texts would miss a mistake made in both, so the expected text is also
  // spelled out.
  EXPECT_EQ(
      jsonOf(*back),
      "[[72, [1234, 18446744073709551517, \"name\", 1.5]], "
      "[10, [true, null, {\"k\": < Buffer length=4 data: 1 2 3 4 >}, < Extended type=3 length=4 data: 1 2 3 4 >]]]");
}

TEST(RoundTrip, SerializerHonoursItsBudgetAndResumes) {
  auto packet = samplePacket();
  const Bytes whole = bytesOf(*packet);
  // These budgets break off inside multi-byte values: the 64-bit number takes nine bytes and
  // cannot fit in one call even with a budget of 7. The serializer remembers where it stopped, so
  // the same object and the same tree are passed until inProgress turns false.
  for (long long budget : {1LL, 2LL, 3LL, 7LL}) {
    Bytes out;
    ByteOutput stream(out);
    Serializer serializer(stream);
    std::size_t calls = 0;
    do {
      const std::size_t n = serializer.serialize(*packet, budget);
      EXPECT_LE(n, static_cast<std::size_t>(budget));
      ++calls;
      // Stops the loop if the writer ceases to advance. A budget of 1 needs about one call per
      // byte, and the bound leaves a call to spare.
      ASSERT_LT(calls, whole.size() + 2);
    } while (serializer.inProgress());
    EXPECT_EQ(out, whole) << "budget " << budget;
  }
}

TEST(RoundTrip, DeserializerHonoursItsBudgetAndResumes) {
  auto packet = samplePacket();
  const Bytes whole = bytesOf(*packet);
  for (long long budget : {1LL, 2LL, 5LL}) {
    ByteInput in(whole);
    Deserializer reader(in);
    ElementPtr out;
    std::size_t total = 0;
    // The output stays null until the whole tree is complete, while the partial tree is kept in
    // the reader between calls. Requiring a nonzero count keeps a stalled reader from looping
    // forever.
    while (!out) {
      const std::size_t n = reader.deserialize(out, true, budget);
      ASSERT_GT(n, 0u);
      EXPECT_LE(n, static_cast<std::size_t>(budget));
      total += n;
    }
    EXPECT_EQ(total, whole.size());
    EXPECT_FALSE(reader.inProgress());
    EXPECT_EQ(bytesOf(*out), whole) << "budget " << budget;
  }
}

TEST(RoundTrip, ReadsConsecutiveElementsOneByOne) {
  const Bytes wire{0x01, 0xA1, 'x', 0x92, 0xC2, 0xC3, 0xC0};
  ByteInput in(wire);
  Deserializer reader(in);
  std::vector<std::string> texts;
  ElementPtr out;
  // Zero bytes taken marks the end of the input. The pointer is cleared after each round so that
  // the check inside sees a new element and not the previous one.
  while (reader.deserialize(out) > 0) {
    ASSERT_TRUE(out);
    texts.push_back(jsonOf(*out));
    out.reset();
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "\"x\"", "[false, true]", "null"}));
}

TEST(Headers, WithoutAssemblyContainersComeBackAsHeaders) {
  // Reads as a map of two pairs: "a" with a one-element array holding 5, and "b" with an empty
  // array in its 16-bit form. Unassembled, a container yields its header and its children follow
  // as separate elements, so this one map gives six results.
  const Bytes wire{0x82, 0xA1, 'a', 0x91, 0x05, 0xA1, 'b', 0xDC, 0x00, 0x00};
  ByteInput in(wire);
  Deserializer reader(in);
  std::vector<std::string> texts;
  std::vector<ElementType> types;
  ElementPtr out;
  while (reader.deserialize(out, false) > 0) {
    ASSERT_TRUE(out);
    texts.push_back(jsonOf(*out));
    types.push_back(out->getType());
    out.reset();
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"< Map length=2 >", "\"a\"", "< Array length=1 >", "5", "\"b\"",
                                             "< Array length=0 >"}));
  EXPECT_EQ(types[0], ElementType::MapHeader);
  EXPECT_EQ(types[2], ElementType::ArrayHeader);
}

TEST(Headers, ALoneHeaderWritesOnlyItself) {
  ArrayHeader header(70000);
  // 70000 is 0x11170, above the 65535 that a 16-bit count can hold, so the count takes four bytes,
  // highest first.
  EXPECT_EQ(bytesOf(header), (Bytes{0xDD, 0x00, 0x01, 0x11, 0x70}));
  MapHeader small(3);
  EXPECT_EQ(bytesOf(small), (Bytes{0x83}));
}

TEST(Serializer, NullChildrenAreWrittenAsNil) {
  ElementVector v;
  v.push_back(nullptr);
  v.push_back(Factory(1ULL));
  Array array(std::move(v));
  // The null child still counts towards the header's 2 and takes one byte, so the announced count
  // and the computed size stay true to what is written.
  EXPECT_EQ(bytesOf(array), (Bytes{0x92, 0xC0, 0x01}));
  EXPECT_EQ(array.getSizeInBytes(), 3u);
}

TEST(Serializer, HeadersFollowChildrenAddedAfterConstruction) {
  Array array;
  // The sixteenth child passes the 15 that a one-byte header can hold. The header must come from
  // the count at writing time: three bytes for DC 00 10 plus sixteen one-byte children make 19.
  for (int i = 0; i < 16; ++i) array.push(Factory(false));
  const Bytes wire = bytesOf(array);
  EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 3), (Bytes{0xDC, 0x00, 0x10}));
  EXPECT_EQ(wire.size(), 19u);
  EXPECT_EQ(array.getSizeInBytes(), 19u);
}

// Truncated input: no element, every byte accounted for, and the rest completes it.
TEST(Truncated, EveryPrefixYieldsNothingAndResumesToTheWhole) {
  auto packet = samplePacket();
  const Bytes whole = bytesOf(*packet);
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    std::size_t consumed = 0;
    EXPECT_EQ(nettest::readOne(prefix, true, &consumed), nullptr) << "cut " << cut;
    // The reader takes the bytes of an unfinished element out of the input and does not leave them
    // there for a later attempt.
    EXPECT_EQ(consumed, cut);
  }
}

class TruncatedScalar : public ::testing::TestWithParam<Bytes> {};

TEST_P(TruncatedScalar, YieldsNoElement) {
  std::size_t consumed = 0;
  EXPECT_EQ(nettest::readOne(GetParam(), true, &consumed), nullptr);
  EXPECT_EQ(consumed, GetParam().size());
}

// The cuts fall in different places: inside a number (CD with one of two bytes), inside a length
// (DB with three of four), inside a body (A3 with two of three characters), inside extension data,
// and between children, such as a map key without its value.
INSTANTIATE_TEST_SUITE_P(Cases, TruncatedScalar,
                         ::testing::Values(Bytes{0xCD, 0x01}, Bytes{0xCF, 1, 2, 3, 4, 5, 6, 7}, Bytes{0xCA},
                                           Bytes{0xA3, 'a', 'b'}, Bytes{0xD9}, Bytes{0xDB, 0, 0, 1},
                                           Bytes{0xC6, 0, 0, 0, 9, 1}, Bytes{0xD6, 1, 2, 3, 4}, Bytes{0xC7, 2, 7, 1},
                                           Bytes{0x92, 0x01}, Bytes{0x81, 0xA1, 'k'}, Bytes{0xDF, 0, 0, 0}));

TEST(Hostile, HugeDeclaredLengthsReserveOnlyWhatArrives) {
  // str32, bin32, ext32, array32, map32 announcing 4 GiB - 1 followed by three bytes.
  for (std::uint8_t type : {0xDB, 0xC6, 0xC9, 0xDD, 0xDF}) {
    // All eight bytes are consumed whatever the type: the three C0 are content for the string and
    // binary, a type byte and two data bytes for the extension, and nil children for the
    // containers. The element then waits for more, which is neither completion nor failure.
    const Bytes wire{type, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 0xC0, 0xC0};
    ByteInput in(wire);
    Deserializer reader(in);
    ElementPtr out;
    EXPECT_EQ(reader.deserialize(out), wire.size());
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(reader.inProgress());
  }
}

TEST(Hostile, DeepNestingIsRefusedBeyondTheDepthLimit) {
  const Bytes wire(1 << 20, 0x91);  // a million nested one-element arrays, never closed
  ByteInput in(wire);
  Deserializer reader(in);
  ElementPtr out;
  const std::size_t consumed = reader.deserialize(out);
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(reader.failed());
  // The byte that opens the first level past the limit is itself consumed before the reader stops,
  // hence the extra one.
  EXPECT_EQ(consumed, Deserializer::kDefaultMaxDepth + 1);
  EXPECT_EQ(reader.deserialize(out), 0u);  // stays stopped
}

TEST(Hostile, NestingUpToTheLimitIsRead) {
  // The exact boundary: as many open arrays as the limit allows, with a number in the innermost. A
  // scalar adds no level.
  Bytes wire(Deserializer::kDefaultMaxDepth, 0x91);
  wire.push_back(0x2A);
  ElementPtr out = nettest::readOne(wire);
  ASSERT_TRUE(out);
  EXPECT_EQ(bytesOf(*out), wire);
}

TEST(Hostile, DeepTreesAreWrittenCopiedRenderedAndFreedWithoutRecursion) {
  // Deep enough that a recursive walk or destructor would exhaust the stack.
  const std::size_t depth = 200000;
  Bytes wire(depth, 0x91);
  wire.push_back(0xC3);
  ByteInput in(wire);
  Deserializer reader(in);
  // Zero lifts the depth limit, without which the reader could stop before the innermost value.
  reader.setMaxDepth(0);
  ElementPtr out;
  ASSERT_EQ(reader.deserialize(out), wire.size());
  ASSERT_TRUE(out);
  EXPECT_EQ(out->getSizeInBytes(), wire.size());
  EXPECT_EQ(bytesOf(*out), wire);
  ElementPtr copy = out->copy();
  EXPECT_EQ(bytesOf(*copy), wire);
  const std::string text = jsonOf(*copy);
  // One opening and one closing bracket per level, plus the four letters of true: 400004
  // characters. The slice below starts at the innermost opening bracket.
  EXPECT_EQ(text.size(), 2 * depth + 4);
  EXPECT_EQ(text.substr(depth - 1, 7), "[true]]");
  out.reset();
  copy.reset();
}

TEST(Hostile, AnAbandonedPartialTreeIsFreed) {
  Bytes wire(100000, 0x91);
  ByteInput in(wire);
  auto reader = std::make_unique<Deserializer>(in);
  reader->setMaxDepth(0);
  ElementPtr out;
  EXPECT_EQ(reader->deserialize(out), wire.size());
  EXPECT_TRUE(reader->inProgress());
  reader.reset();  // destroys 100000 open containers
  EXPECT_EQ(out, nullptr);
}

TEST(Hostile, GarbageAlwaysMakesProgressAndReEncodesFaithfully) {
  // Every byte value is a type byte; whatever is read completely writes back the bytes it came from.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int round = 0; round < 200; ++round) {
    Bytes wire(64 + round);
    for (auto& b : wire) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      b = static_cast<std::uint8_t>(state >> 56);
    }
    ByteInput in(wire);
    Deserializer reader(in);
    std::size_t offset = 0;
    while (in.remaining() > 0) {
      ElementPtr out;
      const std::size_t n = reader.deserialize(out);
      ASSERT_GT(n, 0u);
      if (out) {
        // No budget is passed, so a call that yields an element has read all of it, and n is that
        // element's length from offset.
        EXPECT_EQ(bytesOf(*out), Bytes(wire.begin() + offset, wire.begin() + offset + n));
      }
      offset += n;
    }
    EXPECT_EQ(offset, wire.size());
  }
}

TEST(RoundTrip, UndefinedAndEveryPrimitiveByteRoundTrips) {
  // C1 is the one type byte the format leaves unused; it is still read as a primitive and written
  // back as C1, not turned into nil.
  for (std::uint8_t b : {0xC0, 0xC1, 0xC2, 0xC3}) {
    ElementPtr e = nettest::readOne({b});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->getType(), ElementType::Primitive);
    EXPECT_EQ(bytesOf(*e), Bytes{b});
  }
}

}  // namespace

namespace {

class NonMinimalForms : public ::testing::TestWithParam<Bytes> {};

// What was read is written back as it came, even where a smaller form exists.
TEST_P(NonMinimalForms, AreWrittenBackAsRead) {
  ElementPtr e = nettest::readOne(GetParam());
  ASSERT_TRUE(e);
  EXPECT_EQ(bytesOf(*e), GetParam());
  EXPECT_EQ(e->getSizeInBytes(), GetParam().size());
  // A copy has to carry the original form along with the value, or it would write different bytes
  // from its source.
  EXPECT_EQ(bytesOf(*e->copy()), GetParam());
}

// Each case has a shorter equivalent: CD 00 05 could be 05, and C7 01 05 07 could be D4 05 07. In
// the last one the outer array is already minimal and its empty string is not, so the form must be
// remembered per element and not for the tree as a whole.
INSTANTIATE_TEST_SUITE_P(Cases, NonMinimalForms,
                         ::testing::Values(Bytes{0xD9, 0x01, 'x'}, Bytes{0xDB, 0, 0, 0, 0}, Bytes{0xCD, 0x00, 0x05},
                                           Bytes{0xD3, 0, 0, 0, 0, 0, 0, 0, 1}, Bytes{0xDC, 0x00, 0x01, 0xC0},
                                           Bytes{0xDF, 0, 0, 0, 1, 0xA0, 0xC2}, Bytes{0xC6, 0, 0, 0, 1, 9},
                                           Bytes{0xC7, 0x01, 0x05, 0x07}, Bytes{0x92, 0xDA, 0x00, 0x00, 0x90}));

TEST(NonMinimalForms, AReadContainerThatChangesGetsAFreshHeader) {
  ElementPtr e = nettest::readOne({0xDC, 0x00, 0x01, 0xC0});
  ASSERT_TRUE(e);
  // The remembered header DC 00 01 announces one child and no longer fits once there are two. The
  // new header is the single byte 92, so the array shrinks from four bytes to three although it
  // gained a child.
  static_cast<Array&>(*e).push(Factory(true));
  EXPECT_EQ(e->getSizeInBytes(), 3u);
  EXPECT_EQ(bytesOf(*e), (Bytes{0x92, 0xC0, 0xC3}));
}

}  // namespace
