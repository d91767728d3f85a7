// libs: net_msgpack
// The packet element tree on packet-shaped data: an outer array of N entries [command id,
// payload], each payload an array of 8 values (integers of several widths, a float, two texts,
// a nested array of 4), the shape the transport packs and the reply dispatcher reads.
//   BM_Build        building the tree through the factories (children moved in);
//   BM_Serialize    writing a built tree to bytes;
//   BM_Deserialize  reading those bytes back into an assembled tree (the whole packet is at
//                   hand, so it is read in one pass);
//   BM_SerializeInPieces / BM_DeserializeInPieces  the same with a budget of 256 bytes per call,
//                   as a caller that moves a packet in pieces would: every call continues the
//                   element it stopped in, through the resumable element-by-element path;
//   BM_DeepTree     reading, writing and freeing a tree nested 1 000 to 100 000 deep (the
//                   explicit stack; time should grow in proportion to the depth).
// Each reports bytes per second of wire data.
#include "net/msgpack/MsgPack.h"

#include <benchmark/benchmark.h>

namespace {

using namespace MsgPack;

std::unique_ptr<Array> packet(int entries) {
  ElementVector outer;
  outer.reserve(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    ElementVector payload;
    payload.push_back(Factory(static_cast<unsigned long long>(100000 + i)));
    payload.push_back(gameInteger(-i));
    payload.push_back(Factory(static_cast<unsigned long long>(i % 200)));
    payload.push_back(truncatedInteger(12345.678 * i));
    payload.push_back(Factory(0.5f * static_cast<float>(i)));
    payload.push_back(Factory("village"));
    payload.push_back(Factory(std::string(40, 'a')));
    ElementVector inner;
    for (int k = 0; k < 4; ++k) inner.push_back(Factory(static_cast<unsigned long long>(k * 1000)));
    payload.push_back(std::make_unique<Array>(std::move(inner)));
    ElementVector entry;
    entry.push_back(Factory(72ULL));
    entry.push_back(std::make_unique<Array>(std::move(payload)));
    outer.push_back(std::make_unique<Array>(std::move(entry)));
  }
  return std::make_unique<Array>(std::move(outer));
}

std::vector<std::uint8_t> bytesOf(Element& e) {
  std::vector<std::uint8_t> out;
  ByteOutput stream(out);
  Serializer(stream).serialize(e);
  return out;
}

void BM_Build(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  std::size_t size = 0;
  for (auto _ : state) {
    auto tree = packet(entries);
    size = tree->getSizeInBytes();
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Build)->Arg(1)->Arg(16)->Arg(256);

void BM_Serialize(benchmark::State& state) {
  auto tree = packet(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out.clear();
    ByteOutput stream(out);
    Serializer(stream).serialize(*tree);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_Serialize)->Arg(1)->Arg(16)->Arg(256);

void BM_Deserialize(benchmark::State& state) {
  auto tree = packet(static_cast<int>(state.range(0)));
  const std::vector<std::uint8_t> wire = bytesOf(*tree);
  for (auto _ : state) {
    ByteInput in(wire);
    ElementPtr out;
    Deserializer(in).deserialize(out);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Deserialize)->Arg(1)->Arg(16)->Arg(256);

void BM_SerializeInPieces(benchmark::State& state) {
  auto tree = packet(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out.clear();
    ByteOutput stream(out);
    Serializer writer(stream);
    do writer.serialize(*tree, 256);
    while (writer.inProgress());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_SerializeInPieces)->Arg(16)->Arg(256);

void BM_DeserializeInPieces(benchmark::State& state) {
  auto tree = packet(static_cast<int>(state.range(0)));
  const std::vector<std::uint8_t> wire = bytesOf(*tree);
  for (auto _ : state) {
    ByteInput in(wire);
    Deserializer reader(in);
    ElementPtr out;
    while (!out && in.remaining() > 0) reader.deserialize(out, true, 256);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_DeserializeInPieces)->Arg(16)->Arg(256);

void BM_DeepTree(benchmark::State& state) {
  std::vector<std::uint8_t> wire(static_cast<std::size_t>(state.range(0)), 0x91);
  wire.push_back(0xC3);
  for (auto _ : state) {
    ByteInput in(wire);
    Deserializer reader(in);
    reader.setMaxDepth(0);
    ElementPtr out;
    reader.deserialize(out);
    benchmark::DoNotOptimize(bytesOf(*out).size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_DeepTree)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
