// The one-pass reader and writer (used when a whole element is at hand, or no byte budget is
// set) against the resumable element-by-element path (forced here with a budget of one byte per
// call): on every input both must give the same elements, the same bytes, the same text and the
// same stopping point, including truncated input and nesting past the depth limit.
#include "net/msgpack/TypeByte.h"
#include "net/support/MsgPackBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using namespace MsgPack;
using nettest::Bytes;
using nettest::bytesOf;
using nettest::jsonOf;

// What a reader made of an input: each element as its byte span and text, then where it stopped.
struct Reading {
  std::vector<std::pair<Bytes, std::string>> elements;
  std::size_t consumed = 0;
  bool failed = false;
  bool inProgress = false;
};

Reading readAll(const Bytes& wire, bool assemble, long long budget, std::size_t maxDepth) {
  ByteInput in(wire);
  Deserializer reader(in);
  reader.setMaxDepth(maxDepth);
  Reading r;
  std::size_t start = 0;
  while (in.remaining() > 0 && !reader.failed()) {
    ElementPtr out;
    const std::size_t n = reader.deserialize(out, assemble, budget);
    if (n == 0) break;
    r.consumed += n;
    if (!out) continue;
    // The element's own writing must give back the span it was read from.
    const Bytes written = bytesOf(*out);
    EXPECT_EQ(written, Bytes(wire.begin() + static_cast<std::ptrdiff_t>(start),
                             wire.begin() + static_cast<std::ptrdiff_t>(r.consumed)));
    r.elements.emplace_back(written, jsonOf(*out));
    start = r.consumed;
  }
  r.failed = reader.failed();
  r.inProgress = reader.inProgress();
  return r;
}

void expectSameReading(const Bytes& wire, std::size_t maxDepth, const std::string& label) {
  for (bool assemble : {true, false}) {
    const Reading whole = readAll(wire, assemble, 0, maxDepth);
    const Reading streamed = readAll(wire, assemble, 1, maxDepth);
    EXPECT_EQ(whole.elements, streamed.elements) << label << " assemble " << assemble;
    EXPECT_EQ(whole.consumed, streamed.consumed) << label;
    EXPECT_EQ(whole.failed, streamed.failed) << label;
    EXPECT_EQ(whole.inProgress, streamed.inProgress) << label;
  }
}

Bytes samplePacketBytes() {
  ElementVector payload;
  payload.push_back(Factory(1234ULL));
  payload.push_back(gameInteger(-99));
  payload.push_back(Factory(std::string(40, 'x')));  // longer than a buffer holds inline
  payload.push_back(Factory("name"));
  payload.push_back(Factory(1.5f));
  payload.push_back(Factory(-2.25));
  std::map<std::string, ElementPtr> m;
  const std::uint8_t raw[] = {1, 2, 3, 4};
  m["k"] = std::make_unique<Binary>(4, raw);
  m["e"] = std::make_unique<Extended>(3, 4, raw);
  m["n"] = Factory();
  payload.push_back(std::make_unique<Map>(std::move(m)));
  ElementVector entry;
  entry.push_back(Factory(72ULL));
  entry.push_back(std::make_unique<Array>(std::move(payload)));
  entry.push_back(std::make_unique<Array>());
  ElementVector outer;
  outer.push_back(std::make_unique<Array>(std::move(entry)));
  outer.push_back(Factory(true));
  Array packet(std::move(outer));
  return bytesOf(packet);
}

TEST(WholeAndStreamed, ReadTheSameFromEveryPrefixOfAPacket) {
  const Bytes whole = samplePacketBytes();
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    expectSameReading(prefix, Deserializer::kDefaultMaxDepth, "cut " + std::to_string(cut));
  }
}

TEST(WholeAndStreamed, ReadTheSameFromTheFuzzCorpus) {
  const std::filesystem::path dir = std::filesystem::path(TILVANE_SOURCE_DIR) / "tests/net/corpus/deserializer";
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    expectSameReading(bytes, 256, entry.path().filename().string());
    ++files;
  }
  EXPECT_GT(files, 0u);
}

TEST(WholeAndStreamed, ReadTheSameFromGarbage) {
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  for (int round = 0; round < 300; ++round) {
    Bytes wire(16 + round % 97);
    for (auto& b : wire) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // Mostly container and short-form bytes, so that trees actually nest.
      const auto r = static_cast<std::uint8_t>(state >> 56);
      b = (r & 1) ? static_cast<std::uint8_t>(0x90 | ((r >> 1) & 0x03)) : r;
    }
    expectSameReading(wire, 8, "round " + std::to_string(round));
  }
}

TEST(WholeAndStreamed, StopAtTheSameByteWhenNestingPassesTheLimit) {
  for (std::size_t limit : {1u, 2u, 5u}) {
    Bytes wire(limit + 3, 0x91);
    wire.push_back(0x01);
    expectSameReading(wire, limit, "limit " + std::to_string(limit));
    const Reading r = readAll(wire, true, 0, limit);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.consumed, limit + 1);
  }
}

// The writer: the same bytes with and without a budget, on trees the reader never makes.
Bytes writtenInSteps(Element& tree) {
  Bytes out;
  ByteOutput stream(out);
  Serializer writer(stream);
  writer.serialize(tree, 1);
  while (writer.inProgress()) writer.serialize(tree, 1);
  return out;
}

TEST(WholeAndStreamed, WriteTheSameBytes) {
  std::vector<std::function<ElementPtr()>> trees = {
      [] {
        ElementPtr e = nettest::readOne(samplePacketBytes());
        return e;
      },
      [] {  // null children and a map whose last key has no value
        ElementVector kv;
        kv.push_back(Factory("a"));
        kv.push_back(nullptr);
        ElementVector children;
        children.push_back(nullptr);
        children.push_back(std::make_unique<Map>(std::move(kv)));
        auto map = std::make_unique<Map>();
        map->getElementsVector()->push_back(Factory("dangling"));
        children.push_back(std::move(map));
        return ElementPtr(std::make_unique<Array>(std::move(children)));
      },
      [] {  // a container read in a non-minimal form that then grows, and lone headers
        ElementPtr e = nettest::readOne({0xDC, 0x00, 0x01, 0xC0});
        static_cast<Array&>(*e).push(std::make_unique<ArrayHeader>(70000));
        static_cast<Array&>(*e).push(std::make_unique<MapHeader>(3));
        return e;
      },
      [] {  // deep enough to spill the walk's frames out of their inline room
        Bytes wire(100, 0x91);
        wire.push_back(0xC3);
        return nettest::readOne(wire);
      },
      [] { return ElementPtr(Factory(std::string(300, 'z'))); },
  };
  for (std::size_t i = 0; i < trees.size(); ++i) {
    ElementPtr a = trees[i]();
    ElementPtr b = trees[i]();
    ASSERT_TRUE(a && b);
    const Bytes whole = bytesOf(*a);
    EXPECT_EQ(whole, writtenInSteps(*b)) << "tree " << i;
    EXPECT_EQ(whole.size(), a->getSizeInBytes()) << "tree " << i;
  }
}

TEST(WholeAndStreamed, WritingAppendsToWhatTheBufferHolds) {
  Bytes out{0xEE, 0xEE};
  ByteOutput stream(out);
  Array empty;
  EXPECT_EQ(Serializer(stream).serialize(*Factory(300ULL)), 3u);
  EXPECT_EQ(Serializer(stream).serialize(empty), 1u);
  EXPECT_EQ(out, (Bytes{0xEE, 0xEE, 0xCD, 0x01, 0x2C, 0x90}));
  // A buffer with much room to spare, and a tree longer than one growth step.
  Bytes roomy;
  roomy.reserve(100000);
  ElementVector many;
  for (int i = 0; i < 300; ++i) many.push_back(Factory(std::string(i % 40, 'x')));
  Array big(std::move(many));
  ByteOutput roomyStream(roomy);
  EXPECT_EQ(Serializer(roomyStream).serialize(big), big.getSizeInBytes());
  EXPECT_EQ(roomy.size(), big.getSizeInBytes());
  EXPECT_EQ(roomy, writtenInSteps(big));
}

TEST(WholeAndStreamed, ReadingStopsAtTheBudget) {
  // A three-byte element with a two-byte budget is not taken whole; the next call finishes it.
  const Bytes wire{0xCD, 0x01, 0x2C, 0x05};
  ByteInput in(wire);
  Deserializer reader(in);
  ElementPtr out;
  EXPECT_EQ(reader.deserialize(out, true, 2), 2u);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(reader.deserialize(out, true, 2), 1u);
  ASSERT_TRUE(out);
  EXPECT_EQ(jsonOf(*out), "300");
  EXPECT_EQ(reader.deserialize(out, true, 2), 1u);
  EXPECT_EQ(jsonOf(*out), "5");
}

// The type is kept in each element: every way of making one (constructors, factories, copies,
// either reader) must leave the right one.
TEST(ElementType, EveryWayOfMakingAnElementSetsItsType) {
  const std::uint8_t raw[] = {1, 2};
  struct Case {
    ElementPtr element;
    ElementType type;
  };
  std::vector<Case> cases;
  cases.push_back({Factory(), ElementType::Primitive});
  cases.push_back({Factory(true), ElementType::Primitive});
  cases.push_back({Factory(7ULL), ElementType::Number});
  cases.push_back({Factory(-7LL), ElementType::Number});
  cases.push_back({Factory(1.5f), ElementType::Number});
  cases.push_back({std::make_unique<Number>(), ElementType::Number});
  cases.push_back({Factory("text"), ElementType::String});
  cases.push_back({std::make_unique<String>(), ElementType::String});
  cases.push_back({std::make_unique<Binary>(2, raw), ElementType::Binary});
  cases.push_back({std::make_unique<Binary>(), ElementType::Binary});
  cases.push_back({std::make_unique<Extended>(1, 2, raw), ElementType::Extended});
  cases.push_back({std::make_unique<Extended>(), ElementType::Extended});
  cases.push_back({std::make_unique<ArrayHeader>(3), ElementType::ArrayHeader});
  cases.push_back({std::make_unique<MapHeader>(2), ElementType::MapHeader});
  cases.push_back({std::make_unique<Array>(), ElementType::Array});
  cases.push_back({std::make_unique<Array>(ElementVector{}), ElementType::Array});
  cases.push_back({std::make_unique<Map>(), ElementType::Map});
  cases.push_back({std::make_unique<Map>(std::map<std::string, ElementPtr>{}), ElementType::Map});
  for (std::uint8_t b : {0xC0, 0x05, 0xE0, 0xCC, 0xCB, 0xA1, 0xD9, 0xC4, 0xD4, 0xC7, 0x90, 0x80, 0x91, 0x81}) {
    cases.push_back({Deserializer::makeElement(b, true), layoutOf(b).kind});
  }
  for (std::size_t i = 0, n = cases.size(); i < n; ++i) {
    cases.push_back({cases[i].element->copy(), cases[i].type});
  }
  for (const Case& c : cases) {
    EXPECT_EQ(c.element->getType(), c.type) << nettest::jsonOf(*c.element);
  }
  // And both readers, on a packet holding every kind, whole and one byte at a time.
  const Bytes wire = samplePacketBytes();
  for (long long budget : {0LL, 1LL}) {
    ByteInput in(wire);
    Deserializer reader(in);
    ElementPtr tree;
    while (!tree && in.remaining() > 0) reader.deserialize(tree, true, budget);
    ASSERT_TRUE(tree);
    EXPECT_EQ(nettest::jsonOf(*tree), nettest::jsonOf(*nettest::readOne(wire)));
    const auto* entry = static_cast<const Array*>(static_cast<const Array&>(*tree).getEntry(0));
    ASSERT_EQ(entry->getType(), ElementType::Array);
    const auto* payload = static_cast<const Array*>(entry->getEntry(1));
    ASSERT_EQ(payload->getType(), ElementType::Array);
    const ElementType expected[] = {ElementType::Number, ElementType::Number, ElementType::String, ElementType::String,
                                    ElementType::Number, ElementType::Number, ElementType::Map};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(payload->getEntry(i)->getType(), expected[i]) << i;
    const auto& map = static_cast<const Map&>(*payload->getEntry(6));
    EXPECT_EQ(map.getElementsMap().at("k")->getType(), ElementType::Binary);
    EXPECT_EQ(map.getElementsMap().at("e")->getType(), ElementType::Extended);
    EXPECT_EQ(map.getElementsMap().at("n")->getType(), ElementType::Primitive);
  }
  ElementPtr headers = nettest::readOne({0x92, 0x01}, false);
  ASSERT_TRUE(headers);
  EXPECT_EQ(headers->getType(), ElementType::ArrayHeader);
}

}  // namespace
