/*
 * Collects replies as pairs of command id and payload and turns them into one framed byte block.
 * The value helpers build the payload elements, add keeps the order of the calls, and framedBytes
 * consumes the list.
 */
#include "server/ReplyList.h"

namespace server {

namespace reply {

MsgPack::ElementPtr u(std::uint64_t value) {
  return MsgPack::Factory(static_cast<unsigned long long>(value));
}
MsgPack::ElementPtr i(std::int32_t value) {
  return MsgPack::gameInteger(value);
}
MsgPack::ElementPtr f(double value) {
  // Narrows to float32, so digits beyond that precision are lost.
  return MsgPack::Factory(static_cast<float>(value));
}
MsgPack::ElementPtr s(const std::string& text) {
  return MsgPack::Factory(text);
}
MsgPack::ElementPtr list(MsgPack::ElementVector entries) {
  return std::make_unique<MsgPack::Array>(std::move(entries));
}

}  // namespace reply

void ReplyList::add(int command, MsgPack::ElementVector payload) {
  entries_.emplace_back(command, std::move(payload));
}

bool ReplyList::has(int command) const {
  for (const auto& e : entries_) {
    if (e.first == command) return true;
  }
  return false;
}

// Moves the payloads out and empties the list, so a second call gives a frame with an empty outer
// array.
std::vector<std::uint8_t> ReplyList::framedBytes() {
  MsgPack::ElementVector pairs;
  for (auto& [command, payload] : entries_) {
    pairs.push_back(reply::list(reply::entries(MsgPack::gameInteger(command), reply::list(std::move(payload)))));
  }
  entries_.clear();
  MsgPack::Array outer(std::move(pairs));
  // Four placeholder bytes hold the length's place; it is known only after the serializer has
  // appended the array.
  std::vector<std::uint8_t> bytes(4, 0);
  MsgPack::ByteOutput out(bytes);
  MsgPack::Serializer writer(out);
  writer.serialize(outer);
  const auto length = static_cast<std::uint32_t>(bytes.size() - 4);
  // The highest byte goes first: a length of 300 is written as 0, 0, 1, 44.
  for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(length >> (24 - 8 * k));
  return bytes;
}

}  // namespace server
