/*
 * Turns lists of requests into framed msgpack packets, hands them to a PacketEndpoint in the same
 * process and unpacks the answers into entries a test can query. A post goes through frame(), the
 * clear seal and postBody(), which opens the answer, splits it into pairs and compares its bytes
 * with the peer's packing. The session calls depend on each other through the stored ticket and
 * account id, so a ticket comes first, then the account, then a second ticket, as signUp() runs
 * them.
 */
#include "server/support/PacketDriver.h"

#include "server/support/ClearSeal.h"

#include "net/support/PeerEncoding.h"

namespace servertest {

MsgPack::ElementPtr U(std::uint64_t v) {
  return MsgPack::Factory(static_cast<unsigned long long>(v));
}
MsgPack::ElementPtr I(std::int32_t v) {
  return MsgPack::gameInteger(v);
}
MsgPack::ElementPtr F(float v) {
  return MsgPack::Factory(v);
}
MsgPack::ElementPtr S(const std::string& v) {
  return MsgPack::Factory(v);
}
MsgPack::ElementPtr A(MsgPack::ElementVector v) {
  return std::make_unique<MsgPack::Array>(std::move(v));
}

// Null for a missing payload, a payload that is no array and an index past the end, so the typed
// readers below need only one check.
const MsgPack::Element* ReplyEntry::at(std::size_t k) const {
  const auto* v = payload ? payload->getElementsVector() : nullptr;
  return v && k < v->size() ? (*v)[k].get() : nullptr;
}

std::size_t ReplyEntry::size() const {
  const auto* v = payload ? payload->getElementsVector() : nullptr;
  return v ? v->size() : 0;
}

namespace {
const MsgPack::Number* number(const MsgPack::Element* e) {
  return e && e->getType() == MsgPack::ElementType::Number ? static_cast<const MsgPack::Number*>(e) : nullptr;
}
}  // namespace

// A missing field or one that is no number gives 0xDEADBEEF, so a comparison with an expected
// value fails instead of crashing.
unsigned long ReplyEntry::u(std::size_t k) const {
  const auto* n = number(at(k));
  return n ? n->getValue<unsigned long>() : 0xDEADBEEF;
}
long ReplyEntry::i(std::size_t k) const {
  const auto* n = number(at(k));
  return n ? n->getValue<long>() : -0xDEAD;
}
// An integer gives the failure value too, so checking a field through f() also checks that it was
// packed as floating point.
float ReplyEntry::f(std::size_t k) const {
  const auto* n = number(at(k));
  return n && n->isFloatingPoint() ? n->getValue<float>() : -1e30f;
}
std::string ReplyEntry::s(std::size_t k) const {
  const auto* e = at(k);
  return e && e->getType() == MsgPack::ElementType::String ? static_cast<const MsgPack::String*>(e)->stdString()
                                                           : "<not a string>";
}

// The pointers point into this Reply's entries: they hold only while the Reply lives and its
// entries don't change.
std::vector<const ReplyEntry*> Reply::all(int command) const {
  std::vector<const ReplyEntry*> out;
  for (const auto& e : entries) {
    if (e.command == command) out.push_back(&e);
  }
  return out;
}

const ReplyEntry* Reply::first(int command) const {
  for (const auto& e : entries) {
    if (e.command == command) return &e;
  }
  return nullptr;
}

// Lays the packet out as a length followed by an array of [command, [fields]] pairs. The payloads
// are moved out of the requests, hence the parameter by value.
std::vector<std::uint8_t> frame(std::vector<Request> requests) {
  MsgPack::ElementVector pairs;
  for (auto& r : requests) pairs.push_back(A(V(U(static_cast<std::uint64_t>(r.command)), A(std::move(r.payload)))));
  MsgPack::Array outer(std::move(pairs));
  // Room for the length, which is known only after the body has been serialized behind it.
  std::vector<std::uint8_t> bytes(4, 0);
  MsgPack::ByteOutput out(bytes);
  MsgPack::Serializer writer(out);
  writer.serialize(outer);
  const auto length = static_cast<std::uint32_t>(bytes.size() - 4);
  // Big-endian, highest byte first: a 300-byte body is 0x0000012C and gives 00 00 01 2C.
  for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(length >> (24 - 8 * k));
  return bytes;
}

// Skips the 4-byte length without comparing it to the body. Entries are appended to `out` one by
// one, so those before a malformed pair remain there when this returns false.
bool readReply(const std::vector<std::uint8_t>& framed, std::vector<ReplyEntry>& out) {
  if (framed.size() < 4) return false;
  MsgPack::ByteInput in(framed.data() + 4, framed.size() - 4);
  MsgPack::Deserializer reader(in);
  MsgPack::ElementPtr root;
  reader.deserialize(root, true);
  if (!root || root->getType() != MsgPack::ElementType::Array) return false;
  for (auto& pair : *root->getElementsVector()) {
    auto* items = pair->getElementsVector();
    if (!items || items->size() != 2 || !number((*items)[0].get())) return false;
    ReplyEntry entry;
    entry.command = static_cast<int>(number((*items)[0].get())->getValue<long>());
    entry.payload = std::move((*items)[1]);
    if (entry.payload->getType() != MsgPack::ElementType::Array) return false;
    out.push_back(std::move(entry));
  }
  return true;
}

// Decodes the body and packs it again, since a reply can decode to the right values and still be
// packed differently from the peer's form.
bool peerEncoded(const std::vector<std::uint8_t>& framed) {
  if (framed.size() < 4) return false;
  MsgPack::ByteInput in(framed.data() + 4, framed.size() - 4);
  MsgPack::Deserializer reader(in);
  MsgPack::ElementPtr root;
  reader.deserialize(root, true);
  if (!root) return false;
  return nettest::peerBytes(*root) == std::vector<std::uint8_t>(framed.begin() + 4, framed.end());
}

PacketDriver::PacketDriver(server::PacketEndpoint& endpoint, std::string key, std::uint32_t& clock)
    : deviceKey(std::move(key)), endpoint_(endpoint), clock_(clock) {}

// Keeps the HTTP status, but a 200 whose body can't be opened, parsed or matched to the peer's
// packing becomes -1 with the reason in `text`. After a packing mismatch the entries are still
// filled in.
Reply PacketDriver::postBody(const std::string& body) {
  lastBody_ = body;
  const server::HttpReply http = endpoint_.handle(body, address);
  Reply reply;
  reply.status = http.status;
  if (http.status != 200) {
    reply.text = http.body;
    return reply;
  }
  std::uint32_t t = 0, time = 0;
  std::vector<std::uint8_t> framed;
  if (!ClearSeal::read(http.body, t, time, framed) || !readReply(framed, reply.entries)) {
    reply.status = -1;
    reply.text = "unreadable reply";
  } else if (!peerEncoded(framed)) {
    reply.status = -1;
    reply.text = "reply bytes differ from msgpack-c's packing of the same values";
  }
  return reply;
}

Reply PacketDriver::post(std::vector<Request> requests) {
  // The clock is a reference to the test's own variable, so moving that variable changes the time
  // of the next post.
  return postBody(ClearSeal::body(ticket, clock_, frame(std::move(requests))));
}

Reply PacketDriver::post(Request request) {
  // A Request owns its payload elements and can only be moved, which rules out building the vector
  // from an initializer list.
  std::vector<Request> one;
  one.push_back(std::move(request));
  return post(std::move(one));
}

bool PacketDriver::ticketBefore() {
  Reply r = post({1, V(U(4), U(0), U(0x01020301), S(deviceKey))});
  // Without a 101 entry the previous ticket stays in place.
  const ReplyEntry* t = r.first(101);
  if (!t) return false;
  ticket = static_cast<std::uint32_t>(t->u(1));
  return true;
}

bool PacketDriver::ticketAfter() {
  Reply r = post({10, V(U(4), U(accountId), U(0x01020305), S(deviceKey))});
  const ReplyEntry* t = r.first(101);
  if (!t) return false;
  ticket = static_cast<std::uint32_t>(t->u(1));
  return true;
}

bool PacketDriver::createAccount() {
  Reply r = post({50, V(U(4), S(deviceKey), I(1 + 128))});
  const ReplyEntry* a = r.first(151);
  if (!a) return false;
  accountId = static_cast<std::uint32_t>(a->u(0));
  playerCode = a->s(1);
  // An account id of 0 counts as failure even when the 151 entry came.
  return accountId != 0;
}

bool PacketDriver::signUp(const std::string& name) {
  if (!ticketBefore() || !createAccount() || !ticketAfter()) return false;
  Reply r = post({60, V(U(accountId), S(name))});
  const ReplyEntry* n = r.first(160);
  // A missing or non-numeric field reads as -0xDEAD, so it can't pass for the 1 that means
  // success.
  return n && n->i(0) == 1;
}

}  // namespace servertest
