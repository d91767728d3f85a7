// libs: net_msgpack msgpackc-cxx
// The packet element tree beside msgpack-c (its packer and unpacker) on the same data, in the
// same run, with the cost ratio printed at the end (goals: the tree within 1.5x of msgpack-c
// building and writing, within 1.2x reading).
// Two packet shapes:
//   Reply    an array of 40 entries [id, [5 integers of several widths, an 8-character text]],
//            the shape of a typical list reply;
//   Request  an array of 16 integers, written through the game's integer path.
// For each shape:
//   *_Serialize_Tree     from plain values to bytes: build the tree through the factories, write
//                        it into a reused byte vector and drop the tree (what the transport does
//                        for each request);
//   *_Write_Tree         writing an already built tree only, into a reused byte vector;
//   *_Serialize_MsgpackC from the same values to bytes with msgpack-c's packer into a reused
//                        sbuffer. msgpack-c has no tree to build: its packer writes straight from
//                        the values, so it is the baseline of both the tree pairs above;
//   *_Deserialize_Tree   bytes to an assembled tree, which is then dropped;
//   *_Deserialize_MsgpackC bytes to a msgpack-c object (msgpack::unpack, its own zone), which is
//                        then dropped;
//   *_Read_Tree / *_Read_MsgpackC  bytes to a tree or object and every value read back out into
//                        plain values, each checked for its kind first, as a reply handler does
//                        (the tree through getType and the child vectors, msgpack-c through its
//                        object types and as<>).
// The tree pairs count everything the tree's own design asks for: in *_Serialize_Tree one owned
// element per value (361 for the reply) made, moved into its array and freed again, which the
// packer never has; in *_Deserialize_Tree and *_Read_Tree one owned element per value made and
// freed, where msgpack-c fills and drops one zone. Neither side is given help the other lacks:
// both write into a buffer kept across iterations and read from the same contiguous bytes.
// Before measuring, each benchmark checks that both writers give the same bytes and both readers
// the same values; a mismatch stops that benchmark with an error instead of a figure.
#include "bench/RatioReport.h"
#include "net/msgpack/MsgPack.h"

#include <benchmark/benchmark.h>
#include <msgpack.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// --- The data, as plain values ---

struct ReplyEntry {
  std::uint64_t id;
  std::uint64_t numbers[5];
  std::string text;  // 8 characters
};

std::vector<ReplyEntry> replyValues() {
  std::vector<ReplyEntry> entries;
  for (std::uint64_t i = 0; i < 40; ++i) {
    // Widths from positive fixint up to uint64, as counts, levels, amounts and times mix them.
    // Texts "name1000".."name1039", 8 characters each.
    entries.push_back(
        {1000 + i, {i, 200 + i, 40000 + i, 3000000000ULL + i, (1ULL << 40) + i}, "name" + std::to_string(1000 + i)});
  }
  return entries;
}

std::vector<std::int32_t> requestValues() {
  std::vector<std::int32_t> values;
  for (std::int32_t i = 0; i < 16; ++i) values.push_back(i % 4 == 3 ? -(i * 1000) : i * i * 997);
  return values;
}

const std::vector<ReplyEntry>& reply() {
  static const std::vector<ReplyEntry> values = replyValues();
  return values;
}

const std::vector<std::int32_t>& request() {
  static const std::vector<std::int32_t> values = requestValues();
  return values;
}

// --- The element tree ---

std::unique_ptr<MsgPack::Array> replyTree() {
  MsgPack::ElementVector outer;
  outer.reserve(reply().size());
  for (const ReplyEntry& e : reply()) {
    MsgPack::ElementVector payload;
    payload.reserve(6);
    for (std::uint64_t n : e.numbers) payload.push_back(MsgPack::Factory(static_cast<unsigned long long>(n)));
    payload.push_back(MsgPack::Factory(e.text));
    MsgPack::ElementVector entry;
    entry.reserve(2);
    entry.push_back(MsgPack::Factory(static_cast<unsigned long long>(e.id)));
    entry.push_back(std::make_unique<MsgPack::Array>(std::move(payload)));
    outer.push_back(std::make_unique<MsgPack::Array>(std::move(entry)));
  }
  return std::make_unique<MsgPack::Array>(std::move(outer));
}

std::unique_ptr<MsgPack::Array> requestTree() {
  MsgPack::ElementVector values;
  values.reserve(request().size());
  for (std::int32_t v : request()) values.push_back(MsgPack::gameInteger(v));
  return std::make_unique<MsgPack::Array>(std::move(values));
}

void writeTree(MsgPack::Element& tree, Bytes& out) {
  out.clear();
  MsgPack::ByteOutput stream(out);
  MsgPack::Serializer(stream).serialize(tree);
}

MsgPack::ElementPtr readTree(const Bytes& wire) {
  MsgPack::ByteInput in(wire);
  MsgPack::ElementPtr out;
  MsgPack::Deserializer(in).deserialize(out);
  return out;
}

// The tree read the way the game's reply handlers read it: the child vector of each array, and
// each entry checked for its kind (getType) before it is used as a Number, String or Array.
template <typename Kind>
Kind* entryAs(const MsgPack::ElementVector& v, std::size_t i, MsgPack::ElementType type) {
  if (i >= v.size() || !v[i] || v[i]->getType() != type) return nullptr;
  return static_cast<Kind*>(v[i].get());
}

// As net/ReplyReader.h reads a list: the children asked of the Array once its kind is known.
const MsgPack::ElementVector* arrayEntries(const MsgPack::Element* e) {
  if (!e || e->getType() != MsgPack::ElementType::Array) return nullptr;
  return static_cast<const MsgPack::Array&>(*e).getElementsVector();
}

// Every value of a reply read out of a tree; false when the shape is not the expected one.
bool replyFromTree(MsgPack::Element* root, std::vector<ReplyEntry>& out) {
  using MsgPack::ElementType;
  const MsgPack::ElementVector* outer = arrayEntries(root);
  if (!outer) return false;
  out.resize(outer->size());
  for (std::size_t i = 0; i < outer->size(); ++i) {
    const MsgPack::ElementVector* entry = arrayEntries((*outer)[i].get());
    if (!entry) return false;
    auto* id = entryAs<MsgPack::Number>(*entry, 0, ElementType::Number);
    const MsgPack::ElementVector* payload = entry->size() > 1 ? arrayEntries((*entry)[1].get()) : nullptr;
    if (!id || !payload) return false;
    out[i].id = id->getValue<unsigned long>();
    for (std::size_t k = 0; k < 5; ++k) {
      auto* n = entryAs<MsgPack::Number>(*payload, k, ElementType::Number);
      if (!n) return false;
      out[i].numbers[k] = n->getValue<unsigned long>();
    }
    auto* text = entryAs<MsgPack::String>(*payload, 5, ElementType::String);
    if (!text) return false;
    const MsgPack::ByteBuffer& bytes = text->getData();
    out[i].text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  return true;
}

bool requestFromTree(MsgPack::Element* root, std::vector<std::int32_t>& out) {
  const MsgPack::ElementVector* values = arrayEntries(root);
  if (!values) return false;
  out.resize(values->size());
  for (std::size_t i = 0; i < values->size(); ++i) {
    auto* n = entryAs<MsgPack::Number>(*values, i, MsgPack::ElementType::Number);
    if (!n) return false;
    out[i] = static_cast<std::int32_t>(n->getValue<long>());
  }
  return true;
}

// --- msgpack-c ---

void packReply(msgpack::sbuffer& buffer) {
  buffer.clear();
  msgpack::packer<msgpack::sbuffer> pk(&buffer);
  pk.pack_array(static_cast<std::uint32_t>(reply().size()));
  for (const ReplyEntry& e : reply()) {
    pk.pack_array(2);
    pk.pack_uint64(e.id);
    pk.pack_array(6);
    for (std::uint64_t n : e.numbers) pk.pack_uint64(n);
    pk.pack_str(static_cast<std::uint32_t>(e.text.size()));
    pk.pack_str_body(e.text.data(), static_cast<std::uint32_t>(e.text.size()));
  }
}

void packRequest(msgpack::sbuffer& buffer) {
  buffer.clear();
  msgpack::packer<msgpack::sbuffer> pk(&buffer);
  pk.pack_array(static_cast<std::uint32_t>(request().size()));
  // The game's integer path: a signed 32-bit value widened with its sign, sent unsigned.
  for (std::int32_t v : request()) pk.pack_uint64(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
}

msgpack::object_handle unpackBytes(const Bytes& wire) {
  return msgpack::unpack(reinterpret_cast<const char*>(wire.data()), wire.size());
}

bool replyFromObject(const msgpack::object& root, std::vector<ReplyEntry>& out) {
  if (root.type != msgpack::type::ARRAY) return false;
  const msgpack::object_array& outer = root.via.array;
  out.resize(outer.size);
  for (std::uint32_t i = 0; i < outer.size; ++i) {
    const msgpack::object& entry = outer.ptr[i];
    if (entry.type != msgpack::type::ARRAY || entry.via.array.size < 2) return false;
    const msgpack::object& payload = entry.via.array.ptr[1];
    if (payload.type != msgpack::type::ARRAY || payload.via.array.size < 6) return false;
    out[i].id = entry.via.array.ptr[0].as<std::uint64_t>();
    for (std::uint32_t k = 0; k < 5; ++k) out[i].numbers[k] = payload.via.array.ptr[k].as<std::uint64_t>();
    const msgpack::object& text = payload.via.array.ptr[5];
    if (text.type != msgpack::type::STR) return false;
    out[i].text.assign(text.via.str.ptr, text.via.str.size);
  }
  return true;
}

bool requestFromObject(const msgpack::object& root, std::vector<std::int32_t>& out) {
  if (root.type != msgpack::type::ARRAY) return false;
  out.resize(root.via.array.size);
  for (std::uint32_t i = 0; i < root.via.array.size; ++i) {
    out[i] = static_cast<std::int32_t>(static_cast<std::int64_t>(root.via.array.ptr[i].as<std::uint64_t>()));
  }
  return true;
}

Bytes bytesOf(const msgpack::sbuffer& buffer) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(buffer.data());
  return Bytes(p, p + buffer.size());
}

bool sameReply(const std::vector<ReplyEntry>& a, const std::vector<ReplyEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].text != b[i].text) return false;
    if (!std::equal(std::begin(a[i].numbers), std::end(a[i].numbers), std::begin(b[i].numbers))) return false;
  }
  return true;
}

// Both writers give the same bytes and both readers the same values; otherwise the figures would
// compare different work.
bool replyAgrees(Bytes& wire) {
  auto tree = replyTree();
  writeTree(*tree, wire);
  msgpack::sbuffer buffer;
  packReply(buffer);
  if (bytesOf(buffer) != wire) return false;
  std::vector<ReplyEntry> fromTree, fromPeer;
  auto read = readTree(wire);
  const auto handle = unpackBytes(wire);
  return replyFromTree(read.get(), fromTree) && replyFromObject(handle.get(), fromPeer) &&
         sameReply(fromTree, reply()) && sameReply(fromPeer, reply());
}

bool requestAgrees(Bytes& wire) {
  auto tree = requestTree();
  writeTree(*tree, wire);
  msgpack::sbuffer buffer;
  packRequest(buffer);
  if (bytesOf(buffer) != wire) return false;
  std::vector<std::int32_t> fromTree, fromPeer;
  auto read = readTree(wire);
  const auto handle = unpackBytes(wire);
  return requestFromTree(read.get(), fromTree) && requestFromObject(handle.get(), fromPeer) && fromTree == request() &&
         fromPeer == request();
}

template <bool (*Agrees)(Bytes&)>
bool checked(benchmark::State& state, Bytes& wire) {
  if (Agrees(wire)) return true;
  state.SkipWithError("the tree and msgpack-c disagree on this packet");
  return false;
}

// --- Reply ---

void BM_Reply_Serialize_Tree(benchmark::State& state) {
  Bytes wire;
  if (!checked<replyAgrees>(state, wire)) return;
  Bytes out;
  for (auto _ : state) {
    auto tree = replyTree();
    writeTree(*tree, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Reply_Serialize_Tree);

void BM_Reply_Write_Tree(benchmark::State& state) {
  Bytes wire;
  if (!checked<replyAgrees>(state, wire)) return;
  auto tree = replyTree();
  Bytes out;
  for (auto _ : state) {
    writeTree(*tree, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Reply_Write_Tree);

void BM_Reply_Serialize_MsgpackC(benchmark::State& state) {
  Bytes wire;
  if (!checked<replyAgrees>(state, wire)) return;
  msgpack::sbuffer buffer;
  for (auto _ : state) {
    packReply(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Reply_Serialize_MsgpackC);

void BM_Reply_Deserialize_Tree(benchmark::State& state) {
  Bytes wire;
  if (!checked<replyAgrees>(state, wire)) return;
  for (auto _ : state) benchmark::DoNotOptimize(readTree(wire));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Reply_Deserialize_Tree);

void BM_Reply_Deserialize_MsgpackC(benchmark::State& state) {
  Bytes wire;
  if (!checked<replyAgrees>(state, wire)) return;
  for (auto _ : state) benchmark::DoNotOptimize(unpackBytes(wire));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Reply_Deserialize_MsgpackC);

void BM_Reply_Read_Tree(benchmark::State& state) {
  Bytes wire;
  if (!checked<replyAgrees>(state, wire)) return;
  std::vector<ReplyEntry> values;
  for (auto _ : state) {
    auto tree = readTree(wire);
    benchmark::DoNotOptimize(replyFromTree(tree.get(), values));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Reply_Read_Tree);

void BM_Reply_Read_MsgpackC(benchmark::State& state) {
  Bytes wire;
  if (!checked<replyAgrees>(state, wire)) return;
  std::vector<ReplyEntry> values;
  for (auto _ : state) {
    const auto handle = unpackBytes(wire);
    benchmark::DoNotOptimize(replyFromObject(handle.get(), values));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Reply_Read_MsgpackC);

// --- Request ---

void BM_Request_Serialize_Tree(benchmark::State& state) {
  Bytes wire;
  if (!checked<requestAgrees>(state, wire)) return;
  Bytes out;
  for (auto _ : state) {
    auto tree = requestTree();
    writeTree(*tree, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Request_Serialize_Tree);

void BM_Request_Write_Tree(benchmark::State& state) {
  Bytes wire;
  if (!checked<requestAgrees>(state, wire)) return;
  auto tree = requestTree();
  Bytes out;
  for (auto _ : state) {
    writeTree(*tree, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Request_Write_Tree);

void BM_Request_Serialize_MsgpackC(benchmark::State& state) {
  Bytes wire;
  if (!checked<requestAgrees>(state, wire)) return;
  msgpack::sbuffer buffer;
  for (auto _ : state) {
    packRequest(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Request_Serialize_MsgpackC);

void BM_Request_Deserialize_Tree(benchmark::State& state) {
  Bytes wire;
  if (!checked<requestAgrees>(state, wire)) return;
  for (auto _ : state) benchmark::DoNotOptimize(readTree(wire));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Request_Deserialize_Tree);

void BM_Request_Deserialize_MsgpackC(benchmark::State& state) {
  Bytes wire;
  if (!checked<requestAgrees>(state, wire)) return;
  for (auto _ : state) benchmark::DoNotOptimize(unpackBytes(wire));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Request_Deserialize_MsgpackC);

void BM_Request_Read_Tree(benchmark::State& state) {
  Bytes wire;
  if (!checked<requestAgrees>(state, wire)) return;
  std::vector<std::int32_t> values;
  for (auto _ : state) {
    auto tree = readTree(wire);
    benchmark::DoNotOptimize(requestFromTree(tree.get(), values));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Request_Read_Tree);

void BM_Request_Read_MsgpackC(benchmark::State& state) {
  Bytes wire;
  if (!checked<requestAgrees>(state, wire)) return;
  std::vector<std::int32_t> values;
  for (auto _ : state) {
    const auto handle = unpackBytes(wire);
    benchmark::DoNotOptimize(requestFromObject(handle.get(), values));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_Request_Read_MsgpackC);

}  // namespace

int main(int argc, char** argv) {
  constexpr double kGoal = 1.5;      // building and writing
  constexpr double kReadGoal = 1.2;  // reading
  return benchratio::runBenchmarksWithRatios(
      argc, argv,
      {
          {"BM_Reply_Serialize_Tree", "BM_Reply_Serialize_MsgpackC", kGoal},
          {"BM_Reply_Write_Tree", "BM_Reply_Serialize_MsgpackC", kGoal},
          {"BM_Reply_Deserialize_Tree", "BM_Reply_Deserialize_MsgpackC", kReadGoal},
          {"BM_Reply_Read_Tree", "BM_Reply_Read_MsgpackC", kReadGoal},
          {"BM_Request_Serialize_Tree", "BM_Request_Serialize_MsgpackC", kGoal},
          {"BM_Request_Write_Tree", "BM_Request_Serialize_MsgpackC", kGoal},
          {"BM_Request_Deserialize_Tree", "BM_Request_Deserialize_MsgpackC", kReadGoal},
          {"BM_Request_Read_Tree", "BM_Request_Read_MsgpackC", kReadGoal},
      });
}
