// Cross-check against msgpack-c, an independent implementation of the format: what it writes we
// read to the same values and write back byte for byte; what we write it reads to the same values.
#include "net/support/MsgPackBytes.h"
#include "net/support/PeerEncoding.h"

#include <gtest/gtest.h>
#include <msgpack.hpp>

namespace {

using namespace MsgPack;
using nettest::Bytes;
using nettest::bytesOf;

// Copies the peer's output into the same byte vector the codec helpers return, so that a
// comparison looks at contents.
Bytes toBytes(const msgpack::sbuffer& buffer) {
  return Bytes(reinterpret_cast<const std::uint8_t*>(buffer.data()),
               reinterpret_cast<const std::uint8_t*>(buffer.data()) + buffer.size());
}

// The returned handle owns the memory the decoded objects live in, so a caller has to keep it for
// as long as it looks at them. The peer throws when the bytes end too early, which fails the
// calling test.
msgpack::object_handle peerRead(const Bytes& bytes) {
  return msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(ReferencePeer, WhatThePeerWritesReadsBackAndReEncodesIdentically) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> pk(&buffer);
  // The count must match what follows: nine numbers, the string, the map and the nil. The map is
  // one entry here, and its two pairs are counted by its own header.
  pk.pack_array(12);
  // The packer picks the shortest integer form for the value, whatever the call's width. 0 takes
  // one byte, 200 a uint8, 70000 a uint32 and 1 << 40 a uint64; below, -5 fits one byte, -40000
  // lies under -32768 and needs an int32.
  pk.pack_uint64(0);
  pk.pack_uint64(200);
  pk.pack_uint64(70000);
  pk.pack_uint64(1ull << 40);
  pk.pack_int64(-5);
  pk.pack_int64(-40000);
  pk.pack_int64(INT64_MIN);
  pk.pack_double(-0.25);
  pk.pack_float(8.5f);
  pk.pack(std::string(40, 'q'));
  pk.pack_map(2);
  pk.pack(std::string("bin"));
  pk.pack_bin(3);
  pk.pack_bin_body("\x01\x02\x03", 3);
  pk.pack(std::string("ext"));
  // Length comes first and type second, the reverse of the Extended constructor used further down.
  // Header and body are separate calls, so the two lengths have to agree or the entries after them
  // would be misread.
  pk.pack_ext(2, 7);
  pk.pack_ext_body("\x09\x08", 2);
  pk.pack_nil();
  const Bytes wire = toBytes(buffer);

  ElementPtr read = nettest::readOne(wire);
  ASSERT_TRUE(read);
  EXPECT_EQ(bytesOf(*read), wire);
  // The casts below are unchecked and rely on the packing order above; the size check keeps the
  // indices in range.
  auto& array = static_cast<Array&>(*read);
  ASSERT_EQ(array.size(), 12u);
  EXPECT_EQ(static_cast<Number*>(array.getEntry(1))->getValue<unsigned long>(), 200u);
  EXPECT_EQ(static_cast<Number*>(array.getEntry(3))->getValue<unsigned long>(), 1ull << 40);
  EXPECT_EQ(static_cast<Number*>(array.getEntry(5))->getValue<long>(), -40000);
  EXPECT_EQ(static_cast<Number*>(array.getEntry(6))->getValue<long>(), INT64_MIN);
  EXPECT_FLOAT_EQ(static_cast<Number*>(array.getEntry(7))->getValue<float>(), -0.25f);
  EXPECT_FLOAT_EQ(static_cast<Number*>(array.getEntry(8))->getValue<float>(), 8.5f);
  EXPECT_EQ(static_cast<String*>(array.getEntry(9))->stdString(), std::string(40, 'q'));
  auto& map = static_cast<Map&>(*array.getEntry(10));
  // The lookup holds plain pointers to children of the tree, so it is good for as long as read
  // lives.
  auto byKey = map.getElementsMap();
  ASSERT_EQ(byKey.count("bin"), 1u);
  EXPECT_EQ(static_cast<Binary*>(byKey["bin"])->getData(), (Bytes{1, 2, 3}));
  EXPECT_EQ(static_cast<Extended*>(byKey["ext"])->extensionType(), 7);
  EXPECT_EQ(nettest::jsonOf(*byKey["ext"]), "< Extended type=7 length=2 data: 9 8 >");
}

TEST(ReferencePeer, WhatWeWriteThePeerReadsToTheSameValues) {
  ElementVector v;
  v.push_back(Factory(300ULL));
  // Sent as the unsigned 64-bit value with the same bits, which is why the peer is expected to see
  // ~0 and not -1. Factory(-70000LL) keeps its sign.
  v.push_back(gameInteger(-1));
  v.push_back(Factory(-70000LL));
  v.push_back(Factory(0.75f));
  v.push_back(Factory(-1e100));
  v.push_back(Factory(std::string(300, 'w')));
  v.push_back(Factory(true));
  std::map<std::string, ElementPtr> m;
  m["n"] = Factory();
  v.push_back(std::make_unique<Map>(std::move(m)));
  const std::uint8_t raw[] = {5, 6};
  v.push_back(std::make_unique<Binary>(2, raw));
  v.push_back(std::make_unique<Extended>(-3, 2, raw));
  Array array(std::move(v));

  auto handle = peerRead(bytesOf(array));
  const msgpack::object& obj = handle.get();
  // The via member is a union, so the type is asserted before a member of it is read, here and for
  // the map, binary and extension entries.
  ASSERT_EQ(obj.type, msgpack::type::ARRAY);
  ASSERT_EQ(obj.via.array.size, 10u);
  const msgpack::object* e = obj.via.array.ptr;
  EXPECT_EQ(e[0].as<std::uint64_t>(), 300u);
  EXPECT_EQ(e[1].as<std::uint64_t>(), ~0ull);
  EXPECT_EQ(e[2].as<std::int64_t>(), -70000);
  EXPECT_FLOAT_EQ(e[3].as<float>(), 0.75f);
  // -1e100 is far outside the range of a float, so it arrives intact only if it was written as a
  // double.
  EXPECT_DOUBLE_EQ(e[4].as<double>(), -1e100);
  EXPECT_EQ(e[5].as<std::string>(), std::string(300, 'w'));
  EXPECT_TRUE(e[6].as<bool>());
  ASSERT_EQ(e[7].type, msgpack::type::MAP);
  EXPECT_EQ(e[7].via.map.ptr[0].key.as<std::string>(), "n");
  EXPECT_TRUE(e[7].via.map.ptr[0].val.is_nil());
  ASSERT_EQ(e[8].type, msgpack::type::BIN);
  EXPECT_EQ(e[8].via.bin.size, 2u);
  ASSERT_EQ(e[9].type, msgpack::type::EXT);
  EXPECT_EQ(e[9].via.ext.type(), -3);
  EXPECT_EQ(e[9].via.ext.size, 2u);
}

TEST(ReferencePeer, EveryStringAndContainerSizeEdgeAgrees) {
  // One list serves both kinds, whose short forms end at different sizes: 15 for arrays, 31 for
  // strings. At 16 the string header is still the single byte 0xB0, while the array header becomes
  // DC 00 10.
  for (std::size_t n : {0u, 15u, 16u, 31u, 32u, 255u, 256u, 65535u, 65536u}) {
    msgpack::sbuffer sb;
    msgpack::pack(sb, std::string(n, 'a'));
    EXPECT_EQ(bytesOf(*Factory(std::string(n, 'a'))), toBytes(sb)) << "string " << n;

    msgpack::sbuffer ab;
    msgpack::pack(ab, std::vector<bool>(n, false));
    ElementVector v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(Factory(false));
    Array array(std::move(v));
    EXPECT_EQ(bytesOf(array), toBytes(ab)) << "array " << n;
  }
  for (unsigned long long x :
       {0ull, 127ull, 128ull, 255ull, 256ull, 65535ull, 65536ull, 4294967295ull, 4294967296ull}) {
    msgpack::sbuffer ub;
    msgpack::pack(ub, static_cast<std::uint64_t>(x));
    EXPECT_EQ(bytesOf(*Factory(x)), toBytes(ub)) << x;
  }
  // Negative widths change just past -32, -128, -32768 and -2147483648: -32 is the single byte E0,
  // -33 is D0 DF, and -129 is D1 FF 7F.
  for (long long x : {-1ll, -32ll, -33ll, -128ll, -129ll, -32768ll, -32769ll, -2147483648ll, -2147483649ll}) {
    msgpack::sbuffer ib;
    msgpack::pack(ib, static_cast<std::int64_t>(x));
    EXPECT_EQ(bytesOf(*Factory(x)), toBytes(ib)) << x;
  }
}

// peerBytes, which the request and reply tests compare the game's packets with, tells a form
// msgpack-c would not choose: a tree read from bytes keeps their forms, so a 5 sent as uint16 and
// a one-character text sent as str8 write back as read, while msgpack-c writes its shortest forms.
TEST(ReferencePeer, PeerBytesShowAFormThePackerWouldNotChoose) {
  const Bytes wide = {0x93, 0xCD, 0x00, 0x05, 0xD9, 0x01, 'a', 0xC0};
  ElementPtr read = nettest::readOne(wide);
  ASSERT_TRUE(read);
  EXPECT_EQ(bytesOf(*read), wide);
  EXPECT_EQ(nettest::peerBytes(*read), (Bytes{0x93, 0x05, 0xA1, 'a', 0xC0}));
  // Input already in its shortest forms passes through unchanged, so a difference from peerBytes
  // points to the form and not to the values.
  const Bytes shortest = {0x93, 0x05, 0xA1, 'a', 0xC0};
  ElementPtr same = nettest::readOne(shortest);
  ASSERT_TRUE(same);
  EXPECT_EQ(nettest::peerBytes(*same), shortest);
}

}  // namespace
